// restore of a file the keyboard cannot hold as it is: every change is said before writing, and
// --strict refuses the file with nothing written.
#include "cli_fixture.h"
#include "model/key_action.h"
#include "model/macro_record.h"
#include "storage/profile_file.h"

namespace tarnel::testing {
namespace {

class CliRestoreTest : public CliTest {
protected:
    // A profile file with one macro whose steps the keyboard cannot all hold, and B assigned Power.
    std::string awkwardFile() {
        ProfileImage image = CreateDefaultImage();
        MacroRecord m;
        m.name = u"Odd";
        m.macroId = 1;
        m.repeatCount = 0;
        m.actions = {{0, 0x01E, MacroPress},        // A: fine
                     {50000, 0x01E, MacroRelease},  // more than the 12-bit field holds
                     {125, 0x171, MacroPress},      // left button: no step code
                     {0, 0x171, MacroRelease}};
        image.macroBlocks = MacroBlocksOf({m});
        image.macroCount = 1;
        KeyAction power;
        power.kind = KindKey;
        power.value = 0x15E;
        WriteKeyAction(image.keyArea(), RecordOf(0, SlotOfKey(0x030)), power);
        EXPECT_TRUE(SaveFile(path("odd.zkp"), image));
        return path("odd.zkp");
    }
};

TEST_F(CliRestoreTest, ChangesAreListedBeforeWritingAndStrictRefuses) {
    const std::string file = awkwardFile();
    ASSERT_EQ(run({simulate(), "info"}).exitCode, ExitOk);
    const std::string before = take(state());
    const std::vector<std::string> expected = {
        "tarnelctl restore: macro 1 'Odd': repeat count 0 is outside 1-255; it is written as 0, "
        "which the keyboard may not play",
        "tarnelctl restore: macro 1 'Odd' step 2: delay 50000 ms is more than the keyboard holds; "
        "it becomes 40950 ms",
        "tarnelctl restore: macro 1 'Odd' step 3: key Left Button (0x171): mouse buttons and wheel "
        "steps cannot be macro steps; it becomes a pause (no key)",
        "tarnelctl restore: macro 1 'Odd' step 3: delay 125 ms becomes 120 ms (the keyboard counts "
        "tens)",
        "tarnelctl restore: macro 1 'Odd' step 4: key Left Button (0x171): mouse buttons and wheel "
        "steps cannot be macro steps; it becomes a pause (no key)",
        "tarnelctl restore: profile 0 key B: the keyboard takes the power, sleep and wake keys only "
        "as macro steps; the key does nothing",
    };
    CliRun strict = run({simulate(), "--strict", "restore", file});
    EXPECT_EQ(strict.exitCode, ExitUsage);
    std::vector<std::string> lines = strict.errLines();
    ASSERT_EQ(lines.size(), expected.size() + 1) << strict.err;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
    EXPECT_EQ(lines.back(), "tarnelctl restore: refused (--strict): the keyboard would not hold "
                            "the file as it is (6 changes above); nothing was written");
    EXPECT_EQ(take(state()), before);

    CliRun done = run({simulate(), "--json", "restore", file});
    EXPECT_EQ(done.exitCode, ExitOk) << done.err;
    EXPECT_EQ(done.errLines().front(), expected.front());
    EXPECT_EQ(done.json()["changes"].size(), expected.size());
    // The keyboard holds what the lines said: the mouse steps read back as pauses, the long
    // delay as 40950 ms.
    CliRun listed = run({simulate(), "--json", "macro", "list"});
    const nlohmann::json steps = listed.json()["macros"][0]["steps"];
    EXPECT_EQ(steps[1]["delayMs"], 40950);
    EXPECT_EQ(steps[2]["keyId"], 0);
    EXPECT_TRUE(steps[2]["key"].is_null());
}

TEST_F(CliRestoreTest, AFileTheKeyboardHoldsAsItIsRestoresQuietly) {
    ASSERT_EQ(run({simulate(), "assign", "A", "key:B"}).exitCode, ExitOk);
    ASSERT_EQ(run({simulate(), "backup", path("b.zkp")}).exitCode, ExitOk);
    CliRun r = run({simulate(), "--strict", "restore", path("b.zkp")});
    EXPECT_EQ(r.exitCode, ExitOk) << r.err;
    EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace tarnel::testing
