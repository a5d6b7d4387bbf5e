// Key messages to key ids, and what the single-key capture makes of them.
#include "model/keystroke.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

// Builds the flags of a first press: the low byte of the scan goes in as the scan byte, and a scan
// of 0x100 or more sets the extended flag. For example, press(0x15B) passes 0x5B with extended
// set.
uint32_t press(uint16_t scan) { return KeystrokeFlags(uint8_t(scan), scan >= 0x100, false, false); }

TEST(Keystroke, KeyIdFromKeystroke) {
    // Each case pairs a virtual key and message flags with the key id the conversion should give;
    // the what text names the case when it fails.
    struct Case {
        const char* what;
        uint32_t vk;
        uint32_t flags;
        uint16_t key;
    } cases[] = {
        {"left Win", 0x5B, press(0x15B), 0x15B},
        {"right Shift as generic Shift", 0x10, press(0x036), 0x036},
        {"right Shift", 0xA1, press(0x036), 0x036},
        {"Enter", 0x0D, press(0x01C), 0x01C},
        {"Num Enter: same virtual key, extended scan", 0x0D, press(0x11C), 0x11C},
        {"right Ctrl as generic Ctrl", 0x11, press(0x11D), 0x11D},
        {"left Ctrl", 0xA2, press(0x01D), 0x01D},
        {"Num 7 with Num Lock off", 0x24, press(0x047), 0x047},
        {"Home", 0x24, press(0x147), 0x147},
        {"no virtual key: the scan code", 0xFF, press(0x070), 0x070},
        {"no scan code: the virtual key", 0x41, press(0x000), 0x01E},
        {"layout moves a letter: the virtual key", 0x41, press(0x010), 0x01E},
        {"unmapped virtual key, no scan code", 0x07, press(0x000), 0},
        {"Print Screen", 0x2C, press(0x137), 0x137},
        {"Sys Req", 0x2C, press(0x054), 0x054},
    };
    // The cases show which input wins. A generic and a side-specific virtual key with the same
    // scan give the same id. Enter and Num Enter share 0x0D and are told apart by the extended
    // scan. A letter moved by the layout follows its virtual key, so 0x41 gives 0x01E even with
    // scan 0x010. An unmapped virtual key with no scan gives 0.
    for (const Case& c : cases) EXPECT_EQ(KeyIdFromKeystroke(c.vk, c.flags), c.key) << c.what;
}

TEST(Keystroke, FlagsAndTheirBits) {
    const uint32_t f = KeystrokeFlags(0x5B, true, true, true);
    // The flags add up bit by bit: 0x005B0000 for the scan byte, 0x01000000 for the extended flag,
    // and 0xC0000000 for the two remaining true arguments.
    EXPECT_EQ(f, 0xC15B0000u);
    EXPECT_EQ(KeystrokeScan(f), 0x15B);
    EXPECT_TRUE(IsKeyRelease(f));
    // A release is not counted as a repeated press, even though its third argument is true.
    EXPECT_FALSE(IsRepeatedPress(f));
    EXPECT_TRUE(IsRepeatedPress(KeystrokeFlags(0x1E, false, true, false)));
    EXPECT_TRUE(IsFirstPress(KeystrokeFlags(0x1E, false, false, false)));
}

TEST(Keystroke, DecideCapture) {
    using A = CaptureAction;
    const uint32_t repeat = KeystrokeFlags(0x1E, false, true, false);
    // A release is built with the repeat argument set too, as in the recorder tests' release
    // messages.
    const uint32_t release = KeystrokeFlags(0x1E, false, true, true);
    struct Case {
        const char* what;
        uint32_t vk;
        uint32_t flags;
        // When false, the mouse choice is on: an ordinary key is swallowed, but Applications is
        // still captured.
        bool keyboardChoice;
        CaptureAction action;
        uint16_t key;
    } cases[] = {
        {"first press", 0x41, press(0x01E), true, A::Capture, 0x01E},
        {"auto-repeat", 0x41, repeat, true, A::Swallow, 0x01E},
        {"release", 0x41, release, true, A::Swallow, 0x01E},
        {"mouse choice on", 0x41, press(0x01E), false, A::Swallow, 0x01E},
        {"media key", 0xAE, press(0x12E), true, A::PassOn, 0},
        {"no key", 0x07, press(0x000), true, A::PassOn, 0},
        {"left Win released", 0x5B, KeystrokeFlags(0x5B, true, true, true), true, A::Capture, 0x15B},
        {"Applications, mouse choice on", 0x5D, press(0x15D), false, A::Capture, 0x15D},
        {"Print Screen reported by its release", 0x2C, KeystrokeFlags(0x37, true, true, true), true, A::Capture,
         0x137},
        {"Sleep: a macro step only", 0x5F, press(0x15F), true, A::Refuse, 0x15F},
        {"Sys Req: no code", 0x2C, press(0x054), true, A::Refuse, 0x054},
    };
    for (const Case& c : cases) {
        const CaptureDecision d = DecideCapture(c.vk, c.flags, c.keyboardChoice);
        EXPECT_EQ(d.action, c.action) << c.what;
        EXPECT_EQ(d.keyId, c.key) << c.what;
        // A problem is reported exactly when the action is Refuse, and never alongside Capture,
        // Swallow or PassOn.
        EXPECT_EQ(d.problem != StorableProblem::None, c.action == A::Refuse) << c.what;
    }
    EXPECT_EQ(DecideCapture(0x5F, press(0x15F), true).problem, StorableProblem::SystemKeyAsAction);
}

}  // namespace
}  // namespace tarnel
