/*
 * Checks that the keyboard access hint is a single line that starts with the device node and names
 * the udev rule file, its folder and the reload and trigger commands, and that control characters
 * in the node name are escaped.
 */
#include "app/access_hint.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnel {
namespace {

TEST(AccessHint, NamesTheNodeTheRuleItsFolderAndTheCommands) {
    const std::string hint = KeyboardAccessHint("/dev/hidraw3");
    EXPECT_EQ(hint.rfind("/dev/hidraw3 ", 0), 0u) << hint;
    for (const char* part : {"udev", "70-tarnel.rules", "/usr/lib/udev/rules.d",
                             "sudo udevadm control --reload", "sudo udevadm trigger"})
        EXPECT_NE(hint.find(part), std::string::npos) << part;
    EXPECT_EQ(hint.find('\n'), std::string::npos) << "one line";
}

TEST(AccessHint, ControlCharactersInTheNodeNameAreEscaped) {
    const std::string hint = KeyboardAccessHint("/dev/x\x1b[2J\n");
    // The escape byte and the newline appear as backslash, x and two lowercase hex digits;
    // printable characters stay as they are.
    EXPECT_EQ(hint.rfind("/dev/x\\x1b[2J\\x0a ", 0), 0u) << hint;
    EXPECT_EQ(hint.find('\x1b'), std::string::npos);
    EXPECT_EQ(hint.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace tarnel
