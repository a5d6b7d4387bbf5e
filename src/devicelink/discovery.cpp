#include "devicelink/discovery.h"

#include "devicelink/command_set.h"
#include "devicelink/device_connection.h"
#include "devicelink/device_match.h"
#include "devicelink/link_state.h"

namespace tarnel {
namespace {

bool stopped(const StopSignal* stop) { return stop && stop->requested(); }

// Opens `path` for commands; the model when it is the keyboard's command interface.
const KeyboardModel* openCommandInterface(DeviceConnection& connection, HidBackend& backend,
                                          const std::string& path, SearchMisses* misses = nullptr) {
    if (!CandidateModel(backend, path)) return nullptr;
    HidOpenError error = HidOpenError::None;
    if (!connection.Open(path, true, true, true, false, &error)) {
        if (misses) {
            misses->openFailed = true;
            if (error == HidOpenError::PermissionDenied && misses->refusedPath.empty())
                misses->refusedPath = path;
        }
        return nullptr;
    }
    HidAttributes attributes = connection.attributes();
    const KeyboardModel* model = FindModel(attributes.vendorId, attributes.productId);
    if (model && IsCommandCollection(connection.caps())) return model;
    connection.Close();
    return nullptr;
}

}  // namespace

bool SearchCommandInterface(DeviceConnection& connection, HidBackend& backend, LinkState& link,
                            const StopSignal* stop, SearchMisses* misses) {
    std::string path;
    while (!stopped(stop) && connection.NextPath(path)) {
        const KeyboardModel* model = openCommandInterface(connection, backend, path, misses);
        if (!model) continue;
        if (stopped(stop)) {  // a stop's Close may have come before this Open
            connection.Close();
            return false;
        }
        link.model.store(model);
        link.connected.store(true);
        return true;
    }
    return false;
}

bool ConnectFirst(DeviceConnection& connection, HidBackend& backend, LinkState& link) {
    if (!connection.Enumerate()) return false;
    bool found = SearchCommandInterface(connection, backend, link);
    connection.FreePaths();
    return found;
}

Discovery::Discovery(DeviceConnection& command, LinkState& link, std::atomic<bool>& noAutoOpen,
                     ConnectionObserver& observer)
    : m_connection(command), m_link(link), m_noAutoOpen(noAutoOpen), m_observer(observer) {}

Discovery::~Discovery() { stop(); }

void Discovery::start() {
    if (m_thread.joinable()) return;
    m_stop.reset();
    m_ended.store(false);
    m_arrival.subscribe(m_connection.backend());
    m_thread = std::thread([this] { run(); });
}

void Discovery::requestStop() {
    m_stop.request();
    m_arrival.wake();
    m_connection.Close();
}

void Discovery::join() {
    if (m_thread.joinable()) m_thread.join();
}

std::string Discovery::refusedNode() const {
    std::lock_guard<std::mutex> lock(m_refusedLock);
    return m_refusedNode;
}

void Discovery::run() {
    if (m_noAutoOpen.load()) m_stop.pause(kNoAutoOpenPauseMs);
    bool firstSearch = true;
    bool removed = false;  // the open device reported its own removal
    bool alive = !m_stop.requested() && probePass();
    while (alive && !m_stop.requested()) {
        if (m_link.connected.load() && (removed || !m_connection.IsPresent(m_openPath))) {
            m_link.connected.store(false);
            m_observer.onConnectionChanged(0);
        }
        removed = false;
        if (!m_link.connected.load()) {
            m_arrival.settle();  // this search covers every event so far
            if (!m_connection.Enumerate()) break;
            bool found = searchPass();
            if (found) m_observer.onConnectionChanged(1);
            if (firstSearch && !m_stop.requested()) {
                // The first pass is reported once, whatever it found.
                firstSearch = false;
                m_observer.onConnectionChanged(m_link.connected.load() ? 1 : 0);
                if (!found) m_noAutoOpen.store(true);
            }
            m_connection.FreePaths();
        }
        alive = m_link.connected.load() ? waitWhileConnected(removed)
                                        : m_arrival.wait(kSearchPauseMs, m_openFailed);
    }
    m_ended.store(true);
}

// Blocks until the open device goes (`removed`) where the device can tell; else one presence
// pause. False when stop was requested.
bool Discovery::waitWhileConnected(bool& removed) {
    const HidWait result = m_connection.WaitForRemoval(-1);
    if (m_stop.requested()) return false;
    if (result == HidWait::Changed) {
        removed = true;
        return true;
    }
    // No removal watch here, or the device was closed under the wait: check at the old pace.
    return m_stop.pause(kPresencePauseMs);
}

bool Discovery::searchPass() {
    SearchMisses misses;
    bool found = SearchCommandInterface(m_connection, m_connection.backend(), m_link, &m_stop, &misses);
    m_openFailed = misses.openFailed;
    if (found) m_openPath = m_connection.path();
    std::lock_guard<std::mutex> lock(m_refusedLock);
    m_refusedNode = found ? std::string() : std::move(misses.refusedPath);
    return found;
}

// Opens and closes the keyboard once, asking for its information block, before the first search.
bool Discovery::probePass() {
    if (!m_connection.Enumerate()) return false;
    std::string path;
    bool found = false;
    while (!found && !m_stop.requested() && m_connection.NextPath(path)) {
        if (!openCommandInterface(m_connection, m_connection.backend(), path)) continue;
        m_link.connected.store(true);
        uint8_t info[kInfoBlockSize];
        CommandSet(m_connection, m_link).CmdReadInfo(info);  // the answer is not used
        found = true;
        m_connection.Close();
    }
    m_connection.FreePaths();
    m_link.connected.store(false);
    return true;
}

}  // namespace tarnel
