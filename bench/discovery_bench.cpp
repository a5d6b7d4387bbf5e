// What the device threads (discovery and event listener) cost while nothing happens, and how soon
// they see a change. Each figure is taken for the threads' two ways of waiting: on device events
// (the simulated keyboard raises one at each plug and unplug, and its open handles report their
// removal) and polling (the same keyboard with both taken away: a presence check every 100 ms
// while connected, a search every 1 s while not).
//
// Idle cost: the device threads' own wake-ups (context switches, voluntary and not, from
// /proc/self/task/<tid>/status) and CPU time (/proc/self/task/<tid>/schedstat, in ns) over
// 30 s, against the floor of a thread that sleeps in one blocking read() the whole time.
// Latency: from unplug() to onConnectionChanged(0) and from plug() to onConnectionChanged(1),
// taken when the call begins (the program's handler then reads the factory key table and the
// information block: that is the connection's own reads, not the wait).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devicelink/connection_observer.h"
#include "devicelink/device_connection.h"
#include "devicelink/discovery.h"
#include "devicelink/event_listener.h"
#include "devicelink/link_state.h"
#include "filtered_backend.h"
#include "sim/sim_keyboard.h"

namespace tarnel::bench {
namespace {

using Clock = std::chrono::steady_clock;

std::set<int> threadIds() {
    std::set<int> ids;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') ids.insert(std::atoi(entry->d_name));
        ::closedir(dir);
    }
    return ids;
}

struct ThreadCost {
    long long switches = 0;  // voluntary and involuntary context switches
    long long cpuNs = 0;
};

ThreadCost costOf(int tid) {
    ThreadCost cost;
    const std::string base = "/proc/self/task/" + std::to_string(tid);
    std::ifstream status(base + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
            line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            cost.switches += std::stoll(line.substr(line.find(':') + 1));
    }
    std::ifstream(base + "/schedstat") >> cost.cpuNs;
    return cost;
}

ThreadCost costOf(const std::set<int>& tids) {
    ThreadCost sum;
    for (int tid : tids) {
        ThreadCost c = costOf(tid);
        sum.switches += c.switches;
        sum.cpuNs += c.cpuNs;
    }
    return sum;
}

// The threads started by `start` (new entries of /proc/self/task), measured over `seconds` while
// this thread sleeps; the wall time becomes the iteration's time.
void measureIdle(benchmark::State& state, const std::set<int>& before, int seconds) {
    std::set<int> tids;
    for (int id : threadIds())
        if (!before.count(id)) tids.insert(id);
    const ThreadCost c0 = costOf(tids);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const ThreadCost c1 = costOf(tids);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(wall);
    state.counters["threads"] = double(tids.size());
    state.counters["wakeups_per_s"] = double(c1.switches - c0.switches) / wall;
    state.counters["cpu_percent_of_core"] = double(c1.cpuNs - c0.cpuNs) / 1e9 / wall * 100.0;
}

class StateLog : public ConnectionObserver {
public:
    void onConnectionChanged(int state) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = state;
        m_at = Clock::now();
        ++m_count;
        m_cv.notify_all();
    }
    // Waits for the next call after `count` calls; its time, or nothing after 5 s.
    bool waitPast(int count, Clock::time_point& at) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_count > count; }))
            return false;
        at = m_at;
        return true;
    }
    int count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_last = -1;
    int m_count = 0;
    Clock::time_point m_at;
};

class QuietEvents : public EventObserver {
public:
    void startTimer(int) override {}
    void setTrayIcon(int, bool) override {}
    void restoreTrayIcon() override {}
};

// The program's device threads over the simulated keyboard, on events or polling.
struct DeviceThreadsRig {
    DeviceThreadsRig(bool events, bool plugged) : keyboard(kModelA, plugged), backend(keyboard) {
        backend.deviceEvents = events;
        backend.removalWatch = events;
    }
    void start() {
        listener.start();
        discovery.start();
    }
    sim::SimKeyboard keyboard;
    testing::FilteredBackend backend;
    DeviceConnection command{backend};
    DeviceConnection events{backend};
    LinkState link;
    std::atomic<bool> noAutoOpen{true};  // as after "/Start": nothing opens a window
    StateLog log;
    QuietEvents quiet;
    EventListener listener{events, quiet};
    Discovery discovery{command, link, noAutoOpen, log};
};

void BM_DeviceThreadsIdle(benchmark::State& state) {
    const bool events = state.range(0) != 0;
    const bool plugged = state.range(1) != 0;
    const int seconds = int(state.range(2));
    for (auto _ : state) {
        DeviceThreadsRig rig(events, plugged);
        const std::set<int> before = threadIds();
        rig.start();
        // The first pass (probe and search) is not part of the steady state.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        if (rig.link.connected.load() != plugged || rig.events.isOpen() != plugged) {
            state.SkipWithError("unexpected connection state");
            break;
        }
        measureIdle(state, before, seconds);
        rig.discovery.stop();
        rig.listener.stop();
    }
}
BENCHMARK(BM_DeviceThreadsIdle)
    ->ArgNames({"events", "plugged", "seconds"})
    ->Args({1, 1, 30})
    ->Args({1, 0, 30})
    ->Args({0, 1, 30})
    ->Args({0, 0, 30})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The floor: a thread that sleeps in one blocking call for the whole measurement.
void BM_BlockedThreadIdle(benchmark::State& state) {
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        const std::set<int> before = threadIds();
        std::thread sleeper([&] {
            char byte;
            [[maybe_unused]] ssize_t n = ::read(fds[0], &byte, 1);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        measureIdle(state, before, seconds);
        [[maybe_unused]] ssize_t n = ::write(fds[1], "x", 1);
        sleeper.join();
        ::close(fds[0]);
        ::close(fds[1]);
    }
}
BENCHMARK(BM_BlockedThreadIdle)
    ->ArgNames({"seconds"})
    ->Args({30})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Unplug and plug `cycles` times, a change at a time: the time from each to the handler's call.
void BM_ChangeLatency(benchmark::State& state) {
    const bool events = state.range(0) != 0;
    const int cycles = int(state.range(1));
    std::vector<double> removal, arrival;
    for (auto _ : state) {
        DeviceThreadsRig rig(events, true);
        rig.start();
        Clock::time_point at;
        if (!rig.log.waitPast(1, at)) {  // found, then the first pass's report
            state.SkipWithError("not connected");
            break;
        }
        const auto t0 = Clock::now();
        for (int i = 0; i < cycles; ++i) {
            // Let the thread settle into its wait first, as it would between two real changes.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            int seen = rig.log.count();
            Clock::time_point start = Clock::now();
            rig.keyboard.unplug();
            if (!rig.log.waitPast(seen, at)) break;
            removal.push_back(msBetween(start, at));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen = rig.log.count();
            start = Clock::now();
            rig.keyboard.plug();
            if (!rig.log.waitPast(seen, at)) break;
            arrival.push_back(msBetween(start, at));
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        rig.discovery.stop();
        rig.listener.stop();
    }
    if (int(removal.size()) != cycles || int(arrival.size()) != cycles)
        state.SkipWithError("a change was not reported within 5 s");
    state.counters["removal_median_ms"] = percentile(removal, 0.5);
    state.counters["removal_max_ms"] = percentile(removal, 1.0);
    state.counters["arrival_median_ms"] = percentile(arrival, 0.5);
    state.counters["arrival_max_ms"] = percentile(arrival, 1.0);
}
BENCHMARK(BM_ChangeLatency)
    ->ArgNames({"events", "cycles"})
    ->Args({1, 100})
    ->Args({0, 10})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tarnel::bench
