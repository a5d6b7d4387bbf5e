/*
 * MonitorWatch waits in one poll() on the monitor's descriptor and an eventfd, so wake() from
 * another thread ends the wait at once. The eventfd is never drained, so after one wake every
 * later wait returns Woken. Any failure of poll or the source sets m_failed, after which every
 * wait returns Unavailable without polling and callers fall back to pauses.
 */
#include "devicelink/linux/device_monitor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace tarnel::hidraw {

using Clock = std::chrono::steady_clock;

std::unique_ptr<MonitorWatch> MonitorWatch::create(std::unique_ptr<DeviceMonitor> monitor) {
    // A missing monitor or a negative descriptor gives no watch, as with no device events.
    if (!monitor || monitor->fd() < 0) return nullptr;
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) return nullptr;
    return std::unique_ptr<MonitorWatch>(new MonitorWatch(std::move(monitor), wakeFd));
}

MonitorWatch::MonitorWatch(std::unique_ptr<DeviceMonitor> monitor, int wakeFd)
    : m_monitor(std::move(monitor)), m_wakeFd(wakeFd) {}

MonitorWatch::~MonitorWatch() { ::close(m_wakeFd); }

void MonitorWatch::wake() {
    // An eventfd takes exactly an 8-byte counter increment; any nonzero count leaves it readable.
    const uint64_t one = 1;
    // Never drained: every wait from now on ends at once.
    [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

HidWait MonitorWatch::wait(int timeoutMs) {
    if (m_failed) return HidWait::Unavailable;
    const bool limited = timeoutMs >= 0;
    // The deadline is fixed once, so retries after EINTR or non-event messages do not lengthen the
    // wait: with 1000 ms and a retry after 300 ms, the next poll gets about 700 ms.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        int left = -1;
        if (limited) {
            // Rounding up keeps 0.4 ms left as 1 ms rather than a zero poll that spins; the clamp
            // keeps it non-negative and within int.
            auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            left = int(std::clamp<long long>(ms, 0, 1 << 30));
        }
        pollfd fds[2] = {{m_monitor->fd(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int r = ::poll(fds, 2, left);
        if (r < 0 && errno != EINTR) {
            m_failed = true;
            return HidWait::Unavailable;
        }
        // Wake is checked first, so a stop wins even when events also wait.
        if (r > 0 && fds[1].revents) return HidWait::Woken;
        if (r > 0 && fds[0].revents) {
            switch (m_monitor->take()) {
                case DeviceMonitor::Take::Events: return HidWait::Changed;
                case DeviceMonitor::Take::Failed:
                    m_failed = true;
                    return HidWait::Unavailable;
                case DeviceMonitor::Take::Nothing:
                    // Readable for a message that was no event: wait on. An error or hang-up
                    // that yields nothing would wake every poll from now on: the source is broken.
                    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                        m_failed = true;
                        return HidWait::Unavailable;
                    }
                    break;
            }
        }
        // With a limit of 0, poll returns 0 and this check gives TimedOut after one look.
        if (limited && Clock::now() >= deadline) return HidWait::TimedOut;
    }
}

}  // namespace tarnel::hidraw
