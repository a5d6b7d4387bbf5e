// The recorder's rules, message by message, with the ticks the platform would give.
#include "model/macro_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/prompter.h"
#include "model/keystroke.h"

namespace tarnel {
namespace {

// Answers Ok to every question without showing anything, so a working list can be built in a test.
class NoPrompter : public Prompter {
public:
    PromptAnswer ask(std::string_view, PromptButtons, PromptIcon, const std::vector<std::string>&, bool) override {
        return PromptAnswer::Ok;
    }
};

struct Key {
    uint32_t vk;
    uint16_t scan;
};
// A scan of 0x100 or more marks an extended key; only its low byte goes into the message flags.
constexpr Key kA{0x41, 0x01E};
constexpr Key kLeftWin{0x5B, 0x15B};
constexpr Key kPrintScreen{0x2C, 0x137};
constexpr Key kVolumeDown{0xAE, 0x12E};
constexpr Key kSysReq{0x2C, 0x054};

// Each test starts with one macro in the list and recording started at tick 0. Recorded steps land
// in the list's current macro.
class Recorder : public ::testing::Test {
protected:
    void SetUp() override {
        list.AddMacro();
        recorder.Start(0);
    }
    RecordAction down(Key k, uint32_t at, bool repeat = false) {
        return recorder.OnKeyMessage(k.vk, KeystrokeFlags(uint8_t(k.scan), k.scan >= 0x100, repeat, false), at, list)
            .action;
    }
    // A release message is built with both the repeat and the release arguments set.
    RecordAction up(Key k, uint32_t at) {
        return recorder.OnKeyMessage(k.vk, KeystrokeFlags(uint8_t(k.scan), k.scan >= 0x100, true, true), at, list)
            .action;
    }
    // Returns a copy of the current macro's steps, so later messages do not change a vector
    // already taken.
    std::vector<MacroAction> steps() const { return list.current()->actions; }

    NoPrompter prompter;
    // The list takes prompter in its initializer. prompter is declared first, so it is already
    // constructed when list is built.
    MacroWorkingList list{prompter, u"Macro "};
    MacroRecorder recorder;
};

// With delays off, the ticks 100 and 250 are ignored: every step waits 50, except the last, which
// waits 0.
TEST_F(Recorder, DelaysOffGiveFiftyAndTheLastStepNone) {
    down(kA, 100);
    up(kA, 250);
    EXPECT_EQ(steps(), (std::vector<MacroAction>{{50, 0x1E, MacroPress}, {0, 0x1E, MacroRelease}}));
}

// A step's delay is the gap until the next message: press at 100 and release at 250 gives 150 on
// the press. The wait from the start at 0 to the first press is not kept.
TEST_F(Recorder, DelaysOnKeepTheGapAfterTheStepBeforeAndDropTheFirstWait) {
    list.setRecordDelays(true);
    EXPECT_EQ(down(kA, 100), RecordAction::Recorded);
    EXPECT_EQ(up(kA, 250), RecordAction::Recorded);
    EXPECT_EQ(steps(), (std::vector<MacroAction>{{150, 0x1E, MacroPress}, {0, 0x1E, MacroRelease}}));
}

TEST_F(Recorder, HeldKeysGiveOnePressEach) {
    list.setRecordDelays(true);
    down(kA, 0);
    EXPECT_EQ(down(kA, 500, /*repeat=*/true), RecordAction::Swallow);
    EXPECT_EQ(down(kA, 530, true), RecordAction::Swallow);
    up(kA, 560);
    // The Win key may repeat without saying so: a press of a key already down is a repeat.
    down(kLeftWin, 600);
    EXPECT_EQ(down(kLeftWin, 700), RecordAction::Swallow);
    up(kLeftWin, 800);
    down(kLeftWin, 900);
    // Trace: A is down at 0 and up at 560, giving 560, then 600 − 560 = 40 until Win. Win's press
    // at 700 is swallowed, so its press waits until the release at 800, giving 200. Win's release
    // waits 900 − 800 = 100, and the last step waits 0.
    EXPECT_EQ(steps(), (std::vector<MacroAction>{{560, 0x1E, MacroPress},
                                                 {40, 0x1E, MacroRelease},
                                                 {200, 0x15B, MacroPress},
                                                 {100, 0x15B, MacroRelease},
                                                 {0, 0x15B, MacroPress}}));
}

TEST_F(Recorder, ReleaseReportedAloneGetsItsPressTwoMillisecondsBefore) {
    list.setRecordDelays(true);
    down(kA, 0);
    up(kA, 100);
    // The lone release at 400 gives the earlier A release a wait of 400 − 100 = 300. The press
    // added before it waits 2, and the release, being last, waits 0.
    EXPECT_EQ(up(kPrintScreen, 400), RecordAction::Recorded);
    EXPECT_EQ(steps(), (std::vector<MacroAction>{{100, 0x1E, MacroPress},
                                                 {300, 0x1E, MacroRelease},
                                                 {2, 0x137, MacroPress},
                                                 {0, 0x137, MacroRelease}}));
    // Where the platform reports the press as well, nothing is added.
    down(kPrintScreen, 500);
    up(kPrintScreen, 600);
    EXPECT_EQ(steps().size(), 6u);
}

TEST_F(Recorder, PassesMediaKeysOnAndRefusesKeysWithoutAStepCode) {
    EXPECT_EQ(down(kVolumeDown, 10), RecordAction::PassOn);
    // Sys Req is refused, and the decision still carries its key id and the problem. Nothing is
    // written to the macro.
    const RecordDecision d = recorder.OnKeyMessage(kSysReq.vk, KeystrokeFlags(0x54, false, false, false), 20, list);
    EXPECT_EQ(d.action, RecordAction::Refuse);
    EXPECT_EQ(d.keyId, 0x054);
    EXPECT_EQ(d.problem, StorableProblem::NoKeyCode);
    EXPECT_TRUE(steps().empty());
    recorder.Stop();
    EXPECT_EQ(down(kA, 30), RecordAction::PassOn);
    EXPECT_TRUE(steps().empty());
}

TEST_F(Recorder, StepsPastFourThousandAreDropped) {
    // Fills the macro to one step below the limit, without going through the recorder.
    for (int i = 0; i < kMaxMacroActions - 1; ++i) list.AddRecordedStep(0x1E, uint16_t(i % 2), 0);
    EXPECT_EQ(down(kA, 10), RecordAction::Recorded);
    // The press at 10 took the last free slot, so the release finds the macro full and is
    // swallowed rather than recorded.
    EXPECT_EQ(up(kA, 20), RecordAction::Swallow);
    EXPECT_EQ(steps().size(), size_t(kMaxMacroActions));
}

}  // namespace
}  // namespace tarnel
