// How a device thread waits between two searches for the keyboard: for the system's device
// events where the backend has them, else by pausing as before (1000 ms). Only an event wakes
// the thread, so a search runs when an interface arrives or leaves and never otherwise.
//
// If the event source fails mid-run, the next wait returns at once (events may have been
// missed, so a search follows) and every later one pauses: nothing is lost, only slower.
#pragma once
#include <memory>

#include "devicelink/hid_backend.h"
#include "devicelink/stop_signal.h"

namespace tarnel {

class ArrivalWait {
public:
    explicit ArrivalWait(StopSignal& stop) : m_stop(stop) {}
    ArrivalWait(const ArrivalWait&) = delete;
    ArrivalWait& operator=(const ArrivalWait&) = delete;

    // A fresh subscription to the backend's events. Called before the thread starts (so before
    // its first enumeration), never while it runs.
    void subscribe(HidBackend& backend);
    // Takes the events that came so far: the enumeration that follows covers them.
    void settle();
    // Waits for the next event, or pauses `pauseMs` without events. With `retry` (the last search
    // met an interface it could not open: its access may change without an event, as after a
    // chmod), an event ends the wait early but `pauseMs` ends it anyway. False when stop was
    // requested.
    bool wait(int pauseMs, bool retry = false);
    // Ends a wait in progress; called after the stop signal's request(), from any thread.
    void wake();
    // True while waits end on events (a subscription that has not failed). Waiting thread only.
    bool onEvents() const { return m_watch && !m_failed; }

private:
    StopSignal& m_stop;
    std::unique_ptr<HidChangeWatch> m_watch;
    bool m_failed = false;  // waiting thread only (reset by subscribe)
};

}  // namespace tarnel
