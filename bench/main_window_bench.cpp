// The main window's busy picture while Apply writes a macro list that fills the largest macro
// area (255 x 128 bytes) plus the active profile's key table to a simulated keyboard taking 1 ms
// per report each way: the pictures shown per second of the write (target at least 15).
// The window is a real one (offscreen), connected through its device threads.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <mutex>

#include "main_window_fixture.h"
#include "model/macro_area.h"
#include "model/macro_record.h"
#include "ui/main/busy_indicator.h"
#include "largest_macro_area.h"

namespace tarnel::bench {
namespace {

constexpr int kWireLatencyUs = 1000;

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_main_window";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication instance(argc, argv);
    return instance;
}


void BM_BusyPictureDuringApply(benchmark::State& state) {
    app();
    using testing::MainWindowFixture;
    using testing::WindowOptions;
    MainWindowFixture f(WindowOptions().hidden());
    f.keyboard.setMacroCapacityByte(kLargestCapacityByte);
    if (!f.start() || !f.waitConnected()) {
        state.SkipWithError("no connection");
        return;
    }
    f.window->Dispatch(WindowMessage::Open, kTagOpen);
    const MacroList list = LargestMacroList();
    f.keyboard.setLatencyUs(kWireLatencyUs);
    double frames = 0, seconds = 0, requests = 0, longestGapMs = 0;
    for (auto _ : state) {
        {
            std::lock_guard<std::recursive_mutex> data(f.context.dataLock);
            f.context.profileImage.macroBlocks = MacroBlocksOf(list);
            f.context.profileImage.macroCount = uint16_t(list.size());
        }
        f.window->SetApplyPending(1);
        f.keyboard.clearLog();
        BusyIndicator& busy = f.window->busy();
        const int before = busy.framesShown();
        QElapsedTimer clock;
        clock.start();
        f.window->Apply();
        seconds += double(clock.nsecsElapsed()) / 1e9;
        frames += busy.framesShown() - before;
        requests += double(f.keyboard.requestCount());
        longestGapMs = std::max(longestGapMs, double(busy.longestGapMs()));
        if (f.window->IsApplyPending()) state.SkipWithError("apply failed");
        QTest::qWait(150);  // the picture hides
    }
    state.counters["fps"] = seconds > 0 ? frames / seconds : 0;
    state.counters["apply_ms"] = 1000 * seconds / double(state.iterations());
    state.counters["frames_per_apply"] = frames / double(state.iterations());
    state.counters["requests"] = requests / double(state.iterations());
    state.counters["longest_gap_ms"] = longestGapMs;
}
BENCHMARK(BM_BusyPictureDuringApply)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnel::bench
