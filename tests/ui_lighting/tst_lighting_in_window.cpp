// The lighting panel inside the program's main window: placed among the window's controls,
// the preview painting the window's key buttons while it is shown and stopping when hidden,
// and a key clicked in the user colour mode painted through the window.
#include <QComboBox>
#include <QScreen>
#include <QtTest>

#include "../ui_main/main_window_fixture.h"
#include "model/key_table.h"
#include "model/lighting_control.h"
#include "ui/main/lighting_panel.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/lighting_panel_preview.h"
#include "ui/skin/png_button.h"
#include "ui/skin/skin_color_btn.h"
#include "ui/skin/skin_colour.h"

using namespace tarnel;
using namespace tarnel::testing;

class TestLightingInWindow : public QObject {
    Q_OBJECT
private slots:
    void previewAndPaintingInTheMainWindow();
    void keysOnTheScreenLookAsTheirButtons();
};

void TestLightingInWindow::previewAndPaintingInTheMainWindow() {
    MainWindowFixture f;
    QVERIFY(f.start());
    QVERIFY(f.waitConnected());
    f.window->show();
    auto& panel = static_cast<LightingPanel&>(f.window->lightingPanel());
    QCOMPARE(panel.control(IdEffectList)->parentWidget(), f.window.get());
    panel.ToggleLightingView();
    QVERIFY(panel.lightingView());
    auto* list = static_cast<QComboBox*>(panel.control(IdEffectList));
    list->setCurrentIndex(list->findData(1));
    if (!f.window->lightingControl().fields().multicolor) panel.OnMulticolor(ColorGroup::B);
    QTRY_VERIFY_WITH_TIMEOUT(panel.preview().steps() >= 4, 5000);
    QVERIFY(panel.preview().paintedKeys() >= int(keyButtons().size()));  // the wave handed to the window
    QVERIFY(f.window->keyboardView().overlayColour(1022).has_value());   // and shown on its buttons
    // What reaches the screen (the window's backing store) is the last frame: the bar along the
    // foot of each key in its colour, the G keys' and Fn's included.
    panel.SetWindowVisible(false);  // the preview stops; the last frame's update is drawn
    QTest::qWait(100);
    const QImage screen = f.window->screen()->grabWindow(f.window->winId()).toImage();
    for (int control : {1022, int(kFnControl), int(kGKeyControls[0])}) {
        const CPngButton* key = f.window->keyboardView().KeyButton(control);
        const QPoint bar = key->mapTo(f.window.get(), QPoint(key->width() / 2, key->height() - 6));
        const auto colour = f.window->keyboardView().overlayColour(control);
        QVERIFY(colour.has_value());
        QCOMPARE(screen.pixelColor(bar).rgb(), ToQColor(*colour).rgb());
    }
    // The whole keyboard area on the screen is what the window draws when asked for it at once
    // (the arrows, the lock lights and every key in the last frame's colour).
    QRect area;
    for (int control : f.window->keyboardView().keyControls()) area |= f.window->keyboardView().KeyButton(control)->geometry();
    area.adjust(-40, -40, 40, 40);
    QCOMPARE(screen.convertToFormat(QImage::Format_RGB32).copy(area),
             f.window->grab(area).toImage().convertToFormat(QImage::Format_RGB32));
    panel.SetWindowVisible(true);
    f.shot(QStringLiteral("window_lighting_effect_1.png"));

    f.window->hide();
    QVERIFY(!panel.preview().running());
    f.window->show();
    QVERIFY(panel.preview().running());

    // The user colour mode: a click on a key through the window paints it on the keyboard.
    list->setCurrentIndex(list->findData(20));
    auto* paint = static_cast<CSkinColorBtn*>(panel.control(IdPaintColor));
    paint->OpenPalette();
    paint->palette()->chooseColour(MakeColor(0, 0, 200));
    f.mark();
    f.window->OnKeyClicked(1022);  // Esc
    const auto frames = f.sinceMark();
    QCOMPARE(MainWindowFixture::countCommand(frames, 17), 1);
    const auto table = f.keyboard.area(sim::SimArea::KeyColors);
    const size_t esc = size_t(ledIndexOfControl(1022)) * 3;
    QCOMPARE(std::vector<uint8_t>(table.begin() + long(esc), table.begin() + long(esc) + 3), (std::vector<uint8_t>{0, 0, 200}));
    // ... and the window's own Esc button shows the colour the keyboard now holds.
    QCOMPARE(f.window->keyboardView().overlayColour(1022), std::optional<std::uint32_t>(MakeColor(0, 0, 200)));
    f.shot(QStringLiteral("window_lighting_effect_20.png"));
}

// The window draws its keys in one paint; each key on the screen (the window's backing store)
// must still be exactly what the button itself draws, in every state and after every change:
// overlay colour, assignment dot, pressed, hovered, disabled (D1), a lock light.
void TestLightingInWindow::keysOnTheScreenLookAsTheirButtons() {
    MainWindowFixture f;
    QVERIFY(f.start());
    QVERIFY(f.waitConnected());
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    KeyboardView& keys = f.window->keyboardView();
    auto same = [&](int control) {
        QTest::qWait(50);  // the updates are drawn
        const QImage screen = f.window->screen()->grabWindow(f.window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        CPngButton* key = keys.Button(control);
        const QImage own = key->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return screen.copy(QRect(key->mapTo(f.window.get(), QPoint(0, 0)), key->size())) == own;
    };
    CPngButton* esc = keys.KeyButton(1022);
    CPngButton* g1 = keys.KeyButton(kGKeyControls[0]);
    struct Step {
        const char* what;
        int control;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"normal", 1022, [] {}},
        {"overlay colour", 1022, [&] { f.window->ShowKeyColor(1022, MakeColor(200, 30, 10)); }},
        {"assigned", 1022, [&] { keys.SetAssignment(1022, true, QStringLiteral("macro")); }},
        {"pressed", 1022, [&] { QTest::mousePress(esc, Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"released away from it (no click)", 1022, [&] { QTest::mouseRelease(esc, Qt::LeftButton, {}, QPoint(-20, -20)); }},
        {"hovered", int(kGKeyControls[0]), [&] { QTest::mouseMove(g1, QPoint(5, 5)); }},
        {"selected", int(kFnControl), [&] { keys.SetSelected(kFnControl, true); }},
        {"disabled D1", kFirstDControl, [] {}},
        {"lock light", kLockControls[0], [] {}},
    };
    for (const Step& step : steps) {
        step.change();
        QVERIFY2(same(step.control), step.what);
    }
    // The steps changed what the keys show (the comparison is not of two unchanged faces).
    QVERIFY(keys.overlayColour(1022).has_value());
    QVERIFY(g1->hovering());
}

QTEST_MAIN(TestLightingInWindow)
#include "tst_lighting_in_window.moc"
