// The key-assignment editor: opening on the tab of the record, capturing a key from key events
// as X11 and Wayland deliver them, Clear, Apply and OK, macro-only mode, placement beside the key,
// kept codes and keys the keyboard cannot store. Screenshots of the tabs go to the build folder.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include "editor_test_host.h"
#include "ui/editors/composite_dlg.h"
#include "ui/editors/composite_osk.h"
#include "ui/editors/composite_place.h"
#include "ui/editors/macro_tab.h"

namespace tarnel::testing {
namespace {

// The control ids of the A, Win and G1 buttons that TestMainWindow places; any other id opens the
// editor with no button, because KeyButton then returns nullptr.
constexpr int kControlA = 1058, kControlWin = 1084, kControlG1 = 1000;
// Record slot of the A key in every bank; captures of A report the same value, 0x1E, as their key
// id.
constexpr int kSlotA = 0x1E;
// Evdev codes as the window system reports them; SendKey adds 8 for the native scan code, so A
// arrives as 38 and left Win as 133.
constexpr uint32_t kEvdevA = 30, kEvdevB = 48, kEvdevLeftWin = 125, kEvdevVolumeDown = 114, kEvdevSleep = 142, kEvdevC = 46;

// Builds a record from the three fields the tests compare; the reserved bytes stay at their
// defaults unless a test sets them.
KeyAction rec(uint16_t kind, uint32_t value, uint16_t param = 0) {
    KeyAction a;
    a.kind = kind;
    a.value = value;
    a.param = param;
    return a;
}

}  // namespace

class TstComposite : public QObject {
    Q_OBJECT

private:
    // A fresh Host per test function, so records, macros, settings and the simulated keyboard
    // never carry over between tests.
    std::unique_ptr<Host> host;
    std::unique_ptr<Tarnel_DlgComposite> dlg;

    // Begin loads the skin and reads the record of `controlId`; a failure aborts the whole run
    // with the editor's own error text, since no later check could mean anything.
    Tarnel_DlgComposite& open(int controlId) {
        dlg = std::make_unique<Tarnel_DlgComposite>(host->env, host->window, &host->window.widget);
        if (!dlg->Begin(controlId)) qFatal("the editor did not open: %s", qPrintable(dlg->initError()));
        dlg->show();
        return *dlg;
    }
    QLabel* keyName() const { return static_cast<QLabel*>(dlg->control(Tarnel_DlgComposite::IdKeyName)); }
    QComboBox* list(int id) const { return static_cast<QComboBox*>(dlg->control(id)); }
    QCheckBox* check(int id) const { return static_cast<QCheckBox*>(dlg->control(id)); }
    bool applyEnabled() const { return dlg->button(Tarnel_DlgComposite::IdApply)->isEnabled(); }
    void ok() { QTest::mouseClick(dlg->button(Tarnel_DlgComposite::IdOk), Qt::LeftButton); }
    void shot(const QString& name) { QVERIFY(dlg->grab().save(ShotPath(name))); }

private slots:
    void init() {
        host = std::make_unique<Host>();
        QVERIFY(host->connected);
        host->window.widget.show();
    }
    // The dialog goes first: it is a child of the host's window widget and uses the host's env, so
    // destroying the host first would delete it under the unique_ptr.
    void cleanup() {
        dlg.reset();
        host.reset();
    }

    void opensOnTheTabOfTheRecord() {
        // Media value 5 must select entry 5 of the media list, which the language text names
        // Volume Down.
        host->setRecord(0, kSlotA, rec(KindMedia, 5));
        open(kControlA);
        QCOMPARE(dlg->editKind(), int(KindMedia));
        QVERIFY(list(Tarnel_DlgComposite::IdMediaList)->isVisible());
        QCOMPARE(list(Tarnel_DlgComposite::IdMediaList)->currentIndex(), 5);
        QCOMPARE(list(Tarnel_DlgComposite::IdMediaList)->currentText(), QStringLiteral("Volume Down"));
        QVERIFY(!keyName()->isVisible());
        QVERIFY(dlg->button(Tarnel_DlgComposite::IdMediaTab)->toggledOn());
        shot(QStringLiteral("composite_media_tab.png"));
        // OK with nothing changed writes the same record back.
        ok();
        QCOMPARE(host->record(0, kSlotA), rec(KindMedia, 5));

        // The second opening replaces the first dialog; the function kind must bring up its own
        // list at the stored index.
        host->setRecord(0, kSlotA, rec(KindFunction, 3));
        open(kControlA);
        QVERIFY(list(Tarnel_DlgComposite::IdFunctionList)->isVisible());
        QCOMPARE(list(Tarnel_DlgComposite::IdFunctionList)->currentIndex(), 3);
        shot(QStringLiteral("composite_function_tab.png"));
    }

    // The wheel opens on the single-key tab with an empty name, the mouse choice on and its entry
    // shown; OK without changes keeps it.
    void wheelAssignmentKeepsItsMouseChoice() {
        // Key value 0x161 is the wheel-up mouse entry, which is index 3 of the mouse list.
        host->setRecord(0, kSlotA, rec(KindKey, 0x161));
        open(kControlA);
        QCOMPARE(dlg->editKind(), int(KindKey));
        QVERIFY(keyName()->isVisible());
        QVERIFY(keyName()->text().isEmpty());
        QVERIFY(check(Tarnel_DlgComposite::IdMouseChoice)->isChecked());
        QVERIFY(!check(Tarnel_DlgComposite::IdKeyboardChoice)->isChecked());
        QCOMPARE(list(Tarnel_DlgComposite::IdMouseList)->currentIndex(), 3);  // wheel up
        QVERIFY(list(Tarnel_DlgComposite::IdMouseList)->isEnabled());
        shot(QStringLiteral("composite_key_tab_mouse.png"));
        ok();
        QCOMPARE(host->record(0, kSlotA), rec(KindKey, 0x161));
        // The next opening starts the lists at their first entries again.
        open(1059);
        QCOMPARE(list(Tarnel_DlgComposite::IdMouseList)->currentIndex(), 0);
        QVERIFY(check(Tarnel_DlgComposite::IdKeyboardChoice)->isChecked());
    }

    void capturesKeysFromTheKeyboard() {
        open(kControlWin);
        QWidget* target = dlg.get();
        // Left Win: swallowed before the desktop sees it, captured as 0x15B.
        QVERIFY(SendKey(target, QEvent::KeyPress, kEvdevLeftWin));
        QVERIFY(SendKey(target, QEvent::KeyRelease, kEvdevLeftWin));
        QCOMPARE(dlg->capturedKey(), uint16_t(0x15B));
        QCOMPARE(keyName()->text(), QStringLiteral("Win"));
        QVERIFY(applyEnabled());

        // A held key is captured once: its repeats are swallowed and capture nothing.
        QVERIFY(SendKey(target, QEvent::KeyPress, kEvdevA));
        // A plain press is enough to capture; the release is not needed.
        QCOMPARE(dlg->capturedKey(), uint16_t(0x1E));
        dlg->ClearAssignment();
        QVERIFY(keyName()->text().isEmpty());
        // Auto-repeated presses after the clear must be swallowed without capturing again, so the
        // name stays empty and the kind stays default.
        for (int i = 0; i < 3; ++i) QVERIFY(SendKey(target, QEvent::KeyPress, kEvdevA, /*autoRepeat=*/true));
        QVERIFY(SendKey(target, QEvent::KeyRelease, kEvdevA));
        QVERIFY(keyName()->text().isEmpty());
        QCOMPARE(dlg->editKind(), int(KindDefault));

        // A media key is passed on: the editor neither takes it nor changes.
        QSignalSpy handled(dlg.get(), &Tarnel_DlgComposite::keyHandled);
        // The return values are not checked here; the unchanged signal count and key name show the
        // editor ignored the media key.
        SendKey(target, QEvent::KeyPress, kEvdevVolumeDown);
        SendKey(target, QEvent::KeyRelease, kEvdevVolumeDown);
        QCOMPARE(handled.count(), 0);
        QVERIFY(keyName()->text().isEmpty());

        // B is captured and written by OK.
        TapKey(target, kEvdevB);
        shot(QStringLiteral("composite_key_tab.png"));
        ok();
        // B is written into Win's record, found through Win's key id, not A's slot; OK also flags
        // the window as needing Apply, refreshes the key buttons and unmarks the edited key.
        QCOMPARE(host->record(0, SlotOfKey(0x15B)), rec(KindKey, 0x30));
        QVERIFY(host->window.pending);
        QVERIFY(host->window.refreshes > 0);
        QVERIFY(!host->window.buttons[kControlWin]->marked());
    }

    void theEditedKeyItselfResetsIt() {
        host->setRecord(0, kSlotA, rec(KindKey, 0x30));
        open(kControlA);
        // B is stored as key id 0x30, and the editor shows its name.
        QCOMPARE(keyName()->text(), QStringLiteral("B"));
        TapKey(dlg.get(), kEvdevA);
        ok();
        // Capturing the key being edited yields an all-default record, i.e. the key's factory
        // function.
        QCOMPARE(host->record(0, kSlotA), KeyAction{});
    }

    void keysTheKeyboardCannotStoreAreRefused() {
        open(kControlA);
        // Sleep is swallowed yet stored as nothing: the captured id stays 0 and Apply stays
        // disabled.
        QVERIFY(SendKey(dlg.get(), QEvent::KeyPress, kEvdevSleep));
        QCOMPARE(dlg->capturedKey(), uint16_t(0));
        QVERIFY(!applyEnabled());
        const QString hint = static_cast<QLabel*>(dlg->control(Tarnel_DlgComposite::IdHeading))->text();
        QVERIFY2(hint.contains(QStringLiteral("Sleep")), qPrintable(hint));
        shot(QStringLiteral("composite_refused_key.png"));
        TapKey(dlg.get(), kEvdevB);  // the next key is taken and the heading is itself again
        QCOMPARE(dlg->capturedKey(), uint16_t(0x30));
        QVERIFY(!static_cast<QLabel*>(dlg->control(Tarnel_DlgComposite::IdHeading))->text().contains("Sleep"));
    }

    // Clearing a record that is already default counts as no change, so Apply stays off and OK
    // writes the default record.
    void clearOnAKeyWithoutAssignmentChangesNothing() {
        open(kControlA);
        dlg->ClearAssignment();
        QCOMPARE(dlg->editKind(), int(KindDefault));
        QVERIFY(!applyEnabled());
        ok();
        QCOMPARE(host->record(0, kSlotA), KeyAction{});
    }

    void applyKeepsTheReservedBytes() {
        KeyAction a = rec(KindKey, 0x30);
        // Arbitrary reserved bytes; the editor must carry them through an edit untouched.
        a.reserved = {1, 2, 3, 4, 5, 6, 7, 8};
        host->setRecord(0, kSlotA, a);
        open(kControlA);
        TapKey(dlg.get(), kEvdevC);
        // Apply writes immediately and turns its button off again; only the value changes, from
        // 0x30 (B) to 0x2E (C).
        dlg->ApplyChanges();
        QVERIFY(!applyEnabled());
        a.value = 0x2E;
        QCOMPARE(host->record(0, kSlotA), a);
        QVERIFY(dlg->isVisible());  // Apply leaves the editor open
    }

    void keptCodeIsShownAndKeptUntilTheKeyIsAssigned() {
        KeyAction kept;
        // A raw code the editor cannot map to a key; it shows as hex bytes and must survive OK
        // unchanged.
        KeepCode(kept, {0x02, 0x02, 0x81});
        host->setRecord(0, kSlotA, kept);
        open(kControlA);
        QCOMPARE(keyName()->text(), QStringLiteral("Unknown code 02 02 81"));
        ok();
        QCOMPARE(host->record(0, kSlotA), kept);

        // Capturing a key on the next opening replaces the kept code with an ordinary key record.
        open(kControlA);
        TapKey(dlg.get(), kEvdevB);
        ok();
        QCOMPARE(host->record(0, kSlotA), rec(KindKey, 0x30));
    }

    void otherKindsAreKeptWhenNothingIsChosen() {
        // A record of a kind the editor has no tab for, and a program-run record with its string,
        // must both come back unchanged after OK when nothing was chosen.
        host->setRecord(0, kSlotA, rec(Kind29, 7));
        host->setRecord(0, 0x1F, rec(KindRunProgram, 0));
        host->context.profileImage.actionStrings.set(RecordOf(0, 0x1F), u"/usr/bin/true");
        open(kControlA);
        ok();
        QCOMPARE(host->record(0, kSlotA), rec(Kind29, 7));
        open(1059);  // S
        ok();
        QCOMPARE(host->context.profileImage.actionStrings.text(RecordOf(0, 0x1F)), std::u16string_view(u"/usr/bin/true"));
    }

    void macroOnlyModeOpensCentredOnTheMacroTab() {
        // The macro button's pseudo control edits the G9 slot with only the macro tab usable; tab
        // buttons other than macro, and Clear, are disabled.
        open(Tarnel_DlgComposite::kMacroOnlyControl);
        QVERIFY(dlg->macroOnly());
        QCOMPARE(dlg->editKind(), int(KindMacro));
        QCOMPARE(dlg->editSlot(), Tarnel_DlgComposite::kG9Slot);
        for (int id : {Tarnel_DlgComposite::IdKeyTab, Tarnel_DlgComposite::IdMediaTab, Tarnel_DlgComposite::IdFunctionTab,
                       Tarnel_DlgComposite::IdClear})
            QVERIFY(!dlg->button(id)->isEnabled());
        QVERIFY(dlg->macroTab().control(MacroTab::IdMacroList)->isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // In this mode there is no key to stand beside, so the dialog is centred on the primary
        // screen.
        QCOMPARE(dlg->pos(), CentredPosition(dlg->size(), screen));
        shot(QStringLiteral("composite_macro_only.png"));
    }

    void tabButtonsAndChoices() {
        open(kControlG1);
        // The G1 control edits slot 256.
        QCOMPARE(dlg->editSlot(), 256);
        dlg->ShowTabButton(Tarnel_DlgComposite::IdMacroTab);
        QCOMPARE(dlg->editKind(), int(KindMacro));
        // Switching to the macro tab stops key capture; going back to the key tab starts it again.
        QVERIFY(!dlg->capturing());
        shot(QStringLiteral("composite_macro_tab_empty.png"));
        dlg->ShowTabButton(Tarnel_DlgComposite::IdKeyTab);
        QCOMPARE(dlg->editKind(), int(KindKey));
        QVERIFY(dlg->capturing());
        // Choosing entry 1 of the mouse list with no macro selected; the expected record below
        // shows the value and param this combination writes.
        dlg->ChooseMouse();
        list(Tarnel_DlgComposite::IdMouseList)->setCurrentIndex(1);
        ok();
        // The macro kind with no macro records the factory function; the mouse choice writes its
        // entry, and a G key keeps its fixed code.
        QCOMPARE(host->record(0, 256), rec(KindKey, 0x172, 0x0301));
    }

    void placement_data() {
        QTest::addColumn<QRect>("key");
        QTest::addColumn<QPoint>("at");
        const QRect screen(0, 0, 1920, 1080);
        Q_UNUSED(screen);
        // Traced with a 720x560 editor on 1920x1080: the key's bottom-right corner (140,140)
        // leaves room right and below, so the editor sits there.
        QTest::newRow("below right") << QRect(100, 100, 40, 40) << QPoint(140, 140);
        // The key's bottom is 940 and 940+560 passes 1080, so the editor goes above the key:
        // 900-560 = 340.
        QTest::newRow("above right") << QRect(100, 900, 40, 40) << QPoint(140, 340);
        // 1540+720 passes 1920, so the editor ends at the key's left edge: 1500-720 = 780.
        QTest::newRow("below left") << QRect(1500, 100, 40, 40) << QPoint(780, 140);
        QTest::newRow("above left") << QRect(1500, 900, 40, 40) << QPoint(780, 340);
        // 640+720 = 1360 and 440+560 = 1000 both fit, so the below-right corner is used.
        QTest::newRow("nowhere: below right") << QRect(600, 400, 40, 40) << QPoint(640, 440);
    }
    void placement() {
        QFETCH(QRect, key);
        QFETCH(QPoint, at);
        QCOMPARE(PositionBesideKey(key, QSize(720, 560), QRect(0, 0, 1920, 1080)), at);
    }

    void editorNextToItsKey() {
        host->setRecord(0, kSlotA, rec(KindKey, 0x30));
        open(kControlA);
        // The edited key's button is marked while its editor is open.
        CPngButton* key = host->window.buttons[kControlA];
        QVERIFY(key->marked());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // PositionBesideKey works in screen coordinates, so the button's rect is mapped to global
        // before comparing.
        const QRect keyRect(key->mapToGlobal(QPoint(0, 0)), key->size());
        QCOMPARE(dlg->pos(), PositionBesideKey(keyRect, dlg->size(), screen));
        QVERIFY(ScreenShot({&host->window.widget, dlg.get()}).save(ShotPath(QStringLiteral("composite_next_to_key.png"))));
    }

    // A picture the editor cannot load keeps it from opening, and the error names the file.
    void missingPictureIsNamed() {
        QTemporaryDir skins;
        const QDir from(QStringLiteral(TARNEL_SKIN_DIR));
        // Every skin file is copied except the one picture, so the editor finds its ini but fails
        // on that file alone.
        for (const QString& name : from.entryList(QDir::Files))
            if (name != QLatin1String("macro2_down.jpg")) QVERIFY(QFile::copy(from.filePath(name), QDir(skins.path()).filePath(name)));
        host->context.paths.compositeSkinIni = QDir(skins.path()).filePath(QStringLiteral("Composite.ini")).toStdString();
        host->context.paths.compositeSkinDir = skins.path().toStdString();
        // A local editor, not `dlg`, so cleanup has nothing of this test to destroy.
        Tarnel_DlgComposite editor(host->env, host->window, &host->window.widget);
        QVERIFY(!editor.Begin(kControlA));
        QVERIFY2(editor.initError().contains(QStringLiteral("macro2_down.jpg")), qPrintable(editor.initError()));
        QVERIFY(!editor.isOpen());
        // A failed Begin must leave the key button unmarked.
        QVERIFY(!host->window.buttons[kControlA]->marked());
    }

    // Without an on-screen keyboard program the button is disabled and says why.
    void onScreenKeyboardButtonWithoutProgram() {
        QTemporaryDir empty;
        const QByteArray path = qgetenv("PATH");
        // PATH points at an empty folder only around open; the test relies on the program search
        // happening while the editor opens, and restores PATH before checking.
        qputenv("PATH", empty.path().toLocal8Bit());
        open(kControlA);
        qputenv("PATH", path);
        CPngButton* osk = dlg->button(Tarnel_DlgComposite::IdOsk);
        QVERIFY(!osk->isEnabled());
        QCOMPARE(osk->toolTip(), QStringLiteral("No on-screen keyboard is installed (for example Onboard)."));
        QCOMPARE(osk->accessibleName(), QStringLiteral("On-screen keyboard"));
    }

    void onScreenKeyboard() {
        QTemporaryDir dir;
        const QString bin = QDir(dir.path()).filePath(QStringLiteral("bin"));
        const QString proc = QDir(dir.path()).filePath(QStringLiteral("proc"));
        QDir().mkpath(bin);
        QDir().mkpath(proc + QStringLiteral("/42"));
        QStringList started;
        // Records programs instead of launching them; returning true reports a successful start.
        auto starter = [&started](const QString& program) {
            started << program;
            return true;
        };
        // The search uses the given folders and reads processes from the fake proc folder, where
        // process 42 has no comm file yet.
        OnScreenKeyboard none({bin}, proc, starter);
        QVERIFY(none.Installed().isEmpty());
        QVERIFY(!none.Start());

        QFile program(QDir(bin).filePath(QStringLiteral("onboard")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        // An empty file counts as installed once it has owner read and execute permission.
        program.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        OnScreenKeyboard osk({bin}, proc, starter);
        QCOMPARE(osk.Installed(), program.fileName());
        QVERIFY(osk.Start());
        QCOMPARE(started, QStringList{program.fileName()});

        QFile comm(proc + QStringLiteral("/42/comm"));
        QVERIFY(comm.open(QIODevice::WriteOnly));
        // A comm file naming the program makes process 42 count as a running instance.
        comm.write("onboard\n");
        comm.close();
        QVERIFY(osk.Running());
        QVERIFY(osk.Start());
        QCOMPARE(started.size(), 1);  // one runs already: nothing more is started
    }
};

}  // namespace tarnel::testing

// Creates the application object and runs every private slot, with init and cleanup around each;
// the moc include supplies the Q_OBJECT code of this .cpp.
QTEST_MAIN(tarnel::testing::TstComposite)
#include "tst_composite.moc"
