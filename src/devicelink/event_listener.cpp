/*
 * Each pass enumerates the backend's paths, opens the first candidate whose attributes name a
 * supported model and whose caps hold the consumer collection, and reads reports from it until a
 * read fails. The first button usage of each report goes through handleEvent: lighting codes start
 * observer timers, tray codes are handed to tray workers. Between passes the thread waits on the
 * arrival subscription, and requestStop ends every wait, including the unlimited read, by closing
 * the event connection.
 */
#include "devicelink/event_listener.h"

#include <algorithm>
#include <string>
#include <vector>

#include "devicelink/device_connection.h"
#include "devicelink/device_match.h"
#include "devicelink/keyboard_model.h"

namespace tarnel {

EventListener::EventListener(DeviceConnection& events, EventObserver& observer)
    : m_connection(events), m_observer(observer) {}

EventListener::~EventListener() { stop(); }

void EventListener::start() {
    // A second start while the thread runs does nothing; the reset lets a stopped listener start
    // again.
    if (m_thread.joinable()) return;
    m_stop.reset();
    m_ended.store(false);
    // Subscribing before the thread's first enumeration means an interface arriving during it
    // still ends the next wait.
    m_arrival.subscribe(m_connection.backend());
    m_thread = std::thread([this] { run(); });
}

void EventListener::requestStop() {
    m_stop.request();
    m_arrival.wake();
    // Closing ends a read that waits without limit; the flag set first keeps the loops from
    // starting another read or open.
    m_connection.Close();
}

void EventListener::join() {
    if (m_thread.joinable()) m_thread.join();
    // Workers are joined after the thread, so the thread's reports can no longer queue a new tray
    // job.
    m_workers.joinAll();
}

void EventListener::handleEvent(uint16_t code) {
    switch (code) {
        case kEventLightingChanged:
            m_observer.startTimer(kTimerReloadLighting);
            break;
        case kEventUserLightingReset:
            m_observer.startTimer(kTimerResetUserLighting);
            break;
        case kEventTrayShow:
            // Tray changes are handed to a worker instead of being called on the listening thread.
            m_workers.run([this] { m_observer.setTrayIcon(kTrayIconEvent, false); });
            break;
        case kEventTrayRestore:
            m_workers.run([this] { m_observer.restoreTrayIcon(); });
            break;
        default:  // 0x1801-0x1804, 0 and every other code: nothing
            break;
    }
}

void EventListener::run() {
    while (!m_stop.requested()) {
        m_arrival.settle();  // this search covers every event so far (the removal that ended a
                             // listen among them)
        if (!m_connection.Enumerate()) break;
        walkPaths();
        m_connection.FreePaths();
        // The open failures of this walk are passed to the wait; a false result ends the thread.
        if (!m_arrival.wait(kListenerPauseMs, m_openFailed)) break;
    }
    m_ended.store(true);
}

bool EventListener::walkPaths() {
    m_openFailed = false;
    std::string path;
    while (!m_stop.requested() && m_connection.NextPath(path)) {
        // Paths that cannot be a supported model are skipped without being opened.
        if (!CandidateModel(m_connection.backend(), path)) continue;
        if (!m_connection.Open(path, true, false, true, false)) {
            m_openFailed = true;
            continue;
        }
        HidAttributes attributes = m_connection.attributes();
        // A supported model without the consumer collection is closed and the walk goes on to the
        // next path.
        bool found = FindModel(attributes.vendorId, attributes.productId) &&
                     IsConsumerCollection(m_connection.caps());
        if (found) listen();
        m_connection.Close();
        // One listen per enumeration: after the device goes, run enumerates afresh.
        if (found) return true;
    }
    return false;
}

// Reads reports without a time limit until a read fails (removal, or a stop's Close).
void EventListener::listen() {
    // At least one byte, so the buffer is never empty even when the caps report length 0.
    size_t length = std::max<size_t>(m_connection.caps().input.reportByteLength, 1);
    std::vector<uint8_t> report(length);
    while (!m_stop.requested() && m_connection.ReadReport(report.data(), length, -1)) {
        m_connection.ParseInputReport(report.data(), length);
        handleEvent(m_connection.firstButtonUsage());
    }
}

}  // namespace tarnel
