// The key-assignment editor's core work: storing the largest working list (100 macros of 4000
// steps) into the profile image on Apply (target 50 ms), and the main window's Apply of the
// largest macro area the keyboard holds, through the same operation the window runs (the cache
// file, the snapshot and the write), against a simulated keyboard that takes 1 ms per report each
// way. Its figure is the ratio of the measured time to the protocol's floor: 2 ms per frame plus
// the 10 ms pause of CmdEnd (target at most 1.05).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "app/app_context.h"
#include "app/profile_actions.h"
#include "app/profile_window_port.h"
#include "common/prompter.h"
#include "model/key_button_port.h"
#include "model/macro_area.h"
#include "model/macro_working_list.h"
#include "sim_link.h"
#include "storage/profile_file.h"
#include "largest_macro_area.h"

namespace tarnel::bench {
namespace {

constexpr int kWireLatencyUs = 1000;

class SilentPrompter : public Prompter {
public:
    PromptAnswer ask(std::string_view, PromptButtons, PromptIcon, const std::vector<std::string>&, bool) override {
        ++asked;
        return PromptAnswer::Ok;
    }
    int asked = 0;
};

class QuietWindow : public KeyButtonPort, public ProfileWindowPort {
public:
    void SetKeyButtonAssignment(int, bool, const std::string&) override {}
    void SetApplyPending(int p) override { pending = p != 0; }
    bool keyEditorOpen() const override { return false; }
    bool hasUnappliedChanges() const override { return pending; }
    bool runApplyCommand() override { return true; }
    void markClean() override { pending = false; }
    void markPending() override { pending = true; }
    void refreshKeyButtons() override {}
    bool managerOpen() const override { return false; }
    void checkManagerRow(int) override {}
    void setProfileButton(const std::string&, const std::string&) override {}
    bool pending = false;
};

MacroList largestList() {
    MacroList list(kMaxMacros);
    for (size_t m = 0; m < list.size(); ++m) {
        list[m].macroId = uint16_t(m + 1);
        list[m].name = u"Macro " + std::u16string(1, char16_t(u'0' + m % 10));
        for (int s = 0; s < kMaxMacroActions; ++s)
            list[m].actions.push_back({10, uint16_t(0x1E + s % 10), uint16_t(s & 1)});
    }
    return list;
}

void BM_StoreLargestWorkingList(benchmark::State& state) {
    SilentPrompter prompter;
    QuietWindow window;
    MacroWorkingList working(prompter, u"Macro ");
    const MacroList list = largestList();
    ProfileImage image = CreateDefaultImage();
    // Keys of every bank play macros, so the repair walks real records.
    for (int bank = 0; bank < 3; ++bank)
        for (int slot = 1; slot < 100; ++slot) WriteKeyAction(image.keyArea(), RecordOf(bank, slot), {KindMacro, 1, uint32_t(slot), {}});
    for (auto _ : state) {
        state.PauseTiming();
        working.FillFrom(list);
        state.ResumeTiming();
        if (StoreWorkingList(working, image.keyArea(), image.macroBlocks, image.macroCount, window) != 1)
            state.SkipWithError("store failed");
    }
    state.counters["macro_bytes"] = double(image.macroBlocks.size());
}
BENCHMARK(BM_StoreLargestWorkingList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);


void BM_ApplyFromTheWindow(benchmark::State& state) {
    SimLink sim;
    sim.keyboard.setMacroCapacityByte(kLargestCapacityByte);
    sim.keyboard.setLatencyUs(kWireLatencyUs);
    AppContext context;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarnel_editor_bench";
    std::filesystem::create_directories(dir);
    context.paths.userDataDir = dir.string();
    context.link.activeProfileCache = 0;
    DefaultMatrix matrix{};
    const std::vector<uint8_t> factory = sim.keyboard.area(sim::SimArea::FactoryKeyTable);
    std::copy(factory.begin(), factory.begin() + ptrdiff_t(std::min(factory.size(), matrix.size())), matrix.begin());
    context.setDefaultMatrix(matrix);
    context.macroCapacity = int(kLargestCapacity);
    context.profileImage = CreateDefaultImage();
    const MacroList list = LargestMacroList();
    context.profileImage.macroBlocks = MacroBlocksOf(list);
    context.profileImage.macroCount = uint16_t(list.size());
    WriteKeyAction(context.profileImage.keyArea(), RecordOf(0, 264), {KindMacro, 1, 1, {}});
    SilentPrompter prompter;
    QuietWindow window;
    ProfileEnv env{context, sim.commands, prompter, window, {}, {}, {}};
    CreateDefaultFile((dir / "$Profile0").string(), 0);
    size_t frames = 0;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        window.pending = true;
        sim.keyboard.clearLog();
        const auto t0 = std::chrono::steady_clock::now();
        if (ApplyChanges(env) != 1) state.SkipWithError("apply failed");
        spent += std::chrono::steady_clock::now() - t0;
        frames = sim.keyboard.requestCount();
    }
    if (prompter.asked) state.SkipWithError("the list did not fit with names");
    const double floorMs = double(frames) * 2.0 * kWireLatencyUs / 1000.0 + kCmdEndPauseMs;
    state.counters["frames"] = double(frames);
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] =
        std::chrono::duration<double, std::milli>(spent).count() / double(state.iterations()) / floorMs;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ApplyFromTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);

}  // namespace
}  // namespace tarnel::bench
