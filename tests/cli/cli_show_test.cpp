// What show prints of a file a stranger made: texts with control characters escaped, the
// strings of program and text keys, a disabled key and a pause step said in words, a long macro
// summarised in text and listed whole in JSON; and the progress bar only on a terminal.
#include "cli_fixture.h"
#include "model/key_action.h"
#include "model/macro_record.h"
#include "storage/profile_file.h"

namespace tarnel::testing {
namespace {

// Builds a profile file directly, with no keyboard involved. Its texts hold escape and control
// characters, a pause step, a 4000-step macro, and F, G and H set to disabled, run-program and
// text.
class CliShowTest : public CliTest {
protected:
    std::string strangersFile() {
        ProfileImage image = CreateDefaultImage();
        MacroRecord evil;
        // The name carries raw ESC and BEL bytes. Text output must show them escaped, never pass
        // them through.
        evil.name = u"Evil\x1b]0;owned\x07\x1b[2J";
        evil.macroId = 1;
        // Key id 0 makes the first step a pause of 100 ms. Show prints 0x00C as "-".
        evil.actions = {{100, 0, MacroPress}, {0, 0x00C, MacroPress}};  // a pause, then the minus key
        MacroRecord longOne;
        longOne.name = u"Long";
        longOne.macroId = 2;
        // 4000 steps of key A, 10 ms apart, with the state alternating 0 and 1.
        for (int i = 0; i < 4000; ++i) longOne.actions.push_back({10, 0x01E, uint16_t(i % 2)});
        image.macroBlocks = MacroBlocksOf({evil, longOne});
        image.macroCount = 2;
        auto assign = [&](uint16_t keyId, uint16_t kind, uint32_t value = 0) {
            KeyAction a;
            a.kind = kind;
            a.value = value;
            WriteKeyAction(image.keyArea(), RecordOf(0, SlotOfKey(keyId)), a);
        };
        assign(0x021, KindDisabled);   // F
        assign(0x022, KindRunProgram); // G
        // The program path is stored against G's record in profile 0.
        image.actionStrings.set(RecordOf(0, SlotOfKey(0x022)), u"/usr/bin/\x1b[31mred");
        assign(0x023, KindTextBlock);  // H
        image.actionStrings.set(RecordOf(0, SlotOfKey(0x023)), u"Hello\nWorld");
        EXPECT_TRUE(SaveFile(path("stranger.zkp"), image));
        return path("stranger.zkp");
    }
};

TEST_F(CliShowTest, FileTextsAreShownSafelyAndInFull) {
    const std::string file = strangersFile();
    CliRun text = run({"show", file});
    ASSERT_EQ(text.exitCode, ExitOk) << text.err;
    EXPECT_EQ(text.out.find('\x1b'), std::string::npos) << "an escape sequence reached the terminal";
    EXPECT_EQ(text.out.find('\x07'), std::string::npos);
    // 3984 is 4000 minus the 16 steps the text summary prints before cutting off.
    for (const char* expected :
         {"1  Evil\\x1b]0;owned\\x07\\x1b[2J (repeat 1, 2 steps): pause (no key) 100 ms, press -",
          "F    33    disabled  disabled (does nothing)",
          "Program (/usr/bin/\\x1b[31mred; not run by the keyboard)",
          "Text ('Hello\\nWorld'; not typed by the keyboard)",
          ", ... and 3984 more steps (--json lists them all)"})
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
    size_t longest = 0;
    // Measures the longest output line, so a macro printed whole on one line would fail.
    for (size_t start = 0, end; (end = text.out.find('\n', start)) != std::string::npos; start = end + 1)
        longest = std::max(longest, end - start);
    EXPECT_LT(longest, 1000u) << "a 4000-step macro printed on one line";

    CliRun json = run({"--json", "show", file});
    const nlohmann::json document = json.json();
    EXPECT_EQ(document["macros"][1]["steps"].size(), 4000u);
    // JSON keeps the raw name, since the JSON writer escapes control characters itself.
    EXPECT_EQ(document["macros"][0]["name"], "Evil\x1b]0;owned\x07\x1b[2J") << "JSON escapes it itself";
    // Keys come in id order F, G, H, so index 1 is G's program and index 2 is H's text.
    EXPECT_EQ(document["profiles"][0]["keys"][1]["action"]["path"], "/usr/bin/\x1b[31mred");
    EXPECT_EQ(document["profiles"][0]["keys"][2]["action"]["text"], "Hello\nWorld");
}

TEST_F(CliShowTest, TheProgressBarIsShownOnlyOnATerminalWithoutJson) {
    // With progressBar set, a plain backup draws its bar on stderr with carriage returns. With
    // --json, stderr stays empty even then, and with progressBar unset there is no bar.
    env.progressBar = true;
    CliRun shown = run({simulate(), "backup", path("b.zkp")});
    EXPECT_NE(shown.err.find("\r[##"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("100%"), std::string::npos);
    CliRun json = run({simulate(), "--json", "backup", path("c.zkp")});
    EXPECT_EQ(json.err, "");
    env.progressBar = false;
    EXPECT_EQ(run({simulate(), "backup", path("d.zkp")}).err, "");
}

}  // namespace
}  // namespace tarnel::testing
