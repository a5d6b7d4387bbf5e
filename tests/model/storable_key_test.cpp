/*
 * Checks which key actions and macro-step key ids can be stored on the keyboard, and the problem
 * named for each one that cannot. The assignment rules and the macro-step rules differ: system
 * keys are refused as assignments but accepted as steps, while mouse buttons are the other way
 * round. The last test looks key ids up in the simulated factory key table and expects -1 for any
 * id the table does not hold.
 */
#include "model/storable_key.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/sim_memory.h"

namespace tarnel {
namespace {

// Builds an action with only its kind and value set; every other field keeps its default.
KeyAction keyAction(uint16_t kind, uint32_t value) {
    KeyAction a;
    a.kind = kind;
    a.value = value;
    return a;
}

using P = StorableProblem;

// The cases cover each kind's limits. Power, Sleep and Wake are refused only as assignments. Media
// value 17 is accepted and 18 is not. A function value above one byte is rejected. Run program and
// text block give KeptOnComputer whatever their value.
TEST(StorableKey, AssignmentsThatGiveTheKeyboardNoCodeAreNamed) {
    struct Case {
        const char* what;
        KeyAction action;
        P expected;
    } cases[] = {
        {"B", keyAction(KindKey, 0x030), P::None},
        {"left Shift (modifier bit)", keyAction(KindKey, 0x02A), P::None},
        {"left button", keyAction(KindKey, 0x171), P::None},
        {"wheel down", keyAction(KindKey, 0x162), P::None},
        {"Mute (media pseudo usage)", keyAction(KindKey, 0x120), P::None},
        {"Power", keyAction(KindKey, 0x15E), P::SystemKeyAsAction},
        {"Sleep", keyAction(KindKey, 0x15F), P::SystemKeyAsAction},
        {"Wake", keyAction(KindKey, 0x163), P::SystemKeyAsAction},
        {"Copy", keyAction(KindKey, 0x176), P::NoKeyCode},
        {"Double Click", keyAction(KindKey, 0x170), P::NoKeyCode},
        {"Sys Req", keyAction(KindKey, 0x054), P::NoKeyCode},
        {"F13", keyAction(KindKey, 0x064), P::NoKeyCode},
        {"key id 0", keyAction(KindKey, 0), P::NotAKey},
        {"G1's id (empty row)", keyAction(KindKey, 0x100), P::NotAKey},
        {"past the key ids", keyAction(KindKey, 0x1234), P::NotAKey},
        {"last media entry", keyAction(KindMedia, 17), P::None},
        {"media past the list", keyAction(KindMedia, 18), P::NoSuchMedia},
        {"function 10", keyAction(KindFunction, 10), P::None},
        {"function past a byte", keyAction(KindFunction, 0x100), P::NoSuchFunction},
        {"run program", keyAction(KindRunProgram, 0), P::KeptOnComputer},
        {"text block", keyAction(KindTextBlock, 0), P::KeptOnComputer},
        {"default", keyAction(KindDefault, 0), P::None},
        {"disabled", keyAction(KindDisabled, 0), P::None},
        {"macro", keyAction(KindMacro, 3), P::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assignmentProblem(c.action), c.expected) << c.what;
        // Every problem other than None has a non-empty text, and None has an empty one.
        EXPECT_EQ(storableProblemText(c.expected).empty(), c.expected == P::None) << c.what;
    }
}

// A macro step stores other keys than an assignment does: the system keys have a step code of
// their own, the mouse has none.
TEST(StorableKey, MacroStepsStoreSystemKeysButNotTheMouse) {
    struct Case {
        const char* what;
        uint16_t keyId;
        P expected;
    } cases[] = {
        {"no key (a pause)", 0, P::None},
        {"A", 0x01E, P::None},
        {"Right Ctrl", 0x11D, P::None},
        {"Power", 0x15E, P::None},
        {"V+", 0x130, P::None},
        {"left button", 0x171, P::MouseAsMacroStep},
        {"wheel up", 0x161, P::MouseAsMacroStep},
        {"Paste", 0x178, P::NoKeyCode},
        {"G9's id", 0x108, P::NotAKey},
        {"unknown id", 0x1FF, P::NotAKey},
    };
    // Key id 0 stands for a pause and is accepted; ids outside the known keys, such as G9's 0x108,
    // are NotAKey.
    for (const Case& c : cases) EXPECT_EQ(macroStepProblem(c.keyId), c.expected) << c.what;
}

TEST(StorableKey, PositionIsFoundOnlyForKeysTheFactoryTableNames) {
    std::vector<uint8_t> factory = sim::FactoryKeyTable(kModelA);
    int keys = kModelA.keyCount;
    // Looks up B among the first kModelA.keyCount positions of the table; -1 means the id is not
    // found.
    int b = positionOfKey(0x030, factory, keys);
    ASSERT_GE(b, 0);
    // Reading the device code back at the found position gives B's id again, so the lookup and the
    // decoding agree.
    EXPECT_EQ(KeyIdOfCode(DeviceKeyCode::at(factory, b)), 0x030);
    EXPECT_GE(positionOfKey(0x15B, factory, keys), 0) << "left Win (modifier code)";
    // Mute is accepted as an assignment, yet it has no position in the factory table.
    EXPECT_EQ(positionOfKey(0x120, factory, keys), -1) << "Mute has no position";
    EXPECT_EQ(positionOfKey(0x171, factory, keys), -1) << "left button";
    // Key id 0 is never found, even though it is accepted as a pause in a macro step.
    EXPECT_EQ(positionOfKey(0, factory, keys), -1);
    // A short table is read only as far as it goes.
    EXPECT_EQ(positionOfKey(0x030, std::span(factory).first(size_t(b) * 3), keys), -1);
}

}  // namespace
}  // namespace tarnel
