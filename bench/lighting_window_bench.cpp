// The lighting preview in the real program: the built `tarnel` as a whole process on its own
// Xvfb (with the trayer panel as its tray when trayer is installed), on the simulated keyboard
// with a private home, its window shown. The simulated keyboard is set to effect 1 in
// multicolour (every key changes at every step) with `tarnelctl`, and the lighting view is preset
// in the user settings file (KEYCOLOR/DengCheck), so the preview runs as soon as the window shows.
//
// Each run starts the program, waits for its shown window, lets it settle for 2 s and reads the
// CPU time (user + system, /proc/<pid>/stat) of the program and of the X server over 20 s. The
// same with the lighting view off is the floor: the shown window with nothing animated. Before
// each measurement two grabs of the keyboard area, 300 ms apart, check that the keys change with
// the view on and stay still with it off, so a preview that does not run cannot pass for a cheap
// one. Figures: medians of 3 runs; `pct` is % of one core; `rss_MiB` the program's resident
// memory at the end of a run.
//
// Needs a build with the UI on: configure with -DTARNEL_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release,
// then `ninja bench_lighting_window && bench/bench_lighting_window`. Skips without Xvfb.
// LIGHTING_BENCH_SECONDS overrides the 20 s (for a quick look or a profile), and
// LIGHTING_BENCH_PROGRAM the program (another build of `tarnel`, to compare two in one sitting).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "x_desktop.h"

namespace {

using namespace bench;

std::string Program() {
    const char* p = getenv("LIGHTING_BENCH_PROGRAM");
    return p && *p ? p : TARNEL_EXE;
}

double MeasureSeconds() {
    const char* s = getenv("LIGHTING_BENCH_SECONDS");
    const double v = s ? atof(s) : 0;
    return v > 0 ? v : 20;
}

std::string StatePath() { return Desktop::Get().StatePath(); }
std::string Log(const char* name) { return Desktop::Get().Log(name); }

// The simulated keyboard on effect 1 in multicolour (once), and the lighting view on or off.
bool Prepare(bool lightingView) {
    static bool keyboardSet = false;
    if (!keyboardSet) {
        const pid_t ctl = Spawn({TARNELCTL_EXE, "--simulate=" + StatePath(), "lighting", "set", "effect=1",
                                 "multicolor=on"},
                                Log("tarnelctl"));
        int status = -1;
        if (ctl <= 0 || waitpid(ctl, &status, 0) != ctl || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
        keyboardSet = true;
    }
    const fs::path folder = fs::path(Desktop::Get().home()) / "data" / "Vornak_TX48RGB";
    fs::create_directories(folder);
    std::ofstream(folder / "wskb.ini") << "[KEYCOLOR]\nDengCheck=" << (lightingView ? 1 : 0) << "\n";
    return true;
}

// The key buttons' joint rectangle in the default skin's window (the G keys to the last row).
constexpr int kKeysX = 274, kKeysY = 88, kKeysW = 941, kKeysH = 304;

// One configuration: the program started with the lighting view on or off, its window shown;
// CPU of the program and of the X server over the measuring time, 3 runs.
void BM_LightingWindowCpu(benchmark::State& state) {
    Desktop& desktop = Desktop::Get();
    if (!desktop.ok()) return state.SkipWithError(desktop.error().c_str());
    const bool view = state.range(0) != 0;
    const double seconds = MeasureSeconds();
    std::vector<double> program, server, loads, resident;
    for (auto _ : state) {
        if (!Prepare(view)) return state.SkipWithError("tarnelctl could not set the simulated keyboard's effect");
        const pid_t pid = Spawn({Program(), "--simulate=" + StatePath()}, Log("tarnel"));
        Window window = 0;
        if (!WaitFor([&] { return (window = desktop.ShownWindow("tarnel", 400)) != 0; }, 30)) {
            End(pid);
            return state.SkipWithError("the program showed no window in 30 s");
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));  // connection, first drawing, settling
        const unsigned long long a = desktop.Checksum(window, kKeysX, kKeysY, kKeysW, kKeysH);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const unsigned long long b = desktop.Checksum(window, kKeysX, kKeysY, kKeysW, kKeysH);
        if (view == (a == b)) {
            End(pid);
            return state.SkipWithError(view ? "the keys did not change: no preview is running"
                                            : "the keys change with the lighting view off");
        }
        const double cpu0 = CpuSeconds(pid), x0 = CpuSeconds(desktop.server());
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double cpu1 = CpuSeconds(pid), x1 = CpuSeconds(desktop.server());
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        loads.push_back(LoadAverage());
        resident.push_back(StatusMiB(pid, "VmRSS"));
        End(pid);
        program.push_back((cpu1 - cpu0) / wall * 100.0);
        server.push_back((x1 - x0) / wall * 100.0);
        state.SetIterationTime(wall);
    }
    state.counters["program_pct"] = Median(program);
    state.counters["program_min_pct"] = *std::min_element(program.begin(), program.end());
    state.counters["program_max_pct"] = *std::max_element(program.begin(), program.end());
    state.counters["xserver_pct"] = Median(server);
    state.counters["loadavg"] = Median(loads);
    state.counters["rss_MiB"] = Median(resident);
}
BENCHMARK(BM_LightingWindowCpu)
    ->ArgName("view")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
