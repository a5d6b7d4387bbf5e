// The main window's commands against the simulated keyboard: Apply and its busy picture, the
// refusal after a failed load, the profile buttons, Enter and Escape, the default command, the
// report rate, flip, import and export, help and the firmware check on 'OPEN'.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QtTest>
#include <mutex>

#include "app/profile_actions.h"
#include "model/key_action.h"
#include "model/key_table.h"
#include "model/macro_record.h"
#include "ui/main/busy_indicator.h"
#include "ui/main/firmware_check.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/profile_bar.h"
#include "ui/main/window_chrome.h"
#include "ui/main/window_commands.h"
#include "main_window_fixture.h"

using namespace tarnel;
using namespace tarnel::testing;

// Lets QTest::addColumn and QFETCH carry a const KeyboardModel* in the firmwareCheckOnOpen rows.
Q_DECLARE_METATYPE(const tarnel::KeyboardModel*)

namespace {
// The command bytes that a frame carries at index 3, as reportRateButtonWritesItsChoice filters
// them; the tests count frames by these values.
constexpr uint8_t kWriteInfo = 4;
constexpr uint8_t kWriteSettings = 6;
constexpr uint8_t kWriteKeyTable = 8;
constexpr uint8_t kWriteMacros = 10;

// A connected window, started hidden so that no 'OPEN' runs by itself.
std::unique_ptr<MainWindowFixture> connectedWindow(WindowOptions options = WindowOptions()) {
    // Hidden at start, so any window shown later comes from a test's own 'OPEN' dispatch.
    auto f = std::make_unique<MainWindowFixture>(options.hidden());
    // A null result makes each caller's QVERIFY(f) fail the test before any step runs on a
    // half-started window.
    if (!f->start() || !f->waitConnected()) return nullptr;
    QTest::qWait(50);  // the first pass's report has been handled
    return f;
}

ProfileBar& bar(MainWindowFixture& f) { return f.window->profileBar(); }

// Shift binds tighter than |, so byte 6 is the high byte: bytes 5 and 6 holding 57 and 0 give 57,
// the address the report rate test expects.
int frameAddress(const sim::Frame& frame) { return frame[5] | frame[6] << 8; }
}  // namespace

// QtTest runs each private slot as one test, and a slot ending in _data fills the rows that its
// same-named test fetches.
class TestMainCommands : public QObject {
    Q_OBJECT
private slots:
    void applyWithNothingPendingWritesNothing();
    void applyPendingWritesTheActiveProfile();
    void applyAfterFailedLoadIsRefused();
    void requestsDuringApplyWaitForIt();
    void activeProfileButtonSendsNoSwitch();
    void refusedSwitchKeepsTheShownProfile();
    void enterAndEscapeNeitherApplyNorHide();
    void keyClicksFollowTheView();
    void defaultCommand();
    void reportRateButtonWritesItsChoice();
    void flipTwiceReturnsToStart();
    void okAppliesAndHidesCancelHides();
    void exportAndImport();
    void helpAndLinksOpenThroughThePlatform();
    void firmwareCheckOnOpen_data();
    void firmwareCheckOnOpen();
};

void TestMainCommands::applyWithNothingPendingWritesNothing() {
    auto f = connectedWindow();
    QVERIFY(f);
    // Marks the frame log so that sinceMark() returns only the frames sent after this point.
    f->mark();
    f->window->Apply();
    // The busy picture is already up when Apply returns, even though nothing needs writing.
    QVERIFY(f->window->busy().visible());
    QVERIFY(f->sinceMark().empty());
    // QTRY_VERIFY keeps polling the event loop until the busy picture hides or the timeout passes.
    QTRY_VERIFY(!f->window->busy().visible());
}

void TestMainCommands::applyPendingWritesTheActiveProfile() {
    auto f = connectedWindow();
    QVERIFY(f);
    f->window->Dispatch(WindowMessage::Open, kTagOpen);
    // Setting the pending flag is what enables the Apply button checked just below.
    f->window->SetApplyPending(1);
    QVERIFY(bar(*f).Button(kApplyControl)->isEnabled());
    f->shot(QStringLiteral("main_window_apply_pending.png"));
    f->mark();
    // Read before the click, so a higher count afterwards proves the busy picture advanced while
    // the write ran.
    const int framesBefore = f->window->busy().framesShown();
    bar(*f).Button(kApplyControl)->click();
    const auto frames = f->sinceMark();
    QCOMPARE(f->countCommand(frames, kWriteMacros) > 0, true);
    QCOMPARE(f->countCommand(frames, kWriteKeyTable) > 0, true);
    // A successful Apply clears the pending flag and disables the button again.
    QVERIFY(!f->window->IsApplyPending());
    QVERIFY(!bar(*f).Button(kApplyControl)->isEnabled());
    QVERIFY(f->window->busy().framesShown() > framesBefore);
    QTRY_VERIFY(!f->window->busy().visible());
}

void TestMainCommands::applyAfterFailedLoadIsRefused() {
    auto f = connectedWindow();
    QVERIFY(f);
    // The next reload finds a keyboard that answers its first read with a failure.
    for (size_t n = 1; n <= 4; ++n) f->keyboard.injectFault(int(f->keyboard.requestCount() + n), sim::FaultKind::StatusFF);
    QVERIFY(f->window->Dispatch(WindowMessage::Prof, kTagProf));
    // Cleared before Apply, so any later refusal comes from the failed load and not from a live
    // fault.
    f->keyboard.clearFaults();
    QCOMPARE(f->window->applyBlockedReason(), std::string(kApplyRefusedKey));
    f->window->SetApplyPending(1);
    f->mark();
    // Both the direct Apply and the posted one prompt with the refusal, which gives the count of 2
    // below; neither writes a frame.
    f->window->Apply();
    f->window->Dispatch(WindowMessage::ApplyPosted, kTagNone);
    QVERIFY(f->sinceMark().empty());
    QCOMPARE(f->prompter.count(kApplyRefusedKey), 2);
    QVERIFY(f->window->IsApplyPending());
    // A load that works allows Apply again.
    QVERIFY(f->window->Dispatch(WindowMessage::Prof, kTagProf));
    QVERIFY(f->window->applyBlockedReason().empty());
}

// A message box inside Apply runs events; a 'KILL' or 'PROF' arriving then must not free or
// replace the image under the write.
void TestMainCommands::requestsDuringApplyWaitForIt() {
    auto f = connectedWindow();
    QVERIFY(f);
    // Paired with the context's capacity so that the window and the simulated keyboard agree on
    // the limit.
    f->keyboard.setMacroCapacityByte(1);  // 128 bytes: the macro below does not fit
    f->context.macroCapacity.store(128);
    MacroList list(1);
    list[0].macroId = 1;
    list[0].name = u"Long";
    // 200 actions whose third field alternates 0 and 1, far past the 128-byte capacity.
    for (int i = 0; i < 200; ++i) list[0].actions.push_back({10, uint16_t(0x1E), uint16_t(i & 1)});
    {
        // The profile image is changed under the shared data lock, the same lock the window's own
        // code is expected to take.
        std::lock_guard<std::recursive_mutex> data(f->context.dataLock);
        f->context.profileImage.macroBlocks = MacroBlocksOf(list);
        f->context.profileImage.macroCount = 1;
    }
    bool exitingDuringPrompt = true;
    // Runs inside the prompt's event loop, the point where a 'PROF' or 'KILL' would reach a window
    // that is still writing.
    f->prompter.onAsk = [&](std::string_view) {
        f->window->Dispatch(WindowMessage::Prof, kTagProf);
        f->window->Dispatch(WindowMessage::Kill, kTagKill);
        // Recorded at the moment of the prompt; the test expects false, so the kill has to wait
        // for Apply to end.
        exitingDuringPrompt = f->window->exiting();
    };
    f->window->SetApplyPending(1);
    f->window->Apply();
    QVERIFY(f->prompter.asked.size() >= 1);
    QVERIFY(!exitingDuringPrompt);
    QCOMPARE(f->context.profileImage.macroCount, uint16_t(1));  // not reloaded under the write
    // The deferred 'KILL' takes effect once Apply has returned.
    QTRY_VERIFY(f->window->exiting());
}

void TestMainCommands::activeProfileButtonSendsNoSwitch() {
    auto f = connectedWindow();
    QVERIFY(f);
    QCOMPARE(bar(*f).checkedProfile(), 0);
    f->mark();
    // Profile 1 is already the checked one (index 0), so this click writes nothing and changes
    // nothing.
    bar(*f).Button(kProfile1Control)->click();
    QCOMPARE(f->countCommand(f->sinceMark(), kWriteInfo), 0);
    QCOMPARE(bar(*f).checkedProfile(), 0);
    QCOMPARE(f->context.link.currentProfile.load(), 0);
    // The third profile button, index 2: exactly one info write follows, and the simulated
    // keyboard records 2 at offset 10 of its info area.
    bar(*f).Button(kProfile1Control + 2)->click();
    QCOMPARE(f->countCommand(f->sinceMark(), kWriteInfo), 1);
    QCOMPARE(bar(*f).checkedProfile(), 2);
    QCOMPARE(f->context.link.currentProfile.load(), 2);
    QCOMPARE(int(f->keyboard.area(sim::SimArea::Info)[10]), 2);
}

// While the key editor is open the switch is refused; the window then stays on the profile its
// buttons show.
void TestMainCommands::refusedSwitchKeepsTheShownProfile() {
    auto f = connectedWindow();
    QVERIFY(f);
    f->window->Dispatch(WindowMessage::Open, kTagOpen);
    bool editorWasOpen = false;
    // OpenForKey runs its own loop until the editor closes, so this timer fires while the editor
    // is open; the click and the Close happen inside it.
    QTimer::singleShot(200, f->window.get(), [&] {
        editorWasOpen = f->window->keyEditor().isOpen();
        // Marked inside the timer, so only frames sent after the refused click are counted.
        f->mark();
        bar(*f).Button(kProfile1Control + 1)->click();
        f->window->keyEditor().Close();
    });
    f->window->keyEditor().OpenForKey(kGKeyControls[0]);
    QVERIFY(editorWasOpen);
    QCOMPARE(f->prompter.count(kSwitchEditorOpenKey), 1);
    QCOMPARE(f->countCommand(f->sinceMark(), kWriteInfo), 0);
    QCOMPARE(bar(*f).checkedProfile(), 0);
    QCOMPARE(f->context.link.currentProfile.load(), 0);
}

void TestMainCommands::enterAndEscapeNeitherApplyNorHide() {
    auto f = connectedWindow();
    QVERIFY(f);
    f->window->Dispatch(WindowMessage::Open, kTagOpen);
    f->window->SetApplyPending(1);
    f->mark();
    // Both the window and its OK button receive each key; after each one the window has to remain
    // visible.
    for (QWidget* target : {static_cast<QWidget*>(f->window.get()), static_cast<QWidget*>(bar(*f).Button(kOkControl))}) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(target, key);
            QVERIFY(f->window->isVisible());
        }
    }
    // Neither key applied anything: the pending flag stays set and no frame went out.
    QVERIFY(f->window->IsApplyPending());
    QVERIFY(f->sinceMark().empty());
}

// Outside the lighting view a matrix key or G key opens the key editor and a D button nothing;
// in the lighting view a matrix key paints and only a G key opens the editor.
void TestMainCommands::keyClicksFollowTheView() {
    auto f = connectedWindow();
    QVERIFY(f);
    f->window->Dispatch(WindowMessage::Open, kTagOpen);
    KeyboardView& keys = f->window->keyboardView();
    auto opensEditor = [&](int controlId) {
        bool opened = false;
        // Fires while a click that opened the editor is still blocking, then records the state and
        // closes the editor.
        QTimer::singleShot(100, f->window.get(), [&] {
            opened = f->window->keyEditor().isOpen();
            f->window->keyEditor().Close();
        });
        keys.Button(controlId)->click();
        // Also makes sure the timer has fired before the lambda returns, because the timer writes
        // to the local opened by reference.
        QTest::qWait(200);  // a click that opened nothing returns at once; let the timer pass
        return opened;
    };
    const int escape = keyButtons()[0].controlId;
    QVERIFY(opensEditor(escape));
    QVERIFY(opensEditor(kGKeyControls[0]));
    // Flipping left enables the D buttons, as flipTwiceReturnsToStart shows.
    f->window->profileBar().Button(kFlipLeftControl)->click();  // D buttons enabled
    QVERIFY(!opensEditor(kFirstDControl));
    QWidget* viewToggle = f->window->findChild<QWidget*>(QStringLiteral("CONTROL_DengStaPic"));
    QVERIFY(viewToggle);
    // Clicking this picture switches the window into the lighting view, which the next line
    // checks.
    QTest::mouseClick(viewToggle, Qt::LeftButton);
    QVERIFY(f->window->lightingPanel().lightingView());
    QVERIFY(!opensEditor(escape));
    QVERIFY(opensEditor(kGKeyControls[0]));
}

void TestMainCommands::defaultCommand() {
    auto f = connectedWindow();
    QVERIFY(f);
    // G1 of the active profile plays macro 1 in the image.
    const size_t g1 = size_t(RecordOf(0, kFirstSpecialSlot)) * kKeyActionSize;
    {
        std::lock_guard<std::recursive_mutex> data(f->context.dataLock);
        f->context.profileImage.keyArea()[g1] = 4;
    }
    // Copied before the prompt, so the whole image can be compared after the No answer.
    const auto before = f->context.profileImage.image;
    f->prompter.answers = {PromptAnswer::No};
    f->mark();
    bar(*f).Button(kDefaultControl)->click();
    QCOMPARE(f->prompter.count(kDefaultPromptKey), 1);
    QVERIFY(f->context.profileImage.image == before);
    QVERIFY(f->sinceMark().empty());
    QVERIFY(!f->window->IsApplyPending());

    f->prompter.answers = {PromptAnswer::Yes};
    // Set to a value other than 0 first, so the reset to 0 after the Yes answer can be seen.
    bar(*f).ShowReportRate(3);
    bar(*f).Button(kDefaultControl)->click();
    QCOMPARE(int(f->context.profileImage.keyArea()[g1]), 0);
    // The default is written to the keyboard at once, which is why the pending flag stays clear.
    QCOMPARE(f->countCommand(f->sinceMark(), kWriteKeyTable) > 0, true);
    QCOMPARE(bar(*f).reportRate(), 0);
    QVERIFY(!f->window->IsApplyPending());
}

void TestMainCommands::reportRateButtonWritesItsChoice() {
    auto f = connectedWindow();
    QVERIFY(f);
    // Profile 1 is active, so the single settings write has to carry 1 at index 4.
    f->context.link.currentProfile.store(1);
    f->mark();
    bar(*f).Button(kReportRateControls[2])->click();
    std::vector<sim::Frame> writes;
    for (const auto& frame : f->sinceMark())
        if (frame[3] == kWriteSettings) writes.push_back(frame);
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(frameAddress(writes[0]), 42 + 15);
    QCOMPARE(int(writes[0][4]), 1);
    // Index 8 holds the chosen rate, 2, the index of the third report rate button.
    QCOMPARE(int(writes[0][8]), 2);
    QCOMPARE(int(f->keyboard.area(sim::SimArea::Settings)[42 + 15]), 2);
    QCOMPARE(bar(*f).reportRate(), 2);
}

void TestMainCommands::flipTwiceReturnsToStart() {
    auto f = connectedWindow();
    QVERIFY(f);
    KeyboardView& keys = f->window->keyboardView();
    auto f1 = [&] { return keys.Button(kFirstFControl)->isEnabled(); };
    auto d1 = [&] { return keys.Button(kFirstDControl)->isEnabled(); };
    QVERIFY(f1() && !d1());
    bar(*f).Button(kFlipLeftControl)->click();
    // value_or("") makes a missing key fail the comparison instead of throwing on an empty
    // optional.
    QCOMPARE(f->settings.readText("PROFILES", "Flip").value_or(""), std::string("1"));
    QVERIFY(!f1() && d1());
    bar(*f).Button(kFlipRightControl)->click();
    QCOMPARE(f->settings.readText("PROFILES", "Flip").value_or(""), std::string("0"));
    QVERIFY(f1() && !d1());
}

void TestMainCommands::okAppliesAndHidesCancelHides() {
    auto f = connectedWindow();
    QVERIFY(f);
    f->window->Dispatch(WindowMessage::Open, kTagOpen);
    f->window->SetApplyPending(1);
    f->mark();
    // OK writes the pending key table, clears the flag and hides the window in the same click.
    bar(*f).Button(kOkControl)->click();
    QVERIFY(!f->window->isVisible());
    QVERIFY(!f->window->IsApplyPending());
    QVERIFY(f->countCommand(f->sinceMark(), kWriteKeyTable) > 0);
    f->window->Dispatch(WindowMessage::Open, kTagOpen);
    bar(*f).Button(kCancelControl)->click();
    QVERIFY(!f->window->isVisible());
    // Cancel only hides the window; the program keeps running.
    QVERIFY(!f->window->exiting());
}

void TestMainCommands::exportAndImport() {
    auto f = connectedWindow();
    QVERIFY(f);
    WindowChrome& chrome = f->window->chrome();
    const QString saved = f->home.filePath(QStringLiteral("mine.zkp"));
    f->platform.saveChoice = saved.toStdString();
    // Menu action 1 is export and action 0 is import, as the triggers and the label check below
    // use them.
    chrome.menu()->actions()[1]->trigger();
    QVERIFY(QFile::exists(saved));
    QCOMPARE(chrome.menu()->actions()[1]->text(), QStringLiteral("Export profile..."));
    // A file that cannot be written is told, with its name.
    f->platform.saveChoice = f->home.filePath(QStringLiteral("no/such/folder/x.zkp")).toStdString();
    chrome.menu()->actions()[1]->trigger();
    QCOMPARE(f->prompter.count(kExportFailedKey), 1);
    // A file that is no profile is refused and nothing is written.
    const QString bad = f->home.filePath(QStringLiteral("bad.zkp"));
    QFile out(bad);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("not a profile");
    out.close();
    f->platform.openChoice = bad.toStdString();
    f->mark();
    chrome.menu()->actions()[0]->trigger();
    QCOMPARE(f->prompter.count(kImportFailedKey), 1);
    // The rejected file sends no frames at all.
    QVERIFY(f->sinceMark().empty());
    // The exported file goes back in: all three profiles are written.
    f->platform.openChoice = saved.toStdString();
    chrome.menu()->actions()[0]->trigger();
    // At least one key table write for each of the three profiles.
    QVERIFY(f->countCommand(f->sinceMark(), kWriteKeyTable) >= 3);
}

void TestMainCommands::helpAndLinksOpenThroughThePlatform() {
    auto f = connectedWindow();
    QVERIFY(f);
    f->window->Dispatch(WindowMessage::Open, kTagOpen);
    // F1 and the help button both open the help index, which is why it appears twice in the list
    // below.
    QTest::keyClick(f->window.get(), Qt::Key_F1);
    f->window->chrome().Button(kHelpControl)->click();
    f->window->chrome().Button(kWebLinkControl)->click();
    f->window->chrome().Button(kSiteControl)->click();
    const std::string help = f->context.paths.helpDir + "index.html";
    QCOMPARE(f->platform.opened,
             (std::vector<std::string>{help, help, f->window->webLink(), std::string(kSiteAddresses[0])}));
    QCOMPARE(f->window->webLink(), std::string("https://tarnel.example.org/"));
}

void TestMainCommands::firmwareCheckOnOpen_data() {
    QTest::addColumn<const KeyboardModel*>("model");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("asks");
    // Only model A reporting 0x0101 gets asked; 0x0102, 0x0200, 0 and model B at 0x0101 pass
    // silently.
    QTest::newRow("model A 0x0101") << &kModelA << 0x0101 << true;
    QTest::newRow("model A 0x0102") << &kModelA << 0x0102 << false;
    QTest::newRow("model A 0x0200") << &kModelA << 0x0200 << false;
    QTest::newRow("model A version 0") << &kModelA << 0 << false;
    QTest::newRow("model B 0x0101") << &kModelB << 0x0101 << false;
}

void TestMainCommands::firmwareCheckOnOpen() {
    QFETCH(const KeyboardModel*, model);
    QFETCH(int, version);
    QFETCH(bool, asks);
    // Each row runs twice with a fresh window, once answering Ok and once Cancel.
    for (PromptAnswer answer : {PromptAnswer::Ok, PromptAnswer::Cancel}) {
        auto f = connectedWindow(WindowOptions().withModel(*model).withFirmware(uint16_t(version)));
        QVERIFY(f);
        f->platform.fixedAnswer = answer;
        QVERIFY(f->window->Dispatch(WindowMessage::Open, kTagOpen));
        QVERIFY(f->window->isVisible());
        QCOMPARE(int(f->platform.fixedAsked.size()), asks ? 1 : 0);
        if (!asks) {
            QVERIFY(f->platform.started.empty());
            // An exit code of -1 means the program was not ended.
            QCOMPARE(f->platform.exitCode, -1);
            continue;
        }
        QCOMPARE(f->platform.fixedAsked[0], std::string("Version update: The current version is too low!"));
        if (answer == PromptAnswer::Ok) {
            QCOMPARE(f->platform.started.size(), size_t(1));
            QCOMPARE(f->platform.started[0].program, UpdateProgramPath(f->context.paths.helpDir));
            QVERIFY(QString::fromStdString(f->platform.started[0].program).endsWith(
                QString::fromUtf8("RM58TJ-V0102-20210331")));
            QCOMPARE(f->platform.started[0].arguments, std::vector<std::string>{"In the upgrade"});
            QCOMPARE(f->platform.started[0].workingDir, f->context.paths.helpDir);
            QCOMPARE(f->platform.exitCode, -1);
        } else {
            QVERIFY(f->platform.started.empty());
            // Cancel starts nothing and ends the program with code 0.
            QCOMPARE(f->platform.exitCode, 0);
        }
    }
}

// Creates the QApplication that the widgets need and runs every private slot in order.
QTEST_MAIN(TestMainCommands)
#include "tst_main_commands.moc"
