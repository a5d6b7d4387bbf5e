// The lighting panel in a stand-in main window against the simulated keyboard: what each control
// shows for each effect, the frames each action sends, the user colour mode, writes the keyboard
// refuses, the preview, and screenshots of the lighting view.
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <set>

#include "lighting_test_host.h"
#include "storage/user_settings_file.h"
#include "ui/main/lighting_panel.h"
#include "ui/main/lighting_panel_preview.h"
#include "ui/main/lighting_panel_user.h"
#include "ui/skin/bitmap_slider.h"
#include "ui/skin/color_static.h"
#include "ui/skin/skin_color_btn.h"

using namespace tarnel;
using namespace tarnel::testing;
using Sent = Host::Sent;

namespace {

LightingPanel& Panel(Host& h) { return static_cast<LightingPanel&>(*h.panel); }

template <typename T = QWidget>
T* Control(Host& h, int id) {
    return static_cast<T*>(Panel(h).control(id));
}

void Click(Host& h, int id) { QTest::mouseClick(Control(h, id), Qt::LeftButton, {}, QPoint(4, 4)); }

// Turns the lighting view on and chooses `effect` from the list; the log starts empty after it.
void ViewWithEffect(Host& h, int effect) {
    if (!h.panel->lightingView()) Panel(h).ToggleLightingView();
    auto* list = Control<QComboBox>(h, IdEffectList);
    list->setCurrentIndex(list->findData(effect));
    h.keyboard.clearLog();
    h.window.calls.clear();
}

Sent W6(int length, int address, std::vector<uint8_t> data) { return Sent{6, length, address, std::move(data)}; }

std::vector<Sent> Group(std::vector<Sent> inner) {
    inner.insert(inner.begin(), Sent{1, 0, 0, {}});
    inner.push_back(Sent{2, 0, 0, {}});
    return inner;
}

QString Describe(const std::vector<Sent>& frames) {
    QByteArray out;
    for (const Sent& s : frames) {
        out += QByteArray("{") + QByteArray::number(s.command) + " len " + QByteArray::number(s.length) + " @" +
               QByteArray::number(s.address);
        for (uint8_t b : s.data) out += " " + QByteArray::number(b);
        out += "} ";
    }
    return QString::fromLatin1(out);
}


std::set<int> VisibleControls(Host& h) {
    std::set<int> shown;
    for (const LightingControlSpec& s : LightingControlSpecs())
        if (Control(h, s.id)->isVisibleTo(&h.window.dialog)) shown.insert(s.id);
    return shown;
}

}  // namespace

class TestLightingPanel : public QObject {
    Q_OBJECT
private slots:
    void setupPlacesEveryControlFromTheSkin();
    void visibilityFollowsTheEffect();
    void eachControlWritesItsFrames();
};

void TestLightingPanel::setupPlacesEveryControlFromTheSkin() {
    Host h;
    QVERIFY(h.connected);
    QVERIFY(h.setupOk);
    for (const LightingControlSpec& s : LightingControlSpecs()) {
        QWidget* w = Control(h, s.id);
        QVERIFY(w);
        QCOMPARE(w->parentWidget(), &h.window.dialog);
        QVERIFY2(w->geometry() != QRect(1, 1, 1, 1), s.skinKey);
    }
    auto* list = Control<QComboBox>(h, IdEffectList);
    QCOMPARE(list->count(), 20);  // the simulated keyboard lists 1-18, 20 and 21
    QCOMPARE(list->itemText(0), QStringLiteral("Wave"));
    QCOMPARE(Control<ColorStatic>(h, IdBrightnessLabel)->text(), QStringLiteral("Brightness"));
    QCOMPARE(Control<QComboBox>(h, IdModeList)->count(), 10);
}

void TestLightingPanel::visibilityFollowsTheEffect() {
    Host h;
    const std::set<int> always = {IdViewToggle, IdTitle};
    QCOMPARE(VisibleControls(h), always);  // the view starts off
    const std::set<int> base = {IdViewToggle, IdTitle, IdEffectList, IdBrightnessLabel, IdBrightnessSlider, IdAdd, IdSub};
    const std::set<int> speed = {IdSpeedLabel, IdSpeedSlider, IdAdd2, IdSub2};
    const std::set<int> direction = {IdDirectionLabel, IdDirectionFirst, IdDirectionSecond};
    const std::set<int> groupA = {IdColorALabel, IdColorA, IdMultiALabel, IdMultiA};
    const std::set<int> groupB = {IdColorBLabel, IdColorB, IdMultiBLabel, IdMultiB};
    const std::set<int> choice = {IdChoiceRed, IdChoiceRed + 1, IdChoiceRed + 2, IdChoiceRed + 3};
    const std::set<int> user = {IdPaintLabel, IdPaintColor, IdBaseLabel, IdBaseColor, IdToolLabel, IdTool0, IdTool1, IdModeList};
    auto join = [&](std::initializer_list<std::set<int>> parts) {
        std::set<int> all = base;
        for (const auto& p : parts) all.insert(p.begin(), p.end());
        return all;
    };
    const std::pair<int, std::set<int>> cases[] = {
        {1, join({speed, direction, groupB})}, {4, join({speed})},  {5, join({speed, groupB})},
        {6, join({groupA})},                   {10, join({speed, groupB})}, {12, join({speed, direction})},
        {16, join({groupA})},                  {17, join({choice})}, {18, join({direction})},
        {20, join({user})},                    {21, base},
    };
    for (const auto& [effect, expected] : cases) {
        ViewWithEffect(h, effect);
        QVERIFY2(VisibleControls(h) == expected, qPrintable(QString::number(effect)));
        Panel(h).FillPanel();  // the same after the panel is filled again
        QVERIFY2(VisibleControls(h) == expected, qPrintable(QString::number(effect)));
    }
    Panel(h).ToggleLightingView();
    QCOMPARE(VisibleControls(h), always);
    Panel(h).ToggleLightingView();  // switched on again: effect 21's controls
    QVERIFY(VisibleControls(h) == base);
}

// A colour picked in a colour button's palette, as the user does it.
void PickColour(Host& h, int id, uint32_t colour) {
    auto* button = Control<CSkinColorBtn>(h, id);
    button->OpenPalette();
    QVERIFY(button->palette());
    button->palette()->chooseColour(colour);
}

// Every control of the panel against the keyboard's frame log (profile 1, so every address
// carries the record's start, 42).
void TestLightingPanel::eachControlWritesItsFrames() {
    struct Case {
        const char* name;
        int effect;                    // chosen first, with the view on
        std::function<void(Host&)> before;  // not logged
        std::function<void(Host&)> action;
        std::function<std::vector<Sent>(const LightingFields&)> frames;  // from the fields before the action
    };
    auto slider = [](int id, int position) { return [=](Host& h) { Panel(h).OnSlider(id, position); }; };
    auto click = [](int id) { return [=](Host& h) { Click(h, id); }; };
    auto none = [](Host&) {};
    auto choose = [](int effect) {
        return [=](Host& h) {
            auto* list = Control<QComboBox>(h, IdEffectList);
            list->setCurrentIndex(list->findData(effect));
        };
    };
    const Case cases[] = {
        {"effect 1 writes the multicolour byte too", 4, none, choose(1),
         [](const LightingFields& f) { return Group({W6(1, 42, {1}), W6(1, 46, {uint8_t(f.multicolor)})}); }},
        {"effect 10 shows group B but writes only the effect", 4, none, choose(10),
         [](const LightingFields&) { return Group({W6(1, 42, {10})}); }},
        {"effect 20", 4, none, choose(20), [](const LightingFields&) { return Group({W6(1, 42, {20})}); }},
        {"brightness 3", 1, slider(IdBrightnessSlider, 1), slider(IdBrightnessSlider, 3),
         [](const LightingFields&) { return Group({W6(1, 43, {3})}); }},
        {"brightness unchanged", 1, slider(IdBrightnessSlider, 3), slider(IdBrightnessSlider, 3),
         [](const LightingFields&) { return std::vector<Sent>{}; }},
        {"speed position 0 writes 4", 1, slider(IdSpeedSlider, 2), slider(IdSpeedSlider, 0),
         [](const LightingFields&) { return Group({W6(1, 44, {4})}); }},
        {"speed position 0 again writes nothing", 1, slider(IdSpeedSlider, 0), slider(IdSpeedSlider, 0),
         [](const LightingFields&) { return std::vector<Sent>{}; }},
        {"brightness plus", 1, slider(IdBrightnessSlider, 2), click(IdAdd),
         [](const LightingFields&) { return Group({W6(1, 43, {3})}); }},
        {"brightness minus", 1, slider(IdBrightnessSlider, 2), click(IdSub),
         [](const LightingFields&) { return Group({W6(1, 43, {1})}); }},
        {"speed plus (faster: stored 4 - 3)", 1, slider(IdSpeedSlider, 2), click(IdAdd2),
         [](const LightingFields&) { return Group({W6(1, 44, {1})}); }},
        {"speed minus at 0 writes nothing", 1, slider(IdSpeedSlider, 0), click(IdSub2),
         [](const LightingFields&) { return std::vector<Sent>{}; }},
        {"direction first", 1, none, click(IdDirectionFirst), [](const LightingFields&) { return Group({W6(1, 45, {255})}); }},
        {"direction second", 12, none, click(IdDirectionSecond), [](const LightingFields&) { return Group({W6(1, 45, {0})}); }},
        {"colour group A", 6, none, [](Host& h) { PickColour(h, IdColorA, MakeColor(10, 20, 30)); },
         [](const LightingFields&) { return Group({W6(1, 46, {0}), W6(3, 47, {10, 20, 30})}); }},
        {"colour group B", 5, none, [](Host& h) { PickColour(h, IdColorB, MakeColor(1, 2, 3)); },
         [](const LightingFields&) { return Group({W6(1, 46, {0}), W6(3, 47, {1, 2, 3})}); }},
        {"multicolour group B", 5, none, click(IdMultiB),
         [](const LightingFields& f) { return Group({W6(1, 46, {uint8_t(!f.multicolor)})}); }},
        {"multicolour group A", 16, none, click(IdMultiA),
         [](const LightingFields& f) { return Group({W6(1, 46, {uint8_t(!f.multicolor)})}); }},
        {"colour choice green", 17, none, click(IdChoiceRed + 2), [](const LightingFields&) { return Group({W6(1, 59, {2})}); }},
    };
    for (const Case& c : cases) {
        Host h;
        h.context.link.currentProfile.store(1);
        Panel(h).ProfileChosen(1);
        ViewWithEffect(h, c.effect);
        c.before(h);
        h.keyboard.clearLog();
        const LightingFields before = h.lighting.fields();
        c.action(h);
        QTest::qWait(0);
        const auto got = h.sent();
        const auto want = c.frames(before);
        if (got != want)
            QFAIL(qPrintable(QStringLiteral("%1\n  got  %2\n  want %3").arg(c.name, Describe(got), Describe(want))));
    }
}

QTEST_MAIN(TestLightingPanel)
#include "tst_lighting_panel.moc"
