// A key code the tool has no record for survives the load at connection, the profile file and
// the apply byte for byte, and goes when the user assigns the key something else.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/le_bytes.h"
#include "profile_fixture.h"
#include "storage/profile_file.h"

namespace tarnel::testing {
namespace {

class KeptCodeStore : public ProfileRig {
protected:
    // The matrix position whose factory code names `keyId`.
    int positionOf(uint16_t keyId) const {
        const DefaultMatrix matrix = context.defaultMatrix();
        for (int k = 0; k < keyboard.model().keyCount; ++k)
            if (KeyIdOfCode(DeviceKeyCode::at(matrix, k)) == keyId) return k;
        ADD_FAILURE() << "no position for " << keyId;
        return 0;
    }
    void putCode(int profile, int position, DeviceKeyCode code) {
        const uint8_t bytes[3] = {code.group, code.byte1, code.byte2};
        keyboard.setArea(sim::SimArea::KeyTables, size_t(profile * keyboard.model().keyTableStride + 3 * position),
                         bytes);
    }
    KeyAction record(uint16_t keyId) const {
        return ReadKeyAction(context.profileImage.keyArea(), RecordOf(0, SlotOfKey(keyId)));
    }
};

TEST_F(KeptCodeStore, SurvivesLoadFileAndApplyUntilTheKeyIsAssigned) {
    const int posA = positionOf(0x1E), posS = positionOf(0x1F);
    putCode(0, posA, {0x02, 0x02, 0x81});
    putCode(0, posS, {0x03, 0x34, 0x12});
    const std::vector<uint8_t> read = keyboardTable(0);

    LoadFromKeyboard(env, false);
    EXPECT_EQ(KeptCodeOf(record(0x1E)), (DeviceKeyCode{0x02, 0x02, 0x81}));
    EXPECT_EQ(KeptCodeOf(record(0x1F)), (DeviceKeyCode{0x03, 0x34, 0x12}));

    // Saved and loaded again: a valid file, whose record a plain reader takes as the factory
    // function (kind 0, value 0).
    ASSERT_TRUE(ExportProfile(env, path("kept.zkp")));
    ASSERT_EQ(ValidateFile(path("kept.zkp"), &prompter), ValidateOk);
    std::ifstream in(path("kept.zkp"), std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const size_t at = kKeyAreaImageOffset + size_t(RecordOf(0, SlotOfKey(0x1E))) * kKeyActionSize;
    ASSERT_GT(file.size(), at + 8);
    EXPECT_EQ(getLe16(&file[at]), 0);
    EXPECT_EQ(getLe32(&file[at + 4]), 0u);

    keyboard.setArea(sim::SimArea::KeyTables, 0, keyboard.area(sim::SimArea::FactoryKeyTable));
    ASSERT_EQ(ImportProfile(env, path("kept.zkp")), 1);
    EXPECT_EQ(keyboardTable(0), read);  // byte for byte, every position
    window.pending = true;
    ASSERT_EQ(ApplyChanges(env), 1);
    EXPECT_EQ(keyboardTable(0), read);

    // The user gives A the B key: A's position now holds B's code, S keeps its own.
    ASSERT_TRUE(WriteAssignment(context.profileImage.keyArea(), RecordOf(0, SlotOfKey(0x1E)), KindKey, 0, 0x30));
    ASSERT_EQ(ApplyToKeyboard(env, false), 1);
    EXPECT_EQ(DeviceKeyCode::at(keyboardTable(0), posA), CodeOfKeyId(0x30));
    EXPECT_EQ(DeviceKeyCode::at(keyboardTable(0), posS), (DeviceKeyCode{0x03, 0x34, 0x12}));
}

}  // namespace
}  // namespace tarnel::testing
