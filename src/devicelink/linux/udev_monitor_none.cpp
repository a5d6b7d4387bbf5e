// A build without libudev has no device events: the device threads search at their old pace.
#include "devicelink/linux/udev_monitor.h"

namespace tarnel::hidraw {

std::unique_ptr<DeviceMonitor> OpenUdevMonitor(const std::string&) { return nullptr; }

}  // namespace tarnel::hidraw
