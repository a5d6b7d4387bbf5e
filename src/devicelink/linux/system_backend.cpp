/*
 * Builds the platform backend: a hidraw backend with its default paths and udev device events.
 */
#include "devicelink/linux/system_backend.h"

#include "devicelink/linux/hidraw_backend.h"
#include "devicelink/linux/udev_monitor.h"

namespace tarnel {

std::unique_ptr<HidBackend> MakeSystemBackend() {
    hidraw::HidrawConfig config;
    // Each subscription calls this and gets its own udev monitor, or nullptr when udev is not
    // available.
    config.monitor = [] { return hidraw::OpenUdevMonitor(); };
    return std::make_unique<hidraw::HidrawBackend>(std::move(config));
}

}  // namespace tarnel
