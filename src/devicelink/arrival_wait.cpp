#include "devicelink/arrival_wait.h"

namespace tarnel {

void ArrivalWait::subscribe(HidBackend& backend) {
    m_watch = backend.watchChanges();
    m_failed = false;
}

void ArrivalWait::settle() {
    if (onEvents() && m_watch->wait(0) == HidWait::Unavailable) m_failed = true;
}

bool ArrivalWait::wait(int pauseMs, bool retry) {
    if (m_stop.requested()) return false;
    if (!onEvents()) return m_stop.pause(pauseMs);
    const HidWait result = m_watch->wait(retry ? pauseMs : -1);
    if (m_stop.requested()) return false;
    // Anything but an event or an expected timeout (a failed source, or a wake that no stop
    // explains) ends the events for this thread: from now on it pauses, so it can never spin on
    // a broken source. This once it searches at once, for what the source may have swallowed.
    if (result != HidWait::Changed && !(retry && result == HidWait::TimedOut)) m_failed = true;
    return true;
}

void ArrivalWait::wake() {
    if (m_watch) m_watch->wake();
}

}  // namespace tarnel
