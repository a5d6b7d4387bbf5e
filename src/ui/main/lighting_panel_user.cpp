/*
 * Runs the user colour mode of the lighting panel. It maps each paintable key (the matrix keys,
 * Fn, and the G-key group) to its colour position and buttons. Control events become writes to the
 * keyboard through the lighting model, then updates to the buttons and the user lighting files. A
 * keyboard write comes first; only if it succeeds are the link flags, buttons and files changed.
 * m_linked records, per profile and position, whether a key follows the base colour. LoadMode
 * fills the state from the file and ShowMode puts it on the controls. Handlers that touch
 * m_controls need Attach to have run first.
 */
#include "ui/main/lighting_panel_user.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <vector>

#include "app/app_context.h"
#include "devicelink/result.h"
#include "model/key_table.h"
#include "model/lighting_control.h"
#include "ui/main/lighting_panel_controls.h"
#include "ui/skin/skin_color_btn.h"
#include "ui/window_env.h"

namespace tarnel {
namespace {

constexpr uint32_t kRed = MakeColor(255, 0, 0);

// A key that takes part in painting: its colour position and the buttons that show it.
struct PaintedKey {
    // Index of the key's RGB triple in the key colour table: position 125 starts at byte 375.
    int position;
    std::vector<int> controls;
};

// The 106 matrix keys, Fn (116) and the nine G keys (one position, 125).
const std::vector<PaintedKey>& PaintedKeys() {
    // Built once, on the first call, in the order matrix keys, Fn, then the G-key group, and
    // shared by every lookup after that.
    static const std::vector<PaintedKey> keys = [] {
        std::vector<PaintedKey> out;
        for (const KeyButton& b : keyButtons()) out.push_back({b.ledIndex, {b.controlId}});
        out.push_back({kFnLedIndex, {kFnControl}});
        out.push_back({kGKeyLedIndex, std::vector<int>(kGKeyControls.begin(), kGKeyControls.end())});
        return out;
    }();
    return keys;
}

// Linear search returning the first key whose buttons include controlId; null tells PaintKey the
// control is not paintable.
const PaintedKey* PaintedKeyOfControl(int controlId) {
    for (const PaintedKey& k : PaintedKeys())
        for (int c : k.controls)
            if (c == controlId) return &k;
    return nullptr;
}

uint32_t ColourAt(const KeyColorTable& table, int position) {
    // The table holds three bytes per position (red, green, blue), so position 2 reads bytes 6, 7
    // and 8.
    const size_t at = size_t(position) * 3;
    return MakeColor(table[at], table[at + 1], table[at + 2]);
}

void SetColourAt(KeyColorTable& table, int position, uint32_t colour) {
    const size_t at = size_t(position) * 3;
    table[at] = RedOf(colour);
    table[at + 1] = GreenOf(colour);
    table[at + 2] = BlueOf(colour);
}

}  // namespace

LightingUserMode::LightingUserMode(WindowEnv& env, MainWindowPort& window, const LightingPictures& pictures)
    : m_env(env),
      m_window(window),
      m_pictures(pictures),
      m_files(env.context.paths.userDataDir, env.context.paths.userLightPrefix,
              env.context.paths.lightTemplatePrefix) {}

void LightingUserMode::Attach(const Controls& controls) {
    m_controls = controls;
    QComboBox* list = controls.modeList;
    list->setInsertPolicy(QComboBox::NoInsert);
    // activated is emitted only for the user's own choice, so setting the index in ShowMode does
    // not call ChooseMode again.
    connect(list, &QComboBox::activated, this, [this](int index) { ChooseMode(index); });
    // The list turns editable when it is first shown: its line edit lays out text, which loads
    // the font database, and a program waiting hidden in the tray has no use for fonts.
    if (list->isVisible())
        makeEditable();
    else
        list->installEventFilter(this);
    connect(controls.tool0, &QAbstractButton::clicked, this, [this] { ChooseTool(0); });
    connect(controls.tool1, &QAbstractButton::clicked, this, [this] { ChooseTool(1); });
    connect(controls.paintColor, &CSkinColorBtn::colorChosen, this, [this](uint32_t c) { ChoosePaintColor(c); });
    connect(controls.baseColor, &CSkinColorBtn::colorChosen, this, [this](uint32_t c) { ChooseBaseColor(c); });
    showTool();
}

void LightingUserMode::makeEditable() {
    QComboBox* list = m_controls.modeList;
    // The guard means the textEdited connection is made only once, even if both the Show event and
    // Attach reach here.
    if (list->isEditable()) return;
    list->setEditable(true);
    list->lineEdit()->setMaxLength(64);
    // textEdited fires only on typing, not on setItemText, so Rename does not feed back into
    // itself.
    connect(list->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { Rename(text); });
}

bool LightingUserMode::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_controls.modeList && event->type() == QEvent::Show) {
        // The filter is removed after the first Show. Returning the base result never swallows the
        // event.
        m_controls.modeList->removeEventFilter(this);
        makeEditable();
    }
    return QObject::eventFilter(watched, event);
}

int LightingUserMode::profile() const { return m_env.lighting.currentProfile(); }

const BaseLinkedFlags& LightingUserMode::baseLinked(int profile) const {
    // The clamp keeps out-of-range profiles inside the array: -1 reads profile 0's flags, and
    // anything too large reads the last profile's.
    return m_linked[size_t(std::clamp(profile, 0, kUserLightProfiles - 1))];
}

void LightingUserMode::RefillNames(int profile) {
    // Keeps clear and addItem from emitting index-change signals while the list is rebuilt.
    QSignalBlocker block(m_controls.modeList);
    m_controls.modeList->clear();
    for (int i = 0; i < kUserModeCount; ++i)
        m_controls.modeList->addItem(QString::fromStdString(m_files.ReadModeName(profile, i)));
}

void LightingUserMode::LoadMode(int profile) {
    if (profile < 0 || profile >= kUserLightProfiles) return;
    const LoadedUserMode loaded =
        m_files.LoadMode(profile, m_env.lighting.keyColors(profile), m_linked[size_t(profile)]);
    m_currentMode = loaded.currentMode;
    // Any stored tool other than 1 is taken as tool 0.
    m_tool = loaded.settings.tool == 1 ? 1 : 0;
    m_baseColor = loaded.settings.baseColor;
    m_paintColor = loaded.settings.paintColor;
}

void LightingUserMode::ShowMode() {
    m_showing = true;
    {
        QSignalBlocker block(m_controls.modeList);
        m_controls.modeList->setCurrentIndex(m_currentMode);
    }
    m_controls.baseColor->SetColor(m_baseColor);
    m_paintColor = kRed;
    m_controls.paintColor->SetColor(m_paintColor);
    showTool();
    m_showing = false;
}

void LightingUserMode::RecomputeLinks() {
    for (int p = 0; p < kUserLightProfiles; ++p) {
        const KeyColorTable& table = m_env.lighting.keyColors(p);
        // Uses the current base colour for every profile; positions outside PaintedKeys keep their
        // flags.
        for (const PaintedKey& k : PaintedKeys())
            m_linked[size_t(p)][size_t(k.position)] = ColourAt(table, k.position) == m_baseColor;
    }
}

void LightingUserMode::ResetProfile(int profile) {
    m_files.ResetFromTemplate(profile);
    RefillNames(profile);
    LoadMode(profile);
}

bool LightingUserMode::PaintKey(int controlId) {
    const PaintedKey* key = PaintedKeyOfControl(controlId);
    const int p = profile();
    // A negative profile means none is current, so nothing is painted.
    if (!key || p < 0) return false;
    // Tool 1 paints the base colour and links the key, so later base-colour changes recolour it;
    // tool 0 paints the paint colour and unlinks it.
    const bool linked = m_tool == 1;
    const uint32_t colour = linked ? m_baseColor : m_paintColor;
    if (m_env.lighting.WriteKeyColor(key->position, RedOf(colour), GreenOf(colour), BlueOf(colour)) != ResultOk) {
        showKeyboardColours();
        // Still true: the control was a paintable key even though the keyboard refused the write.
        return true;
    }
    m_linked[size_t(p)][size_t(key->position)] = linked;
    for (int c : key->controls) m_window.ShowKeyColor(c, colour);
    m_files.WriteKeyEntry(p, m_currentMode, key->position, colour, linked);
    return true;
}

void LightingUserMode::ChooseMode(int mode) {
    const int p = profile();
    if (mode < 0 || mode >= kUserModeCount || p < 0) return;
    m_currentMode = mode;
    // The chosen mode is stored as the profile's present mode before the controls show it.
    m_files.WritePresentMode(p, mode);
    ShowMode();
    // The keyboard's table is what the keys show; the mode's stored colours are not sent.
    m_env.lighting.ReadKeyColors(p);
    m_window.RepaintKeys();
}

void LightingUserMode::Rename(const QString& name) {
    const int p = profile();
    // Also rejects a mode index beyond the list, for example before RefillNames has filled it.
    if (p < 0 || m_currentMode < 0 || m_currentMode >= m_controls.modeList->count()) return;
    {
        QSignalBlocker block(m_controls.modeList);
        m_controls.modeList->setItemText(m_currentMode, name);
    }
    m_files.WriteModeName(p, m_currentMode, name.toStdString());
}

void LightingUserMode::ChooseTool(int tool) {
    m_tool = tool == 1 ? 1 : 0;
    showTool();
    storeSettings();
}

void LightingUserMode::ChoosePaintColor(uint32_t colour) {
    m_paintColor = colour;
    m_controls.paintColor->SetColor(colour);
    storeSettings();
}

// Every key painted with the base colour takes the new one, on the keyboard (the whole table
// at once), on its button and in the mode's key entries.
void LightingUserMode::ChooseBaseColor(uint32_t colour) {
    const int p = profile();
    // The button is set back to the current base colour, because it may already show the rejected
    // choice.
    if (colour == m_baseColor || p < 0) {
        m_controls.baseColor->SetColor(m_baseColor);
        return;
    }
    KeyColorTable& table = m_env.lighting.keyColors(p);
    // This copy lets a refused write restore the model's table before it is read again from the
    // keyboard.
    const KeyColorTable before = table;
    std::vector<PlacedKeyEntry> entries;
    for (const PaintedKey& k : PaintedKeys()) {
        // Only linked keys change. If the base is red, key A was painted with tool 1 and key B was
        // painted red with tool 0, only A takes the new colour.
        if (!m_linked[size_t(p)][size_t(k.position)]) continue;
        SetColourAt(table, k.position, colour);
        entries.push_back({k.position, UserKeyEntry{colour, true}});
    }
    if (m_env.lighting.WriteKeyColors() != ResultOk) {
        table = before;
        m_controls.baseColor->SetColor(m_baseColor);
        showKeyboardColours();
        return;
    }
    m_baseColor = colour;
    m_controls.baseColor->SetColor(colour);
    storeSettings();
    m_files.WriteKeyEntries(p, m_currentMode, entries);
    // Buttons are updated last, after the keyboard and the files have taken the change.
    for (const PaintedKey& k : PaintedKeys())
        if (m_linked[size_t(p)][size_t(k.position)])
            for (int c : k.controls) m_window.ShowKeyColor(c, colour);
}

void LightingUserMode::showTool() {
    // Before Attach the controls are null, so an early ShowPictures does nothing.
    if (!m_controls.tool0) return;
    m_controls.tool0->SetPicture(m_pictures.tool0.of(m_tool == 0));
    m_controls.tool1->SetPicture(m_pictures.tool1.of(m_tool == 1));
}

void LightingUserMode::storeSettings() {
    const int p = profile();
    // Settings are stored under the current mode of the current profile.
    if (p >= 0) m_files.WriteModeSettings(p, m_currentMode, UserModeSettings{m_tool, m_baseColor, m_paintColor});
}

void LightingUserMode::showKeyboardColours() {
    const int p = profile();
    // With no current profile, only the repaint happens.
    if (p >= 0) m_env.lighting.ReadKeyColors(p);
    m_window.RepaintKeys();
}

}  // namespace tarnel
