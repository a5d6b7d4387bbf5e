// What both programs say when a supported keyboard is there but this user may not open its node:
// the node, the udev rule that gives the user at the seat access, where it is installed and how to
// make it take effect. One line by default, so that it stands whole in a one-line error.
#pragma once
#include <string>

namespace tarnel {

inline constexpr const char* kUdevRuleName = "70-tarnel.rules";
inline constexpr const char* kUdevRulesDir = "/usr/lib/udev/rules.d";  // where the package puts it

// `nodePath` is the node that refused to open (e.g. "/dev/hidraw3"), or a backend's path of it
// that carries more after a '#' ("/dev/hidraw3#vid_0c45&...": shown up to the '#', the node the
// user can act on); control characters in it are shown escaped. `separator` joins the hint's parts (what is wrong; the rule and where it
// goes; "Make it take effect:"; the two commands): a message box that wraps its text passes "\n",
// so the commands stand whole on a line of their own rather than broken at a hyphen.
std::string KeyboardAccessHint(const std::string& nodePath, const std::string& separator = " ");

}  // namespace tarnel
