// The Magic-FN dialog against the simulated keyboard: the choice shown at opening, the write of
// each click (checked in the keyboard's frame log and memory), OK and Cancel only closing, the
// texts and fonts, a write the keyboard does not take, closing from outside and a skin picture
// that cannot be loaded.
#include <QtTest>

#include "model/magic_fn.h"
#include "profile_test_host.h"
#include "ui/editors/magic_fn_dlg.h"
#include "ui/skin/color_static.h"
#include "ui/skin/png_button.h"

using namespace tarnel;
using namespace tarnel::testing;

namespace {

using Dlg = CTarnel_DlgUpdate;

// Sends a real left click through Qt's event system to the dialog's control, so the dialog's own
// click handler runs, with its write to the keyboard.
void click(Dlg& dialog, int id) {
    QTest::mouseClick(dialog.control(id), Qt::LeftButton);
}

// The keyboard holds `choice` for `profile`, and the tool has read its lighting as at connection.
void keyboardChoice(Host& host, int profile, uint8_t choice) {
    // The choice byte of each profile sits at profile × 42 + OffMagicFn in the keyboard's settings
    // memory; the tests expect 24, 66 and 108 for profiles 0, 1 and 2.
    const uint8_t byte[1] = {choice};
    host.keyboard.setArea(sim::SimArea::Settings, size_t(profile * 42 + OffMagicFn), byte);
    // Sets the profile the tool edits before the read, so the lighting state is read for this
    // profile and the dialog opens on it.
    host.context.link.currentProfile = profile;
    // The read must succeed (1); otherwise the dialog would open on a stale choice and the later
    // checks would test nothing.
    QCOMPARE(host.lighting.ReadLightingState(), 1);
    // Clears the log of the read's frames, so requests() later holds only what the dialog sent.
    host.keyboard.clearLog();
}

uint8_t keyboardByte(const Host& host, int address) {
    return host.keyboard.area(sim::SimArea::Settings)[size_t(address)];
}

// The frames of one write of `choice` at `address`: command 1, command 6 of one byte, command 2.
void expectWrites(const Host& host, int address, uint8_t choice, int times) {
    // The count is exact: any extra frame, such as a write on OK or Cancel, makes the check fail.
    const std::vector<sim::Frame> frames = host.keyboard.requests();
    QCOMPARE(int(frames.size()), 3 * times);
    for (int i = 0; i < times; ++i) {
        QCOMPARE(int(frames[3 * i][3]), int(CmdCodeBegin));
        const sim::Frame& write = frames[3 * i + 1];
        QCOMPARE(int(write[3]), int(CmdCodeWriteSettings));
        QCOMPARE(int(write[4]), 1);
        // << binds tighter than |, so this is a little-endian 16-bit address; for 108, byte 5 is
        // 108 and byte 6 is 0.
        QCOMPARE(write[5] | write[6] << 8, address);
        QCOMPARE(write[8], choice);
        QCOMPARE(int(frames[3 * i + 2][3]), int(CmdCodeEnd));
    }
}

}  // namespace

// Each slot builds its own Host, so every test starts with a fresh simulated keyboard, settings
// and prompter.
class MagicFnTest : public QObject {
    Q_OBJECT

private slots:
    // Each click writes at once, even the same choice again.
    void fn2TwiceWritesOneTwice() {
        Host host;
        // Byte 0 means FN1, so the second click below sets a choice that differs from the
        // keyboard's.
        keyboardChoice(host, 0, 0);
        Dlg& dialog = host.dialogs().magicFn();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenMagicFn(); },
                        [&] {
                            QCOMPARE(dialog.shownChoice(), kMagicFn1);
                            click(dialog, Dlg::IdFn2Pic);
                            click(dialog, Dlg::IdFn2Pic);
                            QCOMPARE(dialog.shownChoice(), kMagicFn2);
                            QVERIFY(dialog.grab().save(ShotPath("magic_fn.png")));
                            // OK only closes the dialog: the exact six frames checked below are
                            // two begin/write/end triples, one for each click.
                            click(dialog, Dlg::IdOk);
                        });
        QVERIFY(!dialog.isVisible());
        // Both clicks write, even though the second repeats the shown choice.
        expectWrites(host, 24, 1, 2);
        QCOMPARE(keyboardByte(host, 24), uint8_t(1));
        // The lighting model's cached copy follows the write, not only the keyboard's memory.
        QCOMPARE(host.lighting.fields().magicFnChoice, 1);
        QVERIFY(host.prompter.asked.empty());
    }

    void opensWithTheKeyboardsChoiceAndCancelChangesNothing_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("shown");
        QTest::newRow("FN1") << 0 << int(kMagicFn1);
        QTest::newRow("FN2") << 1 << int(kMagicFn2);
        // A byte that is neither 0 nor 1 opens with no choice shown (-1).
        QTest::newRow("a byte of neither") << 7 << -1;
    }
    void opensWithTheKeyboardsChoiceAndCancelChangesNothing() {
        QFETCH(int, choice);
        QFETCH(int, shown);
        Host host;
        keyboardChoice(host, 0, uint8_t(choice));
        const std::vector<uint8_t> before = host.keyboard.area(sim::SimArea::Settings);
        Dlg& dialog = host.dialogs().magicFn();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenMagicFn(); },
                        [&] {
                            QCOMPARE(dialog.shownChoice(), shown);
                            auto* fn1 = static_cast<SelectionPicture*>(dialog.control(Dlg::IdFn1Pic));
                            auto* fn2 = static_cast<SelectionPicture*>(dialog.control(Dlg::IdFn2Pic));
                            // With a choice, one picture shows as selected and the other does not;
                            // with no choice, both show the same picture.
                            QCOMPARE(fn1->shownPicture() != fn2->shownPicture(), shown != -1);
                            if (shown == kMagicFn2) QVERIFY(dialog.grab().save(ShotPath("magic_fn_fn2.png")));
                            click(dialog, Dlg::IdCancel);
                        });
        QVERIFY(!dialog.isVisible());
        // Opening and Cancel send no frame, and the whole settings area is byte for byte as
        // before.
        QVERIFY(host.keyboard.requests().empty());
        QCOMPARE(host.keyboard.area(sim::SimArea::Settings), before);
    }

    // The profile being edited decides the address: profile 2's byte is at 2 x 42 + 24.
    void profile2Fn1WritesZeroAt108() {
        Host host;
        // Profile 2 holds FN2 (1), so clicking FN1 writes 0 at 2 × 42 + 24 = 108.
        keyboardChoice(host, 2, 1);
        Dlg& dialog = host.dialogs().magicFn();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenMagicFn(); },
                        [&] {
                            QCOMPARE(dialog.shownChoice(), kMagicFn2);
                            click(dialog, Dlg::IdFn1Pic);
                            // reject() after the click does not undo the write that was already
                            // sent.
                            dialog.reject();
                        });
        expectWrites(host, 108, 0, 1);
        QCOMPARE(keyboardByte(host, 108), uint8_t(0));
        // Profile 0's byte at 24 still holds its initial 0: only the edited profile's byte is
        // written.
        QCOMPARE(keyboardByte(host, 24), uint8_t(0));
    }

    // A write the keyboard does not take: the picture shows the keyboard's own choice again and
    // the user is told.
    void aRefusedWriteShowsTheKeyboardsChoice_data() {
        // The fault column holds a sim::FaultKind; the unplugged row uses -1 instead, since it
        // unplugs rather than injects a fault.
        QTest::addColumn<int>("fault");  // -1: unplugged
        QTest::newRow("status 0xFF on the write") << int(sim::FaultKind::StatusFF);
        QTest::newRow("status 0xFE on the write") << int(sim::FaultKind::StatusFE);
        QTest::newRow("unplugged") << -1;
    }
    void aRefusedWriteShowsTheKeyboardsChoice() {
        QFETCH(int, fault);
        Host host;
        keyboardChoice(host, 1, 0);
        Dlg& dialog = host.dialogs().magicFn();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenMagicFn(); },
                        [&] {
                            // The fault is set while the dialog is open, so the read at opening
                            // still succeeds and only the click's write fails.
                            if (fault < 0)
                                host.keyboard.unplug();
                            else
                                host.keyboard.injectFault(2, sim::FaultKind(fault));
                            click(dialog, Dlg::IdFn2Pic);
                            // After the refusal the dialog shows FN1 again, the choice still held
                            // by the keyboard.
                            QCOMPARE(dialog.shownChoice(), kMagicFn1);
                            dialog.reject();
                        });
        // Exactly one message is shown, with the key for a failed write.
        QCOMPARE(host.prompter.asked, std::vector<std::string>{kMagicWriteFailedKey});
        // Profile 1's byte at 42 + 24 = 66 keeps 0, and so does the lighting cache.
        QCOMPARE(keyboardByte(host, 42 + 24), uint8_t(0));
        QCOMPARE(host.lighting.fields().magicFnChoice, 0);
    }

    void textsAndFontsFromTheLanguageFile() {
        Host host;
        Dlg& dialog = host.dialogs().magicFn();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenMagicFn(); },
                        [&] {
                            const auto* title = static_cast<ColorStatic*>(dialog.control(Dlg::IdTitle));
                            const auto* fn1 = static_cast<ColorStatic*>(dialog.control(Dlg::IdFn1Text));
                            const auto* fn2 = static_cast<ColorStatic*>(dialog.control(Dlg::IdFn2Text));
                            // Each label is compared with the language file's text for its key, so
                            // a wrong key or a hard-coded caption fails here.
                            QCOMPARE(title->text(), QString::fromStdString(host.lang.Text("MAGIC_TITLE", 0)));
                            QCOMPARE(fn1->text(), QString::fromStdString(host.lang.Text("MAGIC_FN1", 0)));
                            QCOMPARE(fn2->text(), QString::fromStdString(host.lang.Text("MAGIC_FN2", 0)));
                            // The FN1 label must not read "#Error".
                            QVERIFY(fn1->text() != "#Error");
                            for (const ColorStatic* label : {title, fn1, fn2}) {
                                QVERIFY(label->isVisible());
                                QCOMPARE(label->font().pointSizeF(), 10.8);
                                QCOMPARE(label->font().family(), QStringLiteral("Arial Unicode MS"));
                            }
                            for (int id : {int(Dlg::IdOk), int(Dlg::IdCancel)}) {
                                const auto* button = static_cast<CPngButton*>(dialog.control(id));
                                QVERIFY(button->isEnabled());
                                QVERIFY(button->captionOn());
                                QCOMPARE(button->pointSize(), 9);
                                QCOMPARE(button->textFormat(), 0x25);
                            }
                            QCOMPARE(static_cast<CPngButton*>(dialog.control(Dlg::IdOk))->text(),
                                     QString::fromStdString(host.lang.Text("MAGIC_OK", 0)));
                            // The FN1 picture's accessible name is its label's text.
                            QCOMPARE(dialog.control(Dlg::IdFn1Pic)->accessibleName(), fn1->text());
                            dialog.reject();
                        });
    }

    // Unplugging (0x4753) and shutdown close the dialog; a choice written before stays.
    void closeAllClosesIt() {
        Host host;
        keyboardChoice(host, 0, 0);
        Dlg& dialog = host.dialogs().magicFn();
        Host::whileOpen(dialog, [&] { host.dialogs().OpenMagicFn(); },
                        [&] {
                            click(dialog, Dlg::IdFn2Pic);
                            // CloseAll is called while the dialog is still running modally;
                            // whileOpen then finds it hidden and does not reject it again.
                            host.dialogs().CloseAll();
                        });
        QVERIFY(!dialog.isVisible());
        // The FN2 write sent before CloseAll stays in the keyboard as 1.
        QCOMPARE(keyboardByte(host, 24), uint8_t(1));
    }

    void aMissingPictureIsReportedByName_data() {
        QTest::addColumn<QString>("missing");
        QTest::newRow("face") << "FN_disable.jpg";
        QTest::newRow("selection") << "sjsdown.bmp";
        QTest::newRow("background") << "magicfn_back.jpg";
    }
    void aMissingPictureIsReportedByName() {
        QFETCH(QString, missing);
        QTemporaryDir dir;
        // The skin is a copy of the build's skin without the picture named in this row.
        Host host(SpoiltSkin(dir, missing));
        host.dialogs().OpenMagicFn();
        // Host records the failure through its callback instead of ending the process, so the
        // checks after the open still run.
        QCOMPARE(host.skinFailures.size(), 1);
        QVERIFY2(host.skinFailures[0].contains(missing), qPrintable(host.skinFailures[0]));
        // The dialog is never shown when its skin fails to load.
        QVERIFY(!host.dialogs().magicFn().isVisible());
        // The skin failure comes before any read, so the keyboard receives no frame.
        QVERIFY(host.keyboard.requests().empty());
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs every private slot, calling
// each _data slot first for its rows.
QTEST_MAIN(MagicFnTest)
#include "tst_magic_fn.moc"
