// The tray program as a whole process, on a real X server with a real tray (Xvfb and the trayer
// panel, started here): its start until the ready tray state (the icon embedded in the panel and
// shown, which happens as the window's initialisation ends) against a bare Qt widget program's
// start until its window is shown; the CPU it takes while hidden in the tray and while shown and
// idle; and its resident memory hidden against the bare program's. The program runs on the
// simulated keyboard, connected, with a private home.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "x_desktop.h"

namespace {

using namespace bench;

std::string StatePath() { return Desktop::Get().StatePath(); }
std::string Log(const char* name) { return Desktop::Get().Log(name); }

struct StartFigures {
    double wall = 0;  // seconds from the spawn to the ready state
    double cpu = 0;   // CPU seconds the process had used by then
};

// The tray program started hidden on the simulated keyboard; its pid once the icon is shown.
pid_t StartTray(StartFigures* figures = nullptr) {
    Desktop& desktop = Desktop::Get();
    const auto start = Clock::now();
    pid_t pid = Spawn({TARNEL_EXE, "--simulate=" + StatePath(), "/Start"}, Log("tarnel"));
    if (!WaitFor([&] { return desktop.HasTrayIcon("tarnel"); }, 30)) {
        End(pid);
        return -1;
    }
    if (figures) {
        figures->wall = std::chrono::duration<double>(Clock::now() - start).count();
        figures->cpu = ThreadCpuSeconds(pid);
    }
    return pid;
}

pid_t StartBare(StartFigures* figures = nullptr) {
    Desktop& desktop = Desktop::Get();
    const auto start = Clock::now();
    pid_t pid = Spawn({BARE_EXE}, Log("bare"));
    if (!WaitFor([&] { return desktop.HasShownWindow("tarnel_bare_window"); }, 30)) {
        End(pid);
        return -1;
    }
    if (figures) {
        figures->wall = std::chrono::duration<double>(Clock::now() - start).count();
        figures->cpu = ThreadCpuSeconds(pid);
    }
    return pid;
}

void WaitGone(const char* resClass) {
    WaitFor([&] { return !Desktop::Get().HasShownWindow(resClass); }, 10);
}

// Start to the ready tray state, against the bare program's start to its shown window; each
// iteration runs both, one after the other.
void BM_ColdStartVsBareQt(benchmark::State& state) {
    if (!Desktop::Get().ok()) return state.SkipWithError(Desktop::Get().error().c_str());
    if (!Desktop::Get().hasTray()) return state.SkipWithError("no trayer panel (is trayer installed?)");
    // At a login the user's files are there from earlier days: one start creates them, then
    // they are left to settle (a file changed in the last seconds is read anew at each lookup).
    End(StartTray());
    WaitFor([] { return !Desktop::Get().HasTrayIcon("tarnel"); }, 10);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::vector<double> tray, bare, trayCpu, bareCpu;
    for (auto _ : state) {
        StartFigures b, t;
        pid_t bp = StartBare(&b);
        End(bp);
        WaitGone("tarnel_bare_window");
        pid_t tp = StartTray(&t);
        End(tp);  // SIGTERM: the exit operation
        WaitFor([] { return !Desktop::Get().HasTrayIcon("tarnel"); }, 10);
        if (bp < 0 || tp < 0) return state.SkipWithError("a program did not show itself in 30 s");
        bare.push_back(b.wall);
        tray.push_back(t.wall);
        bareCpu.push_back(b.cpu);
        trayCpu.push_back(t.cpu);
        state.SetIterationTime(t.wall);
    }
    state.counters["tray_ms"] = Median(tray) * 1000;
    state.counters["bare_ms"] = Median(bare) * 1000;
    state.counters["ratio"] = Median(tray) / Median(bare);
    state.counters["tray_cpu_ms"] = Median(trayCpu) * 1000;
    state.counters["bare_cpu_ms"] = Median(bareCpu) * 1000;
    state.counters["cpu_ratio"] = Median(trayCpu) / Median(bareCpu);
    state.counters["load_avg"] = LoadAverage();
}
BENCHMARK(BM_ColdStartVsBareQt)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

constexpr double kCpuWindowSeconds = 30;

double CpuShareOver(pid_t pid, double seconds) {
    const double before = CpuSeconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return (CpuSeconds(pid) - before) / wall * 100.0;
}

// CPU of the program over 30 s hidden in the tray (keyboard connected), then over 30 s with its
// window shown and idle; resident memory hidden, against the bare program with its window shown.
void BM_IdleCpuAndMemory(benchmark::State& state) {
    if (!Desktop::Get().ok()) return state.SkipWithError(Desktop::Get().error().c_str());
    if (!Desktop::Get().hasTray()) return state.SkipWithError("no trayer panel (is trayer installed?)");
    for (auto _ : state) {
        pid_t bare = StartBare();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        state.counters["bare_rss_MiB"] = StatusMiB(bare, "VmRSS");
        End(bare);
        pid_t tray = StartTray();
        if (tray < 0) return state.SkipWithError("the tray program did not show its icon");
        std::this_thread::sleep_for(std::chrono::seconds(2));  // the first connection settles
        state.counters["hidden_rss_MiB"] = StatusMiB(tray, "VmRSS");
        state.counters["hidden_anon_MiB"] = StatusMiB(tray, "RssAnon");
        state.counters["hidden_file_MiB"] = StatusMiB(tray, "RssFile");
        state.counters["hidden_cpu_pct"] = CpuShareOver(tray, kCpuWindowSeconds);
        // A second start shows the window of the running one; the first showing decodes the
        // window's pictures, which the hidden start left out.
        const double beforeShow = ThreadCpuSeconds(tray);
        pid_t second = Spawn({TARNEL_EXE}, Log("second"));
        waitpid(second, nullptr, 0);
        if (!WaitFor([] { return Desktop::Get().HasShownWindow("tarnel"); }, 10))
            return state.SkipWithError("the window did not show");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // drawn
        state.counters["first_show_cpu_ms"] = (ThreadCpuSeconds(tray) - beforeShow) * 1000;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        state.counters["shown_rss_MiB"] = StatusMiB(tray, "VmRSS");
        state.counters["shown_cpu_pct"] = CpuShareOver(tray, kCpuWindowSeconds);
        state.counters["load_avg"] = LoadAverage();
        End(tray);
    }
}
BENCHMARK(BM_IdleCpuAndMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
