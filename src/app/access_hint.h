// What both programs say when a supported keyboard is there but this user may not open its node:
// the node, the udev rule that gives the user at the seat access, where it is installed and how to
// make it take effect. One line, so that it stands whole in a one-line error and a message box.
#pragma once
#include <string>

namespace tarnel {

inline constexpr const char* kUdevRuleName = "70-tarnel.rules";
inline constexpr const char* kUdevRulesDir = "/usr/lib/udev/rules.d";  // where the package puts it

// `nodePath` is the node that refused to open (e.g. "/dev/hidraw3"); control characters in it
// are shown escaped.
std::string KeyboardAccessHint(const std::string& nodePath);

}  // namespace tarnel
