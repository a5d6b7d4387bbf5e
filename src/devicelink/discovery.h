// The discovery thread: finds the keyboard's command interface, watches for its
// removal and re-arrival, and reports each change to a ConnectionObserver on its own thread.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "devicelink/arrival_wait.h"
#include "devicelink/connection_observer.h"
#include "devicelink/stop_signal.h"

namespace tarnel {

class DeviceConnection;
class HidBackend;
struct LinkState;

// The pauses where the backend has no device events: presence checks while connected (where the
// device cannot report its own removal), searches while not connected.
inline constexpr int kPresencePauseMs = 100;
inline constexpr int kSearchPauseMs = 1000;
inline constexpr int kNoAutoOpenPauseMs = 10;  // before the probe pass with /Start

// The candidates a search could not open: any at all (they are tried again at the old pace, as
// their access may change without a device event), and the first one refused for want of
// permission (empty when none), so a front end can name it.
struct SearchMisses {
    bool openFailed = false;
    std::string refusedPath;
};

// One search over the connection's current path list (step 3b of the discovery thread without
// the observer): the first candidate that opens with a supported pair in its attributes and the
// command collection in its caps stays open; `connected` is set and the model recorded. Other
// opened paths are closed again. False when none was found (or `stop` was requested).
// `misses`, when given, gathers the candidates that could not be opened (never cleared here).
bool SearchCommandInterface(DeviceConnection& connection, HidBackend& backend, LinkState& link,
                            const StopSignal* stop = nullptr, SearchMisses* misses = nullptr);

// One-shot connection for front ends without the discovery thread: Enumerate, search, FreePaths.
// `backend` is the one the connection was made over.
bool ConnectFirst(DeviceConnection& connection, HidBackend& backend, LinkState& link);

class Discovery {
public:
    // `noAutoOpen` is AppContext's flag: read before the probe, set when the first pass finds
    // nothing. Every reference must outlive the thread (stop() joins it).
    Discovery(DeviceConnection& command, LinkState& link, std::atomic<bool>& noAutoOpen,
              ConnectionObserver& observer);
    ~Discovery();
    Discovery(const Discovery&) = delete;
    Discovery& operator=(const Discovery&) = delete;

    // Subscribes to the backend's device events (before the thread's first enumeration), then
    // starts the thread. While connected it waits for the open device's removal; while not, for
    // an arrival; each falls back to its pause where the backend cannot tell.
    void start();
    // Sets the stop flag, wakes the pauses and waits and closes the command connection, so a
    // waiting read, write or removal watch ends at once. The observer's own waits are its owner's to cancel.
    void requestStop();
    void join();
    void stop() {
        requestStop();
        join();
    }
    // The thread ended by itself (enumeration failure) or was stopped.
    bool ended() const { return m_ended.load(); }
    // The path of a supported keyboard's interface that the last search could not open for want
    // of permission (no access to its node yet); empty when that search connected or was refused
    // nothing. Set before the search's connection report. Any thread.
    std::string refusedNode() const;

private:
    void run();
    bool probePass();
    bool searchPass();
    bool waitWhileConnected(bool& removed);

    DeviceConnection& m_connection;
    LinkState& m_link;
    std::atomic<bool>& m_noAutoOpen;
    ConnectionObserver& m_observer;
    StopSignal m_stop;
    ArrivalWait m_arrival{m_stop};
    std::thread m_thread;
    std::atomic<bool> m_ended{false};
    std::string m_openPath;     // discovery thread only
    bool m_openFailed = false;  // the last search met a candidate it could not open; likewise
    mutable std::mutex m_refusedLock;  // a leaf lock: guards m_refusedNode
    std::string m_refusedNode;
};

}  // namespace tarnel
