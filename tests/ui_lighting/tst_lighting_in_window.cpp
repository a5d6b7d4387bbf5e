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

QTEST_MAIN(TestLightingInWindow)
#include "tst_lighting_in_window.moc"
