// The lighting panel in a stand-in main window against the simulated keyboard: what each control
// shows for each effect, the frames each action sends, the user colour mode, writes the keyboard
// refuses, the preview, and screenshots of the lighting view.
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <set>

#include "lighting_test_host.h"
#include "platform/key_event_adapter.h"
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

// The cast expects h.panel to hold a LightingPanel. The tests call its concrete members through
// it.
LightingPanel& Panel(Host& h) { return static_cast<LightingPanel&>(*h.panel); }

template <typename T = QWidget>
T* Control(Host& h, int id) {
    // The caller's T must match the widget type the panel made for that id. The cast does not
    // check it.
    return static_cast<T*>(Panel(h).control(id));
}

// Clicks at (4,4), inside even a small control.
void Click(Host& h, int id) { QTest::mouseClick(Control(h, id), Qt::LeftButton, {}, QPoint(4, 4)); }

// Turns the lighting view on and chooses `effect` from the list; the log starts empty after it.
void ViewWithEffect(Host& h, int effect) {
    // Toggles only when the view is off, because a toggle on an open view would close it. The logs
    // are cleared after the effect is chosen, so the frames of that choice are not counted.
    if (!h.panel->lightingView()) Panel(h).ToggleLightingView();
    auto* list = Control<QComboBox>(h, IdEffectList);
    list->setCurrentIndex(list->findData(effect));
    h.keyboard.clearLog();
    h.window.calls.clear();
}

// A command 6 request with its length, address and data bytes.
Sent W6(int length, int address, std::vector<uint8_t> data) { return Sent{6, length, address, std::move(data)}; }

// Wraps the given frames between a command 1 and a command 2. Group({W6(1, 43, {3})}) gives {1},
// {6 len 1 @43 3}, {2}.
std::vector<Sent> Group(std::vector<Sent> inner) {
    inner.insert(inner.begin(), Sent{1, 0, 0, {}});
    inner.push_back(Sent{2, 0, 0, {}});
    return inner;
}

// Text for a failure message. A brightness write reads "{6 len 1 @43 3} ".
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
    for (const LightingControlEntry& s : LightingControlTable())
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
    void userModeChoosingAModeShowsTheKeyboardsColours();
    void userModePaintsKeysAndRecoloursLinkedOnes();
    void dragPaintsEachKeyOnce();
    void linksFollowTheBaseColourAfterAConnection();
    void keyClickOutsideTheUserModeWritesNothing();
    void refusedWriteShowsTheKeyboardsState();
    void noKeyboardDisablesTheControls();
    void previewRunsOnlyWhileShownWithTheViewOn();
    void previewPaintsOnlyChangedKeys();
    void announcementsAndDefaults();
    void missingPictureFailsSetupAndThePortStaysInert();
};

void TestLightingPanel::setupPlacesEveryControlFromTheSkin() {
    Host h;
    QVERIFY(h.connected);
    QVERIFY(h.setupOk);
    for (const LightingControlEntry& s : LightingControlTable()) {
        QWidget* w = Control(h, s.id);
        QVERIFY(w);
        QCOMPARE(w->parentWidget(), &h.window.dialog);
        // A control still at 1,1,1,1 counts as not placed from the skin. Its skin key is printed
        // on failure.
        QVERIFY2(w->geometry() != QRect(1, 1, 1, 1), s.skinKey);
    }
    auto* list = Control<QComboBox>(h, IdEffectList);
    // The list holds one entry per effect number the simulated keyboard reports.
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
    // Each effect maps to the base controls plus the groups it shows. Effect 21 shows only the
    // base set.
    const std::pair<int, std::set<int>> cases[] = {
        {1, join({speed, direction, groupB})}, {4, join({speed})},  {5, join({speed, groupB})},
        {6, join({groupA})},                   {10, join({speed, groupB})}, {12, join({speed, direction})},
        {16, join({groupA})},                  {17, join({choice})}, {18, join({direction})},
        {20, join({user})},                    {21, base},
    };
    for (const auto& [effect, expected] : cases) {
        ViewWithEffect(h, effect);
        QVERIFY2(VisibleControls(h) == expected, qPrintable(QString::number(effect)));
        // FillPanel is run again for each effect, so a refill must not change which controls are
        // shown.
        Panel(h).FillPanel();  // the same after the panel is filled again
        QVERIFY2(VisibleControls(h) == expected, qPrintable(QString::number(effect)));
    }
    Panel(h).ToggleLightingView();
    QCOMPARE(VisibleControls(h), always);
    // Effect 21 was chosen last in the loop, so turning the view back on shows its controls.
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
        // Built from the fields read before the action, because the multicolour writes depend on
        // the old flag.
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
    // The expected addresses are 42 effect, 43 brightness, 44 speed, 45 direction, 46 multicolour,
    // 47 colour (three bytes) and 59 colour choice. Speed is stored as 4 minus the slider
    // position. Position 0 writes 4, and plus from 2 goes to position 3 and writes 1. A value
    // equal to the current one writes nothing.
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
    {  // the wheel over the closed effect list chooses nothing
        // This runs on its own Host, before the table, so the wheel case shares no state with the
        // cases.
        Host h;
        ViewWithEffect(h, 4);
        auto* list = Control<QComboBox>(h, IdEffectList);
        // A wheel turn of -120, one notch, sent to the closed list.
        QWheelEvent wheel(QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
        QCOMPARE(list->currentData().toInt(), 4);
        QVERIFY(h.sent().empty());
    }
    for (const Case& c : cases) {
        // Each case gets a fresh Host. Profile 1 is set both in the link and in the panel, so
        // addresses carry that profile's record start.
        Host h;
        h.context.link.currentProfile.store(1);
        Panel(h).ProfileChosen(1);
        ViewWithEffect(h, c.effect);
        c.before(h);
        // Frames from the case's setup step are cleared here. Only the action's frames are
        // compared.
        h.keyboard.clearLog();
        const LightingFields before = h.lighting.fields();
        c.action(h);
        // Lets queued events run before the log is read.
        QTest::qWait(0);
        const auto got = h.sent();
        const auto want = c.frames(before);
        if (got != want)
            QFAIL(qPrintable(QStringLiteral("%1\n  got  %2\n  want %3").arg(c.name, Describe(got), Describe(want))));
    }
}

namespace {

// Eight 54-byte blocks, 432 bytes in all, at profile * 512 + 54 * b. Profile 1 starts at 512, 566
// and so on up to 890. With no table the blocks carry no data, which matches reads, since sent()
// keeps data only for commands 6 and 17.
std::vector<Sent> KeyColourTransfer(int command, int profile, const KeyColorTable* data) {
    std::vector<Sent> inner;
    for (int b = 0; b < 8; ++b) {
        Sent s{command, 54, profile * 512 + 54 * b, {}};
        if (data) s.data.assign(data->begin() + 54 * b, data->begin() + 54 * b + 54);
        inner.push_back(s);
    }
    return Group(inner);
}

uint32_t TableColour(const std::vector<uint8_t>& area, int profile, int position) {
    // Same layout as the transfer. Profile 0, position 10 reads bytes 30 to 32.
    const size_t at = size_t(profile) * 512 + size_t(position) * 3;
    return MakeColor(area[at], area[at + 1], area[at + 2]);
}

// Control ids of Esc, Q, W and E.
constexpr int kEsc = 1022, kQ = 1044, kW = 1045, kE = 1046;

}  // namespace

void TestLightingPanel::userModeChoosingAModeShowsTheKeyboardsColours() {
    Host h;
    ViewWithEffect(h, 20);
    // The keyboard's table differs from every colour the mode files hold (red).
    std::vector<uint8_t> table(512);
    // Byte i holds i * 7 mod 256. Byte 1 is 7 and byte 37 is 3.
    for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i * 7);
    h.keyboard.setArea(sim::SimArea::KeyColors, 0, table);
    h.keyboard.clearLog();
    auto* modes = Control<QComboBox>(h, IdModeList);
    modes->setCurrentIndex(3);
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
    // would.
    emit modes->activated(3);
    const auto sent = h.sent();
    // One command 1, eight command 16 reads of 54 bytes, then one closing frame: 10 in all.
    QCOMPARE(int(sent.size()), 10);
    QCOMPARE(sent.front().command, 1);
    for (int b = 0; b < 8; ++b) {
        QCOMPARE(sent[size_t(b + 1)].command, 16);
        QCOMPARE(sent[size_t(b + 1)].length, 54);
    }
    const std::vector<uint8_t> area = h.keyboard.area(sim::SimArea::KeyColors);
    for (const tarnel::KeyButton& b : keyButtons())
        QCOMPARE(h.window.overlayOf(b.controlId), std::optional<uint32_t>(TableColour(area, 0, b.ledIndex)));
    QCOMPARE(h.window.overlayOf(kFnControl), std::optional<uint32_t>(TableColour(area, 0, kFnLedIndex)));
    QCOMPARE(Panel(h).userMode().files().ReadPresentMode(0), 3);
    QCOMPARE(Panel(h).userMode().paintColor(), MakeColor(255, 0, 0));

    // The list is editable once it is shown (not while the window waits hidden); renaming by
    // typing replaces the entry's text and stores it.
    QVERIFY(!modes->isEditable());
    h.window.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window.dialog));
    QVERIFY(modes->isEditable());
    QLineEdit* edit = modes->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Desk"));
    QCOMPARE(modes->itemText(3), QStringLiteral("Desk"));
    QCOMPARE(Panel(h).userMode().files().ReadModeName(0, 3), std::string("Desk"));
    QCOMPARE(modes->count(), 10);
}

void TestLightingPanel::userModePaintsKeysAndRecoloursLinkedOnes() {
    Host h;
    ViewWithEffect(h, 20);
    LightingUserMode& user = Panel(h).userMode();
    const int esc = ledIndexOfControl(kEsc);
    PickColour(h, IdPaintColor, MakeColor(0, 0, 200));
    // Tool 0 paints with the paint colour and leaves the key unlinked. Tool 1 paints with the base
    // colour and links the key.
    Click(h, IdTool0);
    h.keyboard.clearLog();
    QTest::mouseClick(h.window.buttons[kEsc], Qt::LeftButton);  // paint colour, unlinked
    Click(h, IdTool1);
    QTest::mouseClick(h.window.buttons[kFnControl], Qt::LeftButton);  // base colour, linked
    QTest::mouseClick(h.window.buttons[kQ], Qt::LeftButton);
    const uint32_t base = user.baseColor();
    // Each key is its own group: command 1, a 3-byte command 17 at 3 * LED index, then command 2.
    const std::vector<Sent> painted = {
        {1, 0, 0, {}}, {17, 3, 3 * esc, {0, 0, 200}}, {2, 0, 0, {}},
        {1, 0, 0, {}}, {17, 3, 3 * kFnLedIndex, {RedOf(base), GreenOf(base), BlueOf(base)}}, {2, 0, 0, {}},
        {1, 0, 0, {}}, {17, 3, 3 * ledIndexOfControl(kQ), {RedOf(base), GreenOf(base), BlueOf(base)}}, {2, 0, 0, {}}};
    QCOMPARE(h.sent(), painted);
    QCOMPARE(h.window.overlayOf(kEsc), std::optional<uint32_t>(MakeColor(0, 0, 200)));
    QCOMPARE(user.files().ReadKeyEntry(0, user.currentMode(), esc), (UserKeyEntry{MakeColor(0, 0, 200), false}));
    QCOMPARE(user.files().ReadKeyEntry(0, user.currentMode(), kFnLedIndex), (UserKeyEntry{base, true}));
    QVERIFY(!user.baseLinked(0)[size_t(esc)]);
    QVERIFY(user.baseLinked(0)[kFnLedIndex]);

    // The base colour it already has writes nothing.
    h.keyboard.clearLog();
    PickColour(h, IdBaseColor, base);
    QVERIFY(h.sent().empty());

    // A new base colour: every linked key takes it in one whole-table write; Esc keeps its own.
    const uint32_t green = MakeColor(0, 180, 0);
    PickColour(h, IdBaseColor, green);
    const KeyColorTable& copy = h.lighting.keyColors(0);
    // A changed base colour rewrites the whole profile 0 table in eight command 17 blocks carrying
    // the panel's copy of the table.
    QCOMPARE(h.sent(), KeyColourTransfer(17, 0, &copy));
    const auto area = h.keyboard.area(sim::SimArea::KeyColors);
    QCOMPARE(TableColour(area, 0, kFnLedIndex), green);
    QCOMPARE(TableColour(area, 0, ledIndexOfControl(kQ)), green);
    QCOMPARE(TableColour(area, 0, esc), MakeColor(0, 0, 200));
    QCOMPARE(h.window.overlayOf(kQ), std::optional<uint32_t>(green));
    QCOMPARE(user.files().ReadKeyEntry(0, user.currentMode(), kFnLedIndex), (UserKeyEntry{green, true}));
    QCOMPARE(user.files().ReadModeSettings(0, user.currentMode()).baseColor, green);
}

// After a connection a key is linked exactly when its colour is the base colour, whatever the
// file's link flag said.
void TestLightingPanel::linksFollowTheBaseColourAfterAConnection() {
    Host h;
    LightingUserMode& user = Panel(h).userMode();
    const int mode = user.currentMode();
    const uint32_t base = user.baseColor();
    const int esc = ledIndexOfControl(kEsc), q = ledIndexOfControl(kQ);
    // The file's link flags are set opposite to the colours, so only a rule based on the colours
    // can pass.
    user.files().WriteKeyEntry(0, mode, esc, MakeColor(0, 0, 255), true);  // linked, but blue
    user.files().WriteKeyEntry(0, mode, q, base, false);                   // the base colour, unlinked
    h.panel->Reloaded();
    QVERIFY(!user.baseLinked(0)[size_t(esc)]);
    QVERIFY(user.baseLinked(0)[size_t(q)]);
    QVERIFY(user.baseLinked(0)[kFnLedIndex]);  // the template's red, which is the base colour
}

// Pressing on Q, moving over W and E and back over W, releasing on E: three keys, each once.
void TestLightingPanel::dragPaintsEachKeyOnce() {
    Host h;
    ViewWithEffect(h, 20);
    CPngButton* q = h.window.buttons[kQ];
    // A pressed button grabs the mouse, so each move goes to Q. The target's centre is mapped into
    // Q's own coordinates.
    auto moveTo = [&](int id) {
        CPngButton* target = h.window.buttons[id];
        const QPoint local = q->mapFromGlobal(target->mapToGlobal(target->rect().center()));
        QMouseEvent move(QEvent::MouseMove, local, q->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(q, &move);
    };
    QTest::mousePress(q, Qt::LeftButton);
    moveTo(kW);
    moveTo(kE);
    moveTo(kW);
    QTest::mouseRelease(h.window.buttons[kE], Qt::LeftButton);
    QTest::mouseClick(q, Qt::LeftButton, {}, q->rect().center());  // a later plain click paints again
    std::vector<int> painted;
    for (const Sent& s : h.sent())
        if (s.command == 17) painted.push_back(s.address / 3);
    // Q appears twice. The drag paints Q, W and E once each, and the later click paints Q again.
    const std::vector<int> expected = {ledIndexOfControl(kQ), ledIndexOfControl(kW), ledIndexOfControl(kE),
                                       ledIndexOfControl(kQ)};
    QCOMPARE(painted, expected);
}

void TestLightingPanel::keyClickOutsideTheUserModeWritesNothing() {
    Host h;
    ViewWithEffect(h, 6);
    QTest::mouseClick(h.window.buttons[kEsc], Qt::LeftButton);
    QTest::mouseClick(h.window.buttons[kFnControl], Qt::LeftButton);
    QVERIFY(h.sent().empty());
    // A G key in the lighting view opens the key editor.
    QTest::mouseClick(h.window.buttons[1000], Qt::LeftButton);
    QCOMPARE(h.window.count("editor 1000"), 1);
    // With the view off a click paints nothing either.
    ViewWithEffect(h, 20);
    // Effect 20 is chosen and then the view is turned off, so the user colour mode itself is not
    // enough to paint.
    Panel(h).ToggleLightingView();
    h.keyboard.clearLog();
    QTest::mouseClick(h.window.buttons[kEsc], Qt::LeftButton);
    QVERIFY(h.sent().empty());
}

// A write the keyboard refuses leaves the control showing the keyboard's state, read again.
void TestLightingPanel::refusedWriteShowsTheKeyboardsState() {
    Host h;
    ViewWithEffect(h, 1);
    Panel(h).OnSlider(IdBrightnessSlider, 2);
    // Each case compares against these fields, so every refused write must leave them exactly as
    // they were.
    const LightingFields before = h.lighting.fields();
    struct Case {
        const char* name;
        std::function<void(Host&)> action;
        std::function<void(Host&)> check;
    };
    const Case cases[] = {
        {"brightness", [](Host& h) { Panel(h).OnSlider(IdBrightnessSlider, 4); },
         [](Host& h) { QCOMPARE(Control<CBitmapSlider>(h, IdBrightnessSlider)->position(), 2); }},
        {"effect", [](Host& h) { auto* l = Control<QComboBox>(h, IdEffectList); l->setCurrentIndex(l->findData(17)); },
         [](Host& h) { QCOMPARE(Control<QComboBox>(h, IdEffectList)->currentData().toInt(), 1); }},
        {"colour", [](Host& h) { PickColour(h, IdColorB, MakeColor(9, 9, 9)); },
         [&](Host& h) { QCOMPARE(Control<CSkinColorBtn>(h, IdColorB)->Color(), std::optional<uint32_t>(before.color)); }},
    };
    for (const Case& c : cases) {
        // Every case arms its own fault just before its action.
        h.keyboard.injectFault(h.keyboard.requestCount() + 2, sim::FaultKind::StatusFF);  // the data frame
        c.action(h);
        QVERIFY2(h.lighting.fields() == before, c.name);
        c.check(h);
        QVERIFY2(Control(h, IdBrightnessSlider)->isVisibleTo(&h.window.dialog), c.name);  // still effect 1's controls
    }
    // A refused key colour: the keys show the keyboard's table and nothing is stored.
    ViewWithEffect(h, 20);
    LightingUserMode& user = Panel(h).userMode();
    const UserKeyEntry stored = user.files().ReadKeyEntry(0, user.currentMode(), ledIndexOfControl(kEsc));
    PickColour(h, IdPaintColor, MakeColor(1, 2, 3));
    h.window.calls.clear();
    h.keyboard.injectFault(h.keyboard.requestCount() + 2, sim::FaultKind::StatusFE);
    QTest::mouseClick(h.window.buttons[kEsc], Qt::LeftButton);
    // One RepaintKeys means the keys were redrawn from the keyboard's table, not from the colour
    // that was picked.
    QCOMPARE(h.window.count("RepaintKeys"), 1);
    const auto area = h.keyboard.area(sim::SimArea::KeyColors);
    QCOMPARE(h.window.overlayOf(kEsc), std::optional<uint32_t>(TableColour(area, 0, ledIndexOfControl(kEsc))));
    // The refused colour must not reach the user file either.
    QCOMPARE(user.files().ReadKeyEntry(0, user.currentMode(), ledIndexOfControl(kEsc)), stored);
}

void TestLightingPanel::noKeyboardDisablesTheControls() {
    Host h;
    ViewWithEffect(h, 1);
    h.keyboard.unplug();
    h.context.link.connected.store(false);
    h.panel->SetConnected(false);
    for (const LightingControlEntry& s : LightingControlTable())
        QCOMPARE(Control(h, s.id)->isEnabled(), s.id == IdViewToggle || s.id == IdTitle);
    QVERIFY(!Control<CBitmapSlider>(h, IdBrightnessSlider)->sliderEnabled());
    h.panel->LightingAnnounced();  // the read fails: no effect can be chosen
    QCOMPARE(Control<QComboBox>(h, IdEffectList)->count(), 0);
    h.keyboard.plug();
    // After plugging back in, a fresh connection and Reloaded refill the effect list.
    QVERIFY(ConnectFirst(h.connection, h.keyboard, h.context.link));
    h.panel->SetConnected(true);
    h.panel->Reloaded();
    QCOMPARE(Control<QComboBox>(h, IdEffectList)->count(), 20);
    QVERIFY(Control(h, IdEffectList)->isEnabled());
}

void TestLightingPanel::previewRunsOnlyWhileShownWithTheViewOn() {
    Host h;
    LightingPreviewPainter& preview = Panel(h).preview();
    h.panel->SetWindowVisible(true);
    QVERIFY(!preview.running());  // view off
    ViewWithEffect(h, 1);
    QVERIFY(preview.running());
    QTRY_VERIFY_WITH_TIMEOUT(preview.steps() >= 2, 5000);
    // Stopped steps must not advance, which the 200 ms wait below shows.
    h.panel->SetWindowVisible(false);  // hidden or minimised
    QVERIFY(!preview.running());
    const int steps = preview.steps();
    QTest::qWait(200);
    QCOMPARE(preview.steps(), steps);
    h.panel->SetWindowVisible(true);
    Panel(h).ToggleLightingView();
    QVERIFY(!preview.running());
    // Off, nothing the preview does reaches the keys.
    const int shown = h.window.shownColours;
    QTest::qWait(200);
    QCOMPARE(h.window.shownColours, shown);
    QVERIFY(h.window.overlay.empty());
    QVERIFY(h.sent().empty());  // and the keyboard is never written
}

void TestLightingPanel::previewPaintsOnlyChangedKeys() {
    Host h;
    ViewWithEffect(h, 17);
    Click(h, IdChoiceRed + 3);  // blue
    LightingPreviewPainter& preview = Panel(h).preview();
    preview.Tick();
    // Every matrix key, Fn and each G key: one painted entry per key button on the first tick.
    const int all = int(keyButtons().size()) + 1 + kGKeyCount;
    QCOMPARE(preview.paintedKeys(), all);
    QCOMPARE(h.window.overlayOf(kEsc), std::optional<uint32_t>(MakeColor(0, 0, 255)));
    QCOMPARE(h.window.overlayOf(1143), std::optional<uint32_t>(MakeColor(0, 0, 255)));
    preview.Tick();
    // A second tick with the same colour paints no more keys.
    QCOMPARE(preview.paintedKeys(), all);  // nothing changed
    // A reactive effect: a key clicked in the view lights in the preview, the keyboard hears nothing.
    ViewWithEffect(h, 7);
    preview.Tick();
    h.keyboard.clearLog();
    QTest::mouseClick(h.window.buttons[kW], Qt::LeftButton);
    preview.Tick();
    QVERIFY(h.window.overlayOf(kW).value_or(0) != 0);
    QVERIFY(h.sent().empty());
    // So does a key typed in the window while the preview runs (Q: evdev 16).
    h.panel->SetWindowVisible(true);
    QVERIFY(preview.running());
    // The native scan code is made from evdev code 16, so the event looks like a real Q press.
    const int scanQ = int(NativeScanCodeOfEvdev(16));
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, quint32(scanQ), 0, 0, QStringLiteral("q"));
    // The key event goes to the effect list, a control of the window, and not to a key button.
    QApplication::sendEvent(Control(h, IdEffectList), &typed);
    // The colour shows only at the next tick, not when the key is typed.
    QVERIFY(h.window.overlayOf(kQ).value_or(0) == 0);
    preview.Tick();
    QVERIFY(h.window.overlayOf(kQ).value_or(0) != 0);
    h.panel->SetWindowVisible(false);
    // The user colour mode has no preview: the keys keep the keyboard's colours.
    ViewWithEffect(h, 20);
    // In effect 20 a tick paints nothing, so the painted count stays the same.
    const int painted = preview.paintedKeys();
    preview.Tick();
    QCOMPARE(preview.paintedKeys(), painted);
}

void TestLightingPanel::announcementsAndDefaults() {
    Host h;
    ViewWithEffect(h, 4);
    // The keyboard changed its brightness itself (0x0401): read again and shown.
    h.keyboard.setArea(sim::SimArea::Settings, 1, std::vector<uint8_t>{1});
    h.panel->LightingAnnounced();
    QCOMPARE(Control<CBitmapSlider>(h, IdBrightnessSlider)->position(), 1);

    // The keyboard's reset (0x0402): the view goes off and every profile's modes start again.
    LightingUserMode& user = Panel(h).userMode();
    // Every one of the three profiles gets a changed name, so the reset must renew each of them.
    for (int p = 0; p < 3; ++p) user.files().WriteModeName(p, 0, "Mine");
    h.panel->ResetUserLighting();
    QVERIFY(!h.panel->lightingView());
    for (int p = 0; p < 3; ++p) QCOMPARE(user.files().ReadModeName(p, 0), std::string("Custom 1"));
    QCOMPARE(Control<QComboBox>(h, IdModeList)->itemText(0), QStringLiteral("Custom 1"));
    QCOMPARE(h.window.count("SyncProfileButtons"), 1);

    // The default command: effect 1, the user modes from the template, the 35-byte record last.
    ViewWithEffect(h, 6);
    user.files().WriteModeName(0, 0, "Mine");
    h.panel->RestoreLightingDefaults();
    const auto sent = h.sent();
    std::vector<uint8_t> record(35, 0);
    // The record starts with these eight bytes and is zero after them. The test finds it just
    // before the closing command 2.
    const uint8_t head[] = {1, 4, 2, 0, 255, 255, 255, 255};
    std::copy(std::begin(head), std::end(head), record.begin());
    QVERIFY(sent.size() >= 3);
    QVERIFY(sent[sent.size() - 2] == W6(35, 0, record));
    QCOMPARE(user.files().ReadModeName(0, 0), std::string("Custom 1"));
    QCOMPARE(Control<QComboBox>(h, IdEffectList)->currentData().toInt(), 1);
    // After the defaults, the sliders are expected at brightness 4 and speed position 2.
    QCOMPARE(Control<CBitmapSlider>(h, IdBrightnessSlider)->position(), 4);
    QCOMPARE(Control<CBitmapSlider>(h, IdSpeedSlider)->position(), 2);
    QCOMPARE(Control<CSkinColorBtn>(h, IdColorA)->Color(), std::optional<uint32_t>(0xFFFFFF));

    // The view flag is kept in the settings file and read back after a connection.
    QCOMPARE(UserSettingsFile(h.context.paths.userSettingsIni).ReadDengCheck(), 1);
    Panel(h).ToggleLightingView();
    QCOMPARE(UserSettingsFile(h.context.paths.userSettingsIni).ReadDengCheck(), 0);
    UserSettingsFile(h.context.paths.userSettingsIni).WriteDengCheck(true);
    h.panel->Reloaded();
    QVERIFY(h.panel->lightingView());
}

// A skin without one of the panel's pictures: Setup fails naming the file, and whatever the
// window calls afterwards does nothing (no control exists to be shown or written from).
void TestLightingPanel::missingPictureFailsSetupAndThePortStaysInert() {
    Host h;
    QTemporaryDir spoilt;
    const QDir from(QString::fromStdString(h.context.paths.skinDir));
    // Every skin file except kuosan.bmp is copied into a new folder.
    for (const QString& name : from.entryList(QDir::Files))
        if (name != QStringLiteral("kuosan.bmp")) QFile::copy(from.filePath(name), QDir(spoilt.path()).filePath(name));
    // The skin paths on h.context are repointed before the panel is built from h.env. The trailing
    // slash keeps the Main.ini path joinable.
    h.context.paths.skinDir = spoilt.path().toStdString() + "/";
    h.context.paths.skinMainIni = h.context.paths.skinDir + "Main.ini";
    LightingPanel panel(h.env, h.window);
    QVERIFY(!panel.Setup());
    QVERIFY2(panel.setupError().contains(QStringLiteral("kuosan.bmp")), qPrintable(panel.setupError()));
    h.keyboard.clearLog();
    panel.Reloaded();
    panel.ToggleLightingView();
    panel.PaintKey(kEsc);
    panel.RestoreLightingDefaults();
    panel.SetLanguage(0);
    panel.SetWindowVisible(true);
    QVERIFY(!panel.lightingView());
    QVERIFY(!panel.preview().running());
    // Frames of other commands may appear. Only the write commands 6 and 17 must be absent.
    for (const Sent& s : h.sent()) QVERIFY(s.command != 6 && s.command != 17);  // nothing written
}

QTEST_MAIN(TestLightingPanel)
#include "tst_lighting_panel.moc"
