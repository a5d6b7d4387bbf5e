// Screenshots of the lighting view in the stand-in main window: effects 1, 12, 17 and 20 (with
// painted keys), and preview frames of effect 1 in multicolour, the fireworks and the ripple.
// Each picture is checked for what it must show before it is saved.
#include <QComboBox>
#include <QtTest>

#include "lighting_test_host.h"
#include "ui/main/lighting_panel.h"
#include "ui/main/lighting_panel_preview.h"
#include "ui/main/lighting_panel_user.h"
#include "ui/skin/skin_color_btn.h"

using namespace tarnel;
using namespace tarnel::testing;

namespace {

LightingPanel& Panel(Host& h) { return static_cast<LightingPanel&>(*h.panel); }

void ViewWithEffect(Host& h, int effect, bool multicolor) {
    if (!h.panel->lightingView()) Panel(h).ToggleLightingView();
    auto* list = static_cast<QComboBox*>(Panel(h).control(IdEffectList));
    list->setCurrentIndex(list->findData(effect));
    if (h.lighting.fields().multicolor != multicolor) Panel(h).OnMulticolor(ColorGroup::B);
}

// Saves the window and returns how many key buttons show a lit colour.
int Shoot(Host& h, const QString& name) {
    h.window.dialog.show();
    QCoreApplication::processEvents();
    const QImage shot = h.window.dialog.grab().toImage();
    shot.save(ShotPath(name));
    int lit = 0;
    for (const auto& [id, colour] : h.window.overlay) lit += colour != 0;
    return lit;
}

void Ticks(Host& h, int n) {
    for (int i = 0; i < n; ++i) Panel(h).preview().Tick();
}

}  // namespace

class TestLightingShots : public QObject {
    Q_OBJECT
private slots:
    void effectViews();
    void previewFrames();
};

void TestLightingShots::effectViews() {
    const std::pair<int, bool> effects[] = {{1, true}, {12, true}, {17, false}};
    for (auto [effect, multi] : effects) {
        Host h;
        ViewWithEffect(h, effect, multi);
        Ticks(h, 8);
        QVERIFY(Shoot(h, QStringLiteral("lighting_effect_%1.png").arg(effect)) > 100);
    }
    // The user colour mode with a few keys painted in three colours, Fn and the macro keys too.
    Host h;
    ViewWithEffect(h, 20, false);
    const std::pair<uint32_t, std::vector<int>> strokes[] = {
        {MakeColor(0, 200, 255), {1044, 1045, 1046, 1047, 1048}},
        {MakeColor(255, 170, 0), {1058, 1059, 1060, 1061, kFnControl}},
        {MakeColor(160, 60, 255), {1022, 1010, 1011, 1012, 1013, 1000}},
    };
    for (const auto& [colour, keys] : strokes) {
        auto* paint = static_cast<CSkinColorBtn*>(Panel(h).control(IdPaintColor));
        paint->OpenPalette();
        paint->palette()->chooseColour(colour);
        for (int id : keys) Panel(h).userMode().PaintKey(id);
    }
    QCOMPARE(h.window.overlayOf(1000), std::optional<uint32_t>(MakeColor(160, 60, 255)));
    QVERIFY(Shoot(h, QStringLiteral("lighting_effect_20.png")) > 100);
}

void TestLightingShots::previewFrames() {
    const struct {
        int effect;
        bool multi;
        int ticks;
        const char* name;
    } frames[] = {{1, true, 12, "preview_effect_1_multicolour.png"},
                  {14, true, 17, "preview_effect_14_fireworks.png"},
                  {18, true, 6, "preview_effect_18_ripple.png"}};
    for (const auto& f : frames) {
        Host h;
        ViewWithEffect(h, f.effect, f.multi);
        Ticks(h, f.ticks);
        std::set<uint32_t> colours;
        for (const auto& [id, colour] : h.window.overlay) colours.insert(colour);
        QVERIFY2(colours.size() > 3, f.name);  // a pattern, not one flat colour
        Shoot(h, QString::fromLatin1(f.name));
    }
}

QTEST_MAIN(TestLightingShots)
#include "tst_lighting_shots.moc"
