// The profile manager and the Magic-FN dialog inside the real main window with its device
// threads: opened from their buttons, switching the keyboard's profile through the window, and
// closed by the window when the keyboard is unplugged.
#include <QApplication>
#include <QPainter>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "../ui_main/main_window_fixture.h"
#include "model/lighting_state.h"
#include "model/magic_fn.h"
#include "ui/editors/magic_fn_dlg.h"
#include "ui/editors/profile_dlg.h"
#include "ui/main/profile_bar.h"

using namespace tarnel;
using namespace tarnel::testing;

namespace {

// Clicks the window's button `controlId` and runs `inside` with the modal dialog it opened;
// the dialog is closed afterwards if `inside` left it open.
template <typename Dialog>
void withDialogOf(MainWindowFixture& f, int controlId, const std::function<void(Dialog&)>& inside) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        ran = true;
        inside(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    QTest::mouseClick(f.window->profileBar().Button(controlId), Qt::LeftButton);
    QVERIFY(ran);
}

bool connectedAndShown(MainWindowFixture& f) {
    return f.start() && f.waitConnected() && QTest::qWaitFor([&] { return f.window->isVisible(); }, 5000);
}

int keyboardActiveProfile(const MainWindowFixture& f) {
    return f.keyboard.area(sim::SimArea::Info)[kInfoActiveProfileOffset];
}

}  // namespace

class ProfilesInWindowTest : public QObject {
    Q_OBJECT

private slots:
    // OK in the manager makes the ticked profile the keyboard's and the window follows: its
    // profile buttons, the profile being edited and the profile button's name.
    void managerSwitchesTheWindowsProfile() {
        MainWindowFixture f;
        QVERIFY(connectedAndShown(f));
        withDialogOf<CTarnel_DlgProfile>(f, kProfileManagerControl, [&](CTarnel_DlgProfile& dialog) {
            QVERIFY(f.window->profileDialogs().managerOpen());
            QCOMPARE(dialog.tickedRow(), 0);
            dialog.list()->item(2, 0)->setCheckState(Qt::Checked);
            QVERIFY(f.window->profileDialogs().managerPending());
            // The window with the manager drawn where it stands over it.
            QPixmap over = f.window->grab();
            QPainter(&over).drawPixmap(dialog.geometry().topLeft() - f.window->geometry().topLeft(),
                                       dialog.grab());
            over.save(QStringLiteral(TARNEL_SHOT_DIR "/profile_manager_over_window.png"));
            dialog.grab().save(QStringLiteral(TARNEL_SHOT_DIR "/profile_manager_in_window.png"));
            QTest::mouseClick(dialog.button(CTarnel_DlgProfile::IdOk), Qt::LeftButton);
        });
        QVERIFY(!f.window->profileDialogs().managerOpen());
        QCOMPARE(keyboardActiveProfile(f), 2);
        QCOMPARE(f.window->profileBar().checkedProfile(), 2);
        QCOMPARE(f.context.link.currentProfile.load(), 2);
        QCOMPARE(f.window->profileBar().Button(kProfileManagerControl)->text(), QStringLiteral("$Profile2"));
        QVERIFY(!f.window->IsApplyPending());
    }

    // Unplugging closes an open dialog (0x4753): nothing of the manager is stored.
    void unplugClosesTheManager() {
        MainWindowFixture f;
        QVERIFY(connectedAndShown(f));
        withDialogOf<CTarnel_DlgProfile>(f, kProfileManagerControl, [&](CTarnel_DlgProfile& dialog) {
            dialog.list()->item(1, 0)->setCheckState(Qt::Checked);
            f.keyboard.unplug();
            QVERIFY(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
        });
        QVERIFY(!f.window->profileDialogs().managerOpen());
        QVERIFY(!f.settings.readText("PROFILES", "PROFILE00"));
    }

    void unplugClosesMagicFn() {
        MainWindowFixture f;
        QVERIFY(connectedAndShown(f));
        withDialogOf<CTarnel_DlgUpdate>(f, kMagicFnControl, [&](CTarnel_DlgUpdate& dialog) {
            QTest::mouseClick(dialog.control(CTarnel_DlgUpdate::IdFn2Pic), Qt::LeftButton);
            QCOMPARE(f.keyboard.area(sim::SimArea::Settings)[OffMagicFn], uint8_t(kMagicFn2));
            f.keyboard.unplug();
            QVERIFY(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
        });
    }
};

QTEST_MAIN(ProfilesInWindowTest)
#include "tst_profiles_in_window.moc"
