// The tray program as a whole process, on a real X server with a real tray (Xvfb and the trayer
// panel, started here): its start until the ready tray state (the icon embedded in the panel and
// shown, which happens as the window's initialisation ends) against a bare Qt widget program's
// start until its window is shown; the CPU it takes while hidden in the tray and while shown and
// idle; and its resident memory hidden against the bare program's. The program runs on the
// simulated keyboard, connected, with a private home.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void End(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool WaitFor(const std::function<bool()>& condition, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// CPU time (user + system) of a process in seconds, ended threads included (/proc/<pid>/stat,
// in clock ticks: 10 ms each, so 0.033 % of a core over 30 s).
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 1));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// CPU time of the live threads of a process in seconds, to the nanosecond (the scheduler's
// counts in /proc/<pid>/task/*/schedstat): the work a start took, whatever the machine's load.
double ThreadCpuSeconds(pid_t pid) {
    double total = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (in >> ns) total += double(ns) / 1e9;
    }
    return total;
}

// A field of /proc/<pid>/status in MiB (VmRSS, RssAnon, RssFile, ...).
double StatusMiB(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// The machine's load average over the last minute: the wall times depend on it.
double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// The X server with its tray, and the queries on its window tree.
class Desktop {
public:
    static Desktop& Get() {
        static Desktop desktop;
        return desktop;
    }
    bool ok() const { return m_display != nullptr; }
    const std::string& error() const { return m_error; }
    const std::string& home() const { return m_home; }

    // A shown top-level window of this class (a program's main window: there is no window
    // manager to reparent it).
    bool HasShownWindow(const char* resClass) {
        XSync(m_display, False);
        bool found = false;
        ForEachChild(DefaultRootWindow(m_display), [&](Window w) {
            XWindowAttributes a{};
            if (!found && XGetWindowAttributes(m_display, w, &a) && a.map_state == IsViewable)
                found = ClassIs(w, resClass);
        });
        return found;
    }
    bool HasTrayIcon(const char* resClass) {
        Window panel = 0;
        ForEachChild(DefaultRootWindow(m_display), [&](Window w) {
            if (ClassIs(w, "trayer", "panel")) panel = w;
        });
        return panel && Find(panel, resClass);
    }

private:
    Desktop() {
        char dir[] = "/tmp/tarnel-bench.XXXXXX";
        if (!mkdtemp(dir)) { fail("no temporary folder"); return; }
        m_home = dir;
        for (const char* sub : {"config", "data", "state"}) fs::create_directories(m_home + "/" + sub);
        fs::create_directory(m_home + "/run");
        fs::permissions(m_home + "/run", fs::perms::owner_all);
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_home + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (m_home + "/state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (m_home + "/run").c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        unsetenv("WAYLAND_DISPLAY");
        int fds[2];
        if (pipe(fds) != 0) { fail("no pipe"); return; }
        m_xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x900x24",
                        "-nolisten", "tcp"},
                       m_home + "/xvfb.log");
        close(fds[1]);
        char number[16] = {};
        ssize_t n = m_xvfb > 0 ? read(fds[0], number, sizeof number - 1) : -1;
        close(fds[0]);
        if (n <= 0) { fail("Xvfb did not start (is it installed? scripts/deps all)"); return; }
        std::string display = ":" + std::string(number, strcspn(number, "\n"));
        setenv("DISPLAY", display.c_str(), 1);
        m_display = XOpenDisplay(display.c_str());
        if (!m_display) { fail("cannot open " + display); return; }
        m_trayer = Spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                          "--height", "32", "--SetDockType", "true"},
                         m_home + "/trayer.log");
        bool panel = WaitFor([&] {
            bool found = false;
            XSync(m_display, False);
            ForEachChild(DefaultRootWindow(m_display), [&](Window w) {
                if (ClassIs(w, "trayer", "panel")) found = true;
            });
            return found;
        }, 20);
        if (!panel) { fail("no trayer panel (is trayer installed?)"); return; }
    }
    ~Desktop() {
        if (m_display) XCloseDisplay(m_display);
        End(m_trayer);
        End(m_xvfb);
        if (!m_home.empty()) fs::remove_all(m_home);
    }
    void fail(const std::string& error) {
        m_error = error;
        if (m_display) XCloseDisplay(m_display);
        m_display = nullptr;
    }

    template <typename F>
    void ForEachChild(Window parent, F f) {
        Window root = 0, up = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, parent, &root, &up, &children, &count)) return;
        for (unsigned i = 0; i < count; ++i) f(children[i]);
        if (children) XFree(children);
    }
    bool ClassIs(Window w, const char* resClass, const char* resName = nullptr) {
        XClassHint hint{};
        if (!XGetClassHint(m_display, w, &hint)) return false;
        bool match = hint.res_class && strcmp(hint.res_class, resClass) == 0 &&
                     (!resName || (hint.res_name && strcmp(hint.res_name, resName) == 0));
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        return match;
    }
    bool Find(Window parent, const char* resClass) {
        bool found = false;
        ForEachChild(parent, [&](Window w) {
            if (found) return;
            XWindowAttributes a{};
            if (!XGetWindowAttributes(m_display, w, &a) || a.map_state != IsViewable) return;
            found = ClassIs(w, resClass) || Find(w, resClass);
        });
        return found;
    }

    Display* m_display = nullptr;
    pid_t m_xvfb = -1, m_trayer = -1;
    std::string m_home, m_error;
};

std::string StatePath() { return Desktop::Get().home() + "/kb.state"; }
std::string Log(const char* name) { return Desktop::Get().home() + "/" + name + ".log"; }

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
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["tray_ms"] = median(tray) * 1000;
    state.counters["bare_ms"] = median(bare) * 1000;
    state.counters["ratio"] = median(tray) / median(bare);
    state.counters["tray_cpu_ms"] = median(trayCpu) * 1000;
    state.counters["bare_cpu_ms"] = median(bareCpu) * 1000;
    state.counters["cpu_ratio"] = median(trayCpu) / median(bareCpu);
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
