#include "app/access_hint.h"

namespace tarnel {
namespace {

// A node name comes from the system's device list; it is printed to a terminal and put in a
// message box, so no byte of it may act as a control sequence or break the line.
std::string printableNode(const std::string& path) {
    static const char kHex[] = "0123456789abcdef";
    // A hidraw path names its collection and identity after the node: the node alone is shown.
    const size_t tail = path.find('#');
    const std::string node = path.rfind('/', 0) == 0 && tail != std::string::npos ? path.substr(0, tail) : path;
    std::string text;
    for (unsigned char c : node) {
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

std::string KeyboardAccessHint(const std::string& nodePath, const std::string& separator) {
    return printableNode(nodePath) +
           " is a supported keyboard, but this user may not open it (permission denied)." + separator +
           "The udev rule " + kUdevRuleName + " gives the user at the seat access: the package installs it in " +
           kUdevRulesDir + " (from a source tree: sudo install -m 644 packaging/" + kUdevRuleName +
           " /etc/udev/rules.d/)." + separator + "Make it take effect:" + separator +
           "sudo udevadm control --reload && sudo udevadm trigger";
}

}  // namespace tarnel
