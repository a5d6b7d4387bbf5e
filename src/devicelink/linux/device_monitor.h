// The system's device events for hidraw nodes, as the backend takes them: a descriptor that turns
// readable while events wait, and a call that takes them. The program's comes from udev; tests
// give a pipe or a socket pair. MonitorWatch turns one into the backend's HidChangeWatch.
#pragma once
#include <functional>
#include <memory>

#include "devicelink/hid_backend.h"

namespace tarnel::hidraw {

class DeviceMonitor {
public:
    enum class Take {
        Nothing,  // no event (or only messages that are not events)
        Events,   // at least one event, or events the source had to drop
        Failed    // the source is broken for good: no more events will come
    };
    virtual ~DeviceMonitor() = default;
    virtual int fd() const = 0;
    // Takes the events waiting now, without blocking.
    virtual Take take() = 0;
};

// Called once per subscription; nullptr when there are no device events to be had.
using MonitorFactory = std::function<std::unique_ptr<DeviceMonitor>()>;

// Waits in poll() on the monitor and an eventfd that wake() writes.
class MonitorWatch : public HidChangeWatch {
public:
    // Nullptr when the eventfd cannot be made.
    static std::unique_ptr<MonitorWatch> create(std::unique_ptr<DeviceMonitor> monitor);
    ~MonitorWatch() override;
    MonitorWatch(const MonitorWatch&) = delete;
    MonitorWatch& operator=(const MonitorWatch&) = delete;

    HidWait wait(int timeoutMs) override;
    void wake() override;

private:
    MonitorWatch(std::unique_ptr<DeviceMonitor> monitor, int wakeFd);

    std::unique_ptr<DeviceMonitor> m_monitor;
    int m_wakeFd;
    bool m_failed = false;  // waiting thread only
};

}  // namespace tarnel::hidraw
