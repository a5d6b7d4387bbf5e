// What the benchmarks that run the built programs as whole processes share: starting and ending
// a process, its CPU time and memory from /proc, and a desktop of their own (an Xvfb server with
// the trayer panel as its tray, and a private home through the XDG variables), with the queries
// on its window tree that tell when a program is ready.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

namespace bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts `args` with standard output and error appended to `log`; -1 when it cannot be started.
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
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

// SIGTERM (the programs' exit operation), then SIGKILL after 5 s; reaped either way.
inline void End(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 250; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Polls `condition` every millisecond (start times are measured with it) for at most `seconds`.
inline bool WaitFor(const std::function<bool()>& condition, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// CPU time (user + system) of a process in seconds, ended threads included (/proc/<pid>/stat,
// in clock ticks of 10 ms: 0.033 % of a core over 30 s).
inline double CpuSeconds(pid_t pid) {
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
inline double ThreadCpuSeconds(pid_t pid) {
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
inline double StatusMiB(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// The machine's load average over the last minute: the figures depend on it.
inline double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The X server with its tray and a private home, made once per benchmark program; the
// queries on its window tree.
class Desktop {
public:
    static Desktop& Get() {
        static Desktop desktop;
        return desktop;
    }
    bool ok() const { return m_display != nullptr; }
    const std::string& error() const { return m_error; }
    const std::string& home() const { return m_home; }
    bool hasTray() const { return m_tray; }
    pid_t server() const { return m_xvfb; }

    // A file in the private home: the simulated keyboard's state, a program's log.
    std::string StatePath() const { return m_home + "/kb.state"; }
    std::string Log(const char* name) const { return m_home + "/" + name + ".log"; }

    // A shown top-level window of this class at least `minWidth` wide, or 0 (there is no window
    // manager to reparent it).
    Window ShownWindow(const char* resClass, int minWidth = 0) {
        XSync(m_display, False);
        Window found = 0;
        ForEachChild(DefaultRootWindow(m_display), [&](Window w) {
            XWindowAttributes a{};
            if (!found && XGetWindowAttributes(m_display, w, &a) && a.map_state == IsViewable &&
                a.width >= minWidth && ClassIs(w, resClass))
                found = w;
        });
        return found;
    }
    bool HasShownWindow(const char* resClass) { return ShownWindow(resClass) != 0; }

    // An icon of this class embedded and shown in the tray panel.
    bool HasTrayIcon(const char* resClass) {
        const Window panel = Panel();
        return panel && Find(panel, resClass);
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
        m_trayer = Spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                          "--height", "32", "--SetDockType", "true"},
                         m_home + "/trayer.log");
        m_tray = WaitFor([&] { return Panel() != 0; }, 20);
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
        const bool match = hint.res_class && strcmp(hint.res_class, resClass) == 0 &&
                           (!resName || (hint.res_name && strcmp(hint.res_name, resName) == 0));
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        return match;
    }
    Window Panel() {
        XSync(m_display, False);
        Window panel = 0;
        ForEachChild(DefaultRootWindow(m_display), [&](Window w) {
            if (!panel && ClassIs(w, "trayer", "panel")) panel = w;
        });
        return panel;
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
    bool m_tray = false;
    std::string m_home, m_error;
};

}  // namespace bench
