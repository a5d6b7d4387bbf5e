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
    for (int i = 0; i < 250; ++i) {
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
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// CPU time (user + system) of a process in seconds, ended threads included (/proc/<pid>/stat,
// in clock ticks of 10 ms: 0.05 % of a core over 20 s).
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

// Resident memory of a process in MiB (VmRSS of /proc/<pid>/status).
double ResidentMiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

std::string Program() {
    const char* p = getenv("LIGHTING_BENCH_PROGRAM");
    return p && *p ? p : TARNEL_EXE;
}

double MeasureSeconds() {
    const char* s = getenv("LIGHTING_BENCH_SECONDS");
    const double v = s ? atof(s) : 0;
    return v > 0 ? v : 20;
}

// The X server, its tray and a private home; the program's window is found on its tree.
class Desktop {
public:
    static Desktop& Get() {
        static Desktop desktop;
        return desktop;
    }
    bool ok() const { return m_display != nullptr; }
    const std::string& error() const { return m_error; }
    const std::string& home() const { return m_home; }
    pid_t server() const { return m_xvfb; }
    Display* display() const { return m_display; }

    // The program's shown top-level window (class "tarnel", wider than a tray icon), or 0.
    Window ShownWindow() {
        XSync(m_display, False);
        Window found = 0;
        ForEachChild(DefaultRootWindow(m_display), [&](Window w) {
            XWindowAttributes a{};
            if (!found && XGetWindowAttributes(m_display, w, &a) && a.map_state == IsViewable && a.width > 400 &&
                ClassIs(w, "tarnel"))
                found = w;
        });
        return found;
    }

    // A checksum of a rectangle of a window's picture; 0 when it cannot be read.
    unsigned long long Checksum(Window w, int x, int y, int width, int height) {
        XImage* image = XGetImage(m_display, w, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image) return 0;
        unsigned long long sum = 1469598103934665603ull;
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) sum = (sum ^ XGetPixel(image, col, row)) * 1099511628211ull;
        XDestroyImage(image);
        return sum;
    }

private:
    Desktop() {
        char dir[] = "/tmp/tarnel-lbench.XXXXXX";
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
        m_xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24",
                        "-nolisten", "tcp"},
                       m_home + "/xvfb.log");
        close(fds[1]);
        char number[16] = {};
        ssize_t n = m_xvfb > 0 ? read(fds[0], number, sizeof number - 1) : -1;
        close(fds[0]);
        if (n <= 0) { fail("Xvfb did not start (is it installed? scripts/deps all)"); return; }
        const std::string display = ":" + std::string(number, strcspn(number, "\n"));
        setenv("DISPLAY", display.c_str(), 1);
        m_display = XOpenDisplay(display.c_str());
        if (!m_display) { fail("cannot open " + display); return; }
        // The tray, as on a desktop; the program shows its window without one too.
        m_trayer = Spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                          "--SetDockType", "true"},
                         m_home + "/trayer.log");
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
    bool ClassIs(Window w, const char* resClass) {
        XClassHint hint{};
        if (!XGetClassHint(m_display, w, &hint)) return false;
        const bool match = hint.res_class && strcmp(hint.res_class, resClass) == 0;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        return match;
    }

    Display* m_display = nullptr;
    pid_t m_xvfb = -1, m_trayer = -1;
    std::string m_home, m_error;
};

std::string StatePath() { return Desktop::Get().home() + "/kb.state"; }
std::string Log(const char* name) { return Desktop::Get().home() + "/" + name + ".log"; }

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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
        if (!WaitFor([&] { return (window = desktop.ShownWindow()) != 0; }, 30)) {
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
        resident.push_back(ResidentMiB(pid));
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
