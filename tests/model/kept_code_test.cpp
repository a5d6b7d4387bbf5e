// Codes read from the keyboard that no record kind represents are kept byte for byte in the
// record, written back by the encoder, shown as "Unknown code", and dropped by an assignment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/key_action.h"

namespace tarnel {
namespace {

using Code = DeviceKeyCode;

TEST(KeptCode, TagIsRecognisedOnlyOnAFactoryRecordWithItsCheck) {
    KeyAction a;
    a.reserved = {1, 2, 3, 4, 5, 6, 7, 8};  // someone else's reserved bytes: not a kept code
    EXPECT_EQ(KeptCodeOf(a), std::nullopt);
    KeepCode(a, {0x02, 0x02, 0x81});
    EXPECT_EQ(KeptCodeOf(a), (Code{0x02, 0x02, 0x81}));
    EXPECT_EQ(a.reserved[6], 7);  // bytes the tag does not use stay
    EXPECT_EQ(a.reserved[7], 8);

    KeyAction damaged = a;
    damaged.reserved[3] ^= 1;  // the check byte no longer matches
    EXPECT_EQ(KeptCodeOf(damaged), std::nullopt);
    KeyAction assigned = a;
    assigned.kind = KindKey;  // an assignment is never a kept code
    EXPECT_EQ(KeptCodeOf(assigned), std::nullopt);

    DropKeptCode(a);
    EXPECT_EQ(KeptCodeOf(a), std::nullopt);
    EXPECT_EQ(a.reserved, (std::array<uint8_t, 8>{0, 0, 0, 0, 0, 0, 7, 8}));
    KeyAction foreign;
    foreign.reserved = {9, 9, 9, 9, 9, 9, 9, 9};
    DropKeptCode(foreign);  // no tag: nothing to drop
    EXPECT_EQ(foreign.reserved, (std::array<uint8_t, 8>{9, 9, 9, 9, 9, 9, 9, 9}));
}

TEST(KeptCode, EveryReadCodeEncodesBackToItself) {
    const Code defaultCode{0x02, 0x02, 0x04};
    const MacroList macros = [] {
        MacroList list(256);
        for (size_t i = 0; i < list.size(); ++i) list[i].macroId = uint16_t(i + 1);
        return list;
    }();
    for (int g : {0, 1, 2, 3, 4, 5, 6, 7, 0x80, 0xFF}) {
        for (int b = 0; b < 0x10000; ++b) {
            const Code t{uint8_t(g), uint8_t(b), uint8_t(b >> 8)};
            const KeyAction a = DecodeReadCode(t);
            if (a.kind == KindMacro) continue;  // numbered through the macro list
            ASSERT_EQ(EncodeKeyAction(a, defaultCode, macros), t) << CodeText(t);
        }
    }
    // Codes a record represents stay records; the others are kept.
    EXPECT_EQ(DecodeReadCode({0x02, 0x02, 0x48}).kind, KindKey);
    EXPECT_EQ(DecodeReadCode({0x03, 0xB5, 0x00}).kind, KindMedia);
    EXPECT_EQ(DecodeReadCode({0x00, 0x00, 0x00}).kind, KindDisabled);
    EXPECT_EQ(KeptCodeOf(DecodeReadCode({0x02, 0x02, 0x81})), (Code{0x02, 0x02, 0x81}));
    EXPECT_EQ(KeptCodeOf(DecodeReadCode({0x04, 0x81, 0x00})), (Code{0x04, 0x81, 0x00}));
}

TEST(KeptCode, LaterPositionSharingTheRecordReplacesIt) {
    std::vector<uint8_t> defaults(378, 0), read;
    Code{0x02, 0x02, 0x04}.storeAt(defaults, 0);  // A
    Code{0x02, 0x02, 0x04}.storeAt(defaults, 1);  // A again
    read = defaults;
    Code{0x02, 0x02, 0x81}.storeAt(read, 0);
    Code{0x02, 0x02, 0x05}.storeAt(read, 1);
    std::vector<uint8_t> area(kKeyAreaSize);
    ASSERT_TRUE(DecodeKeyTable(area, 0, read, defaults, 126));
    const KeyAction a = ReadKeyAction(area, RecordOf(0, 0x1E));
    EXPECT_EQ(a.kind, KindKey);
    EXPECT_EQ(KeptCodeOf(a), std::nullopt);
    EXPECT_EQ(a.reserved, (std::array<uint8_t, 8>{}));
}

TEST(KeptCode, AssignmentDropsTheCodeAndKeepsOtherReservedBytes) {
    std::vector<uint8_t> area(kKeyAreaSize);
    KeyAction kept;
    kept.reserved[7] = 0x5A;
    KeepCode(kept, {0x06, 0xA2, 0x02});
    const int record = RecordOf(1, 0x30);
    WriteKeyAction(area, record, kept);
    ASSERT_TRUE(WriteAssignment(area, record, KindKey, 0, 0x1E));
    const KeyAction a = ReadKeyAction(area, record);
    EXPECT_EQ(a.kind, KindKey);
    EXPECT_EQ(a.value, 0x1Eu);
    EXPECT_EQ(a.reserved, (std::array<uint8_t, 8>{0, 0, 0, 0, 0, 0, 0, 0x5A}));
    // Back to the factory function: the kept code does not come back.
    ASSERT_TRUE(WriteAssignment(area, record, KindDefault, 0, 0));
    EXPECT_EQ(EncodeKeyAction(ReadKeyAction(area, record), {0x02, 0x02, 0x05}, {}), (Code{0x02, 0x02, 0x05}));
    EXPECT_FALSE(WriteAssignment(area, kKeyAreaRecords, KindKey, 0, 0x1E));
}

TEST(KeptCode, DescribedAsUnknownCodeAndShownAssigned) {
    LangLookup lang = [](std::string_view k) {
        if (k == "KEY_PROMPT_SET") return std::string(": ");
        if (k == kUnknownCodeKey) return std::string("Unknown code ");
        return std::string();
    };
    KeyAction a;
    KeepCode(a, {0x02, 0x02, 0x81});
    const KeyActionText t = DescribeKeyAction("A", a, lang, {});
    EXPECT_EQ(t.text, "A: Unknown code 02 02 81");
    EXPECT_TRUE(t.assigned);
    EXPECT_EQ(CodeText({0x0A, 0xFF, 0x00}), "0A FF 00");
}

}  // namespace
}  // namespace tarnel
