#include "devicelink/linux/udev_monitor.h"

#include <libudev.h>
#include <unistd.h>

#include <cerrno>

namespace tarnel::hidraw {
namespace {

// A take is bounded, so a flood of events cannot hold the waiting thread; what is left stays
// readable and ends the next wait.
constexpr int kMaxTakenAtOnce = 256;

class UdevMonitor : public DeviceMonitor {
public:
    UdevMonitor(udev* context, udev_monitor* monitor) : m_udev(context), m_monitor(monitor) {}
    ~UdevMonitor() override {
        udev_monitor_unref(m_monitor);
        udev_unref(m_udev);
    }
    UdevMonitor(const UdevMonitor&) = delete;
    UdevMonitor& operator=(const UdevMonitor&) = delete;

    int fd() const override { return udev_monitor_get_fd(m_monitor); }

    Take take() override {
        bool any = false;
        for (int i = 0; i < kMaxTakenAtOnce; ++i) {
            errno = 0;
            if (udev_device* device = udev_monitor_receive_device(m_monitor)) {
                udev_device_unref(device);
                any = true;
                continue;
            }
            switch (errno) {
                case 0:
                case EAGAIN:
                case EINTR: return any ? Take::Events : Take::Nothing;
                case ENOBUFS:  // the socket overflowed: events were dropped, a search covers them
                    any = true;
                    break;
                case EINVAL:   // a malformed message
                case EPERM:    // a sender that is not udev
                case EPROTO: break;
                default: return Take::Failed;
            }
        }
        return any ? Take::Events : Take::Nothing;
    }

private:
    udev* m_udev;
    udev_monitor* m_monitor;
};

}  // namespace

std::unique_ptr<DeviceMonitor> OpenUdevMonitor(const std::string& udevControl) {
    if (::access(udevControl.c_str(), F_OK) != 0) return nullptr;
    udev* context = udev_new();
    if (!context) return nullptr;
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0 || udev_monitor_get_fd(monitor) < 0) {
        if (monitor) udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::make_unique<UdevMonitor>(context, monitor);
}

}  // namespace tarnel::hidraw
