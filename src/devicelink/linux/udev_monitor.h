// The udev daemon's device events on the hidraw subsystem. udev sends an event after it has
// applied its rules, so the access a rule grants to the node is in place when the event arrives.
#pragma once
#include <memory>
#include <string>

#include "devicelink/linux/device_monitor.h"

namespace tarnel::hidraw {

// Where the udev daemon keeps its control socket while it runs.
inline constexpr const char* kUdevControl = "/run/udev/control";

// Nullptr when udev does not run (`udevControl` is missing: a container has the netlink socket,
// but nobody sends on it), or when the monitor cannot be made, or in a build without libudev.
std::unique_ptr<DeviceMonitor> OpenUdevMonitor(const std::string& udevControl = kUdevControl);

}  // namespace tarnel::hidraw
