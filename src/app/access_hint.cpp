#include "app/access_hint.h"

namespace tarnel {
namespace {

// A node name comes from the system's device list; it is printed to a terminal and put in a
// message box, so no byte of it may act as a control sequence or break the line.
std::string printableNode(const std::string& path) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F) {
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 0x0F];
        } else {
            text += static_cast<char>(c);
        }
    }
    return text.empty() ? std::string("the keyboard's node") : text;
}

}  // namespace

std::string KeyboardAccessHint(const std::string& nodePath) {
    return printableNode(nodePath) +
           " is a supported keyboard, but this user may not open it (permission denied). The udev "
           "rule " + kUdevRuleName + " gives the user at the seat access: the package installs it in " +
           kUdevRulesDir + " (from a source tree: sudo install -m 644 packaging/" + kUdevRuleName +
           " /etc/udev/rules.d/). Make it take effect: sudo udevadm control --reload && sudo "
           "udevadm trigger";
}

}  // namespace tarnel
