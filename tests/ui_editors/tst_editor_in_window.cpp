// The key-assignment editor in the program's main window, end to end against the simulated
// keyboard: a macro recorded in the editor opened from the macro button reaches the keyboard's
// macro memory and G9 after OK and the window's Apply; B given to the A key through the editor
// reaches A's position.
#include <QTableWidget>
#include <QtTest>

#include "editor_keys.h"
#include "main_window_fixture.h"
#include "model/macro_area.h"
#include "model/storable_key.h"
#include "ui/editors/composite_dlg.h"
#include "ui/editors/macro_tab.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/profile_bar.h"

namespace tarnel::testing {
namespace {

// Evdev codes of A and B; SendKey sends them with native scan code evdev+8.
constexpr uint32_t kEvdevA = 30, kEvdevB = 48;
constexpr int kControlA = 1058;

// Returns nullptr if the window cannot start or connect to the simulated keyboard, so callers fail
// on QVERIFY(f); it processes events for 50 ms before showing the window.
std::unique_ptr<MainWindowFixture> connectedWindow() {
    auto f = std::make_unique<MainWindowFixture>(WindowOptions().hidden());
    if (!f->start() || !f->waitConnected()) return nullptr;
    QTest::qWait(50);
    f->window->show();
    return f;
}

// Runs `inside` with the editor once the click that opens it has shown it modally.
void withEditor(MainWindowFixture& f, CPngButton* opener, const std::function<void(Tarnel_DlgComposite&)>& inside) {
    // The timer is queued before the click; the click opens the editor modally, and its event loop
    // runs the timer while the editor is shown.
    bool ran = false;
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* dlg = f.window->findChild<Tarnel_DlgComposite*>();
        QVERIFY(dlg && dlg->isVisible());
        ran = true;
        inside(*dlg);
        // Closing the editor ends its modal loop so the click returns; an editor left open would
        // hang the test.
        if (dlg->isVisible()) dlg->reject();
    });
    opener->click();
    // QVERIFY inside the lambda only leaves the lambda, so this catches the case where the editor
    // never appeared.
    QVERIFY(ran);
}

// The profile's key table starts at profile × stride in the simulated keyboard's key-table area
// and is keyTableSize bytes long.
std::vector<uint8_t> table(const MainWindowFixture& f, int profile) {
    const std::vector<uint8_t> all = f.keyboard.area(sim::SimArea::KeyTables);
    const auto begin = all.begin() + profile * f.keyboard.model().keyTableStride;
    return {begin, begin + f.keyboard.model().keyTableSize};
}

}  // namespace

class TstEditorInWindow : public QObject {
    Q_OBJECT
private slots:
    void macroFromTheMacroButtonReachesTheKeyboard() {
        auto f = connectedWindow();
        QVERIFY(f);
        ProfileBar& bar = f->window->profileBar();
        withEditor(*f, bar.Button(kMacroControl), [](Tarnel_DlgComposite& dlg) {
            QVERIFY(dlg.macroOnly());
            MacroTab& tab = dlg.macroTab();
            uint32_t now = 0;
            // Recording reads time from `now`, so the step times come from the values set below,
            // not the clock.
            tab.setTick([&now] { return now; });
            QTest::mouseClick(tab.button(MacroTab::IdAdd), Qt::LeftButton);
            QTest::mouseClick(tab.button(MacroTab::IdRecord), Qt::LeftButton);
            now = 100;
            SendKey(&dlg, QEvent::KeyPress, kEvdevA);
            now = 180;
            SendKey(&dlg, QEvent::KeyRelease, kEvdevA);
            QCOMPARE(tab.actions()->rowCount(), 2);
            QTest::mouseClick(dlg.button(Tarnel_DlgComposite::IdOk), Qt::LeftButton);
        });
        QVERIFY(f->window->IsApplyPending());
        f->mark();
        QTest::mouseClick(bar.Button(kApplyControl), Qt::LeftButton);
        QTRY_VERIFY(!f->window->IsApplyPending());

        MacroRecord expected;
        expected.name = u"Macro 1";
        expected.macroId = 1;
        // With delay recording off the real gap is not kept: each step but the last gets 50 ms,
        // and the last gets 0.
        expected.actions = {{50, 0x1E, MacroPress}, {0, 0x1E, MacroRelease}};
        const MacroList list{expected};
        // Builds the macro area as the app would for this one macro and compares it with the start
        // of the keyboard's macro memory.
        const std::vector<uint8_t> area = BuildMacroArea(list, MacroAreaSizes(list).full, true);
        const std::vector<uint8_t> memory = f->keyboard.area(sim::SimArea::Macros);
        QVERIFY(memory.size() >= area.size());
        QVERIFY(std::equal(area.begin(), area.end(), memory.begin()));
        // Key id 0x208 is G9; its position is looked up in the factory table, and the expected
        // code there is the one the test sets for playing the macro.
        const int g9 = positionOfKey(0x208, f->keyboard.area(sim::SimArea::FactoryKeyTable), f->keyboard.model().keyCount);
        QVERIFY(g9 >= 0);
        QCOMPARE(DeviceKeyCode::at(table(*f, 0), g9), (DeviceKeyCode{0x05, 0x01, 0x00}));
    }

    void keyAssignedThroughTheEditorReachesItsPosition() {
        auto f = connectedWindow();
        QVERIFY(f);
        CPngButton* keyA = f->window->keyboardView().KeyButton(kControlA);
        QVERIFY(keyA);
        withEditor(*f, keyA, [&](Tarnel_DlgComposite& dlg) {
            QCOMPARE(dlg.editSlot(), 0x1E);
            TapKey(&dlg, kEvdevB);
            QCOMPARE(dlg.capturedKey(), uint16_t(0x30));
            QVERIFY(ScreenShot({f->window.get(), &dlg}).save(ShotPath(QStringLiteral("editor_in_window.png"))));
            QTest::mouseClick(dlg.button(Tarnel_DlgComposite::IdOk), Qt::LeftButton);
        });
        // The button's tooltip shows the new assignment before Apply sends anything.
        QVERIFY(keyA->toolTip().contains(QStringLiteral("B")));
        QTest::mouseClick(f->window->profileBar().Button(kApplyControl), Qt::LeftButton);
        QTRY_VERIFY(!f->window->IsApplyPending());
        const int posA = positionOfKey(0x1E, f->keyboard.area(sim::SimArea::FactoryKeyTable), f->keyboard.model().keyCount);
        // After Apply the key table at A's position holds the device code of B's key id.
        QCOMPARE(DeviceKeyCode::at(table(*f, 0), posA), CodeOfKeyId(0x30));
    }
};

}  // namespace tarnel::testing

QTEST_MAIN(tarnel::testing::TstEditorInWindow)
#include "tst_editor_in_window.moc"
