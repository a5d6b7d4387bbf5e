// The panel's controls: creating and placing them from the skin, filling them from the lighting
// state, and which of them are shown and enabled. The handlers are in lighting_panel_actions.cpp.
#include "ui/main/lighting_panel.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "app/app_context.h"
#include "model/lighting_control.h"
#include "storage/lang_text.h"
#include "storage/skin_layout.h"
#include "storage/user_settings_file.h"
#include "ui/main/lighting_panel_preview.h"
#include "ui/main/lighting_panel_user.h"
#include "ui/skin/bitmap_slider.h"
#include "ui/skin/color_static.h"
#include "ui/skin/skin_color_btn.h"
#include "ui/skin/skin_place.h"

namespace tarnel {
namespace {

// Every control's placement is read from this one section of the skin file, the effect-specific
// direction keys included.
constexpr std::string_view kSection = "BUTTONINFO";
// The automatic colour offered by the A and B colour buttons.
constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

// The preview painter gets a function, not a snapshot, so each time it asks it reads the lighting
// fields as they are at that moment. The language starts as the window's and is replaced by
// SetLanguage.
LightingPanel::LightingPanel(WindowEnv& env, MainWindowPort& window)
    : m_env(env),
      m_window(window),
      m_settingsFile(std::make_unique<UserSettingsFile>(env.context.paths.userSettingsIni)),
      m_user(std::make_unique<LightingUserMode>(env, window, m_pictures)),
      m_preview(std::make_unique<LightingPreviewPainter>(
          window, [this] { return PreviewSettings::From(m_env.lighting.fields()); })),
      m_language(env.languageIndex) {}

// Defined here, where the owned classes' headers are included, so the unique_ptr members can be
// destroyed.
LightingPanel::~LightingPanel() = default;

std::string LightingPanel::skinFile() const { return m_env.context.paths.skinMainIni; }

// Code below dereferences this result without a check, so every id it names must have had a widget
// made by createControls.
QWidget* LightingPanel::control(int controlId) const {
    const auto it = m_controls.find(controlId);
    return it == m_controls.end() ? nullptr : it->second;
}

// Order matters: widgets must exist before they are placed. m_connected must be read before
// FillPanel, whose applyEnabled uses it. A failed picture check returns before anything is
// created, leaving the reason in m_setupError.
bool LightingPanel::Setup() {
    QString error;
    // The pictures are only checked here; a program waiting in the tray never decodes them.
    if (!m_pictures.Check(QString::fromStdString(m_env.context.paths.skinDir), error)) {
        m_setupError = error;
        return false;
    }
    createControls();
    placeControls();
    m_connected = m_env.context.link.connected.load();
    setTexts();
    FillPanel();
    installPaintFilter();
    return true;
}

// Makes one widget per table entry, its class chosen by the entry's kind. Each is registered by
// id, named after its skin key and tagged with a "controlId" property; the typed pointers are
// taken from the map afterwards.
void LightingPanel::createControls() {
    QWidget* parent = m_window.mainWidget();
    for (const LightingControlEntry& entry : LightingControlTable()) {
        QWidget* w = nullptr;
        switch (entry.kind) {
        case LightingControlKind::Label: w = new ColorStatic(parent); break;
        case LightingControlKind::Picture: {
            auto* picture = new LightingPicture(parent, entry.id);
            // One handler per picture, dispatched on its id. The plus and minus pictures step
            // their slider by one position through OnSlider, the same path a dragged slider takes.
            // The four choice ids map to indexes 0..3, so IdChoiceRed + 2 calls OnColorChoice(2).
            connect(picture, &QAbstractButton::clicked, this, [this, id = entry.id] {
                switch (id) {
                case IdViewToggle: ToggleLightingView(); break;
                case IdDirectionFirst: OnDirection(true); break;
                case IdDirectionSecond: OnDirection(false); break;
                case IdMultiA: OnMulticolor(ColorGroup::A); break;
                case IdMultiB: OnMulticolor(ColorGroup::B); break;
                case IdAdd: OnSlider(IdBrightnessSlider, m_brightness->position() + 1); break;
                case IdSub: OnSlider(IdBrightnessSlider, m_brightness->position() - 1); break;
                case IdAdd2: OnSlider(IdSpeedSlider, m_speed->position() + 1); break;
                case IdSub2: OnSlider(IdSpeedSlider, m_speed->position() - 1); break;
                default:
                    if (id >= IdChoiceRed && id <= IdChoiceRed + 3) OnColorChoice(id - IdChoiceRed);
                    break;  // the tools belong to the user colour mode
                }
            });
            w = picture;
            break;
        }
        case LightingControlKind::Slider: {
            auto* slider = new CBitmapSlider(parent, entry.id);
            // Both sliders, speed included, get the range 0..kMaxBrightness, and a page step of
            // one position.
            slider->SetRange(0, kMaxBrightness);
            slider->SetPageSize(1);
            connect(slider, &CBitmapSlider::positionNotified, this, &LightingPanel::OnSlider);
            w = slider;
            break;
        }
        case LightingControlKind::ColorButton: w = new CSkinColorBtn(parent); break;
        case LightingControlKind::EffectList:
        case LightingControlKind::ModeList: w = new QComboBox(parent); break;
        }
        w->setObjectName(QString::fromLatin1(entry.skinKey));
        w->setProperty("controlId", entry.id);
        m_controls[entry.id] = w;
    }
    // These casts rely on the table's kinds: the effect list entry was made as a QComboBox, the
    // sliders as CBitmapSlider, the colour entries as CSkinColorBtn.
    m_effects = static_cast<QComboBox*>(control(IdEffectList));
    m_effects->setMaxVisibleItems(22);
    m_effects->installEventFilter(this);
    control(IdModeList)->installEventFilter(this);
    // Ignored while FillPanel rebuilds the list, so refilling or re-selecting never counts as a
    // user's choice of effect.
    connect(m_effects, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling) OnEffectChosen(index);
    });
    m_brightness = static_cast<CBitmapSlider*>(control(IdBrightnessSlider));
    m_speed = static_cast<CBitmapSlider*>(control(IdSpeedSlider));
    m_colorA = static_cast<CSkinColorBtn*>(control(IdColorA));
    m_colorB = static_cast<CSkinColorBtn*>(control(IdColorB));
    connect(m_colorA, &CSkinColorBtn::colorChosen, this, [this](uint32_t c) { OnColor(ColorGroup::A, c); });
    connect(m_colorB, &CSkinColorBtn::colorChosen, this, [this](uint32_t c) { OnColor(ColorGroup::B, c); });
    for (CSkinColorBtn* b : {m_colorA, m_colorB}) b->SetAutomaticColor(kWhite);
    static_cast<CSkinColorBtn*>(control(IdPaintColor))->SetAutomaticColor(MakeColor(255, 0, 0));
    // The mode list, paint and base colour buttons and the two tools are driven by the user colour
    // mode, not by this panel's handlers.
    m_user->Attach({static_cast<QComboBox*>(control(IdModeList)), static_cast<CSkinColorBtn*>(control(IdPaintColor)),
                    static_cast<CSkinColorBtn*>(control(IdBaseColor)), static_cast<LightingPicture*>(control(IdTool0)),
                    static_cast<LightingPicture*>(control(IdTool1))});
}

// Decodes the pictures once, at the first call after Setup, and hands them to the pictures and
// slider thumbs. Before Setup, or once decoded, it does nothing and reports success; false only
// when decoding fails, with the reason in `error`.
bool LightingPanel::ShowPictures(QString& error) {
    if (!ready()) return true;
    if (m_pictures.decoded()) return true;
    if (!m_pictures.Decode(error)) return false;
    static_cast<LightingPicture*>(control(IdAdd))->SetPicture(m_pictures.add);
    static_cast<LightingPicture*>(control(IdAdd2))->SetPicture(m_pictures.add);
    static_cast<LightingPicture*>(control(IdSub))->SetPicture(m_pictures.sub);
    static_cast<LightingPicture*>(control(IdSub2))->SetPicture(m_pictures.sub);
    m_brightness->SetFace(m_pictures.thumbs[ThumbIndexOfPosition(m_brightness->position())]);
    m_speed->SetFace(m_pictures.thumbs[ThumbIndexOfPosition(m_speed->position())]);
    showMulticolor();
    showColorChoice();
    showDirection();
    static_cast<LightingPicture*>(control(IdViewToggle))->SetPicture(m_pictures.view.of(m_view));
    m_user->ShowPictures();
    return true;
}

// Places every control by its table key first, then moves the direction controls to the current
// effect's own places.
void LightingPanel::placeControls() {
    for (const LightingControlEntry& entry : LightingControlTable())
        PlaceControl(*control(entry.id), skinFile(), kSection, entry.skinKey);
    placeDirection(m_env.lighting.fields().effect);
}

// The direction controls sit where the skin puts them for the effect; a skin without the
// effect's own keys places them by the plain keys.
void LightingPanel::placeDirection(int effect) {
    const std::pair<int, std::string_view> controls[] = {{IdDirectionLabel, "CONTROL_BLFXStatic"},
                                                         {IdDirectionFirst, "CONTROL_BLFXLStaPic"},
                                                         {IdDirectionSecond, "CONTROL_BLFXRStaPic"}};
    for (auto [id, base] : controls) {
        std::string key = DirectionSkinKey(base, effect);
        // A key the skin lacks reads back as the parsed missing placement; that equality is the
        // test for falling back to the plain key.
        if (ReadPlacement(skinFile(), kSection, key) == ParsePlacement(kMissingPlacement)) key = base;
        PlaceControl(*control(id), skinFile(), kSection, key);
    }
    showDirection();
}

// An entry whose label key is empty gets no text. Labels show the text; every other control only
// carries it as its accessible name.
void LightingPanel::setTexts() {
    for (const LightingControlEntry& entry : LightingControlTable()) {
        if (!*entry.labelKey) continue;
        const QString text = QString::fromStdString(m_env.lang.Light(entry.labelKey, m_language));
        QWidget* w = control(entry.id);
        if (entry.kind == LightingControlKind::Label) static_cast<ColorStatic*>(w)->setText(text);
        w->setAccessibleName(text);
    }
}

// The index is kept even before Setup, so a later Setup fills the panel in this language.
void LightingPanel::SetLanguage(int languageIndex) {
    m_language = languageIndex;
    if (!ready()) return;
    setTexts();
    FillPanel();
}

// Before the controls exist there is nothing to fill. m_filling, together with the signal blocker,
// keeps the rebuild from reaching OnEffectChosen.
void LightingPanel::FillPanel() {
    if (!m_effects) return;
    const LightingFields& f = m_env.lighting.fields();
    m_filling = true;
    {
        QSignalBlocker block(m_effects);
        m_effects->clear();  // filled anew each time, never appended to
        const EffectSlots& listed = m_env.lighting.effectSlots();
        for (int i = 0; i < listed.count(); ++i) {
            const int effect = listed.EffectAt(i);
            // Each item keeps its effect number as data; the list's order is the effect slots'
            // order, not effect numbers.
            m_effects->addItem(QString::fromStdString(m_env.lang.Mode(effect, m_language)), effect);
        }
        m_effects->setCurrentIndex(listed.EffectIndex(f.effect));
    }
    m_window.ShowReportRate(f.reportRate);
    showSliders();
    m_colorA->SetColor(f.color);
    m_colorB->SetColor(f.color);
    showMulticolor();
    showColorChoice();
    placeDirection(f.effect);
    // In the user colour mode with the lighting view on, the profile's key colours are read again
    // and the keys repainted, so the keyboard picture shows them.
    if (m_view && f.effect == kUserModeEffect) {
        m_env.lighting.ReadKeyColors(m_env.lighting.currentProfile());
        m_window.RepaintKeys();
    }
    applyVisibility();
    applyEnabled();
    m_filling = false;
    // The preview drops what it held, since the settings it drew from may have changed, then is
    // started or stopped for the new state.
    m_preview->Forget(true);
    updatePreviewRunning();
}

void LightingPanel::showSliders() {
    const LightingFields& f = m_env.lighting.fields();
    m_brightness->SetPos(f.brightness);
    m_speed->SetPos(SpeedSliderOf(f.speed));
    // The faces are chosen after the positions are set, so each thumb matches its new position.
    m_brightness->SetFace(m_pictures.thumbs[ThumbIndexOfPosition(m_brightness->position())]);
    m_speed->SetFace(m_pictures.thumbs[ThumbIndexOfPosition(m_speed->position())]);
}

void LightingPanel::showDirection() {
    const LightingFields& f = m_env.lighting.fields();
    // The first picture shows its selected state when the direction is the first, the second when
    // it is not, so only one of the two is shown selected.
    const bool first = f.direction == kDirectionFirst;
    const LightingPictures::Pair* pictures[2] = {&m_pictures.left, &m_pictures.right};
    switch (EffectInfoOf(f.effect).direction) {
    case DirectionKind::UpDown: pictures[0] = &m_pictures.upward, pictures[1] = &m_pictures.downward; break;
    case DirectionKind::Spread: pictures[0] = &m_pictures.spread, pictures[1] = &m_pictures.converge; break;
    default: break;
    }
    static_cast<LightingPicture*>(control(IdDirectionFirst))->SetPicture(pictures[0]->of(first));
    static_cast<LightingPicture*>(control(IdDirectionSecond))->SetPicture(pictures[1]->of(!first));
}

// Both multicolour pictures show the state the keyboard has.
void LightingPanel::showMulticolor() {
    const bool on = m_env.lighting.fields().multicolor;
    for (int id : {IdMultiA, IdMultiB}) static_cast<LightingPicture*>(control(id))->SetPicture(m_pictures.multicolor.of(on));
}

void LightingPanel::showColorChoice() {
    const int choice = m_env.lighting.fields().colorChoice;
    for (int i = 0; i < 4; ++i)
        static_cast<LightingPicture*>(control(IdChoiceRed + i))->SetPicture(m_pictures.choice[i].of(i == choice));
}

void LightingPanel::applyVisibility() {
    const int effect = m_env.lighting.fields().effect;
    for (const LightingControlEntry& entry : LightingControlTable()) {
        const bool always = entry.id == IdViewToggle || entry.id == IdTitle;
        // The view toggle and title are always shown; any other control only while the lighting
        // view is on and the effect uses it.
        control(entry.id)->setVisible(always || (m_view && ShownForEffect(entry.id, effect)));
    }
    static_cast<LightingPicture*>(control(IdViewToggle))->SetPicture(m_pictures.view.of(m_view));
}

// Without a keyboard nothing can be written: every control but the view toggle is disabled.
void LightingPanel::applyEnabled() {
    // Writing needs a keyboard connected and at least one effect slot listed.
    const bool on = m_connected && m_env.lighting.effectSlots().count() > 0;
    for (const LightingControlEntry& entry : LightingControlTable()) {
        if (entry.id == IdViewToggle || entry.id == IdTitle) continue;
        control(entry.id)->setEnabled(on);
    }
    // The sliders get their own SetEnabled as well as the table loop's setEnabled.
    m_brightness->SetEnabled(on);
    m_speed->SetEnabled(on);
}

// Before Setup the state is only stored; Setup reads it again from the link.
void LightingPanel::SetConnected(bool connected) {
    m_connected = connected;
    if (m_effects) applyEnabled();
}

void LightingPanel::SetWindowVisible(bool visible) {
    m_windowVisible = visible;
    // Showing the window makes the preview drop what it held before starting again.
    if (visible) m_preview->Forget(false);
    updatePreviewRunning();
}

// The preview runs only while the window is visible and the lighting view is on.
void LightingPanel::updatePreviewRunning() { m_preview->SetRunning(m_windowVisible && m_view); }

}  // namespace tarnel
