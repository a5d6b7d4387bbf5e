/*
 * Builds and runs the key-assignment dialog: it creates and wires the controls once, places them
 * from the skin's ini at each opening, reads the record being edited and switches between the four
 * tabs. Begin turns a main-window control into a slot and prepares the opening; OnInitDialog then
 * loads the pictures, places and fills everything, reads the record and shows the tab of its kind.
 * Tab changes run ShowTabButton, then showTab, setTabVisibility and SetTexts. m_editKind,
 * m_capturedKey, m_touched and m_hintShown are shared across these steps, and SetTexts refills the
 * lists in the current language while keeping their selections.
 */
#include "ui/editors/composite_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <mutex>

#include "app/app_context.h"
#include "devicelink/command_set.h"
#include "model/key_action.h"
#include "model/key_table.h"
#include "storage/lang_text.h"
#include "ui/editors/composite_osk.h"
#include "ui/editors/composite_place.h"
#include "ui/editors/composite_single_key.h"
#include "ui/editors/macro_tab.h"
#include "ui/skin/png_button.h"
#include "ui/skin/skin_place.h"
#include "ui/window_env.h"

namespace tarnel {
namespace {

// The skin ini section that every placement in this file reads.
constexpr std::string_view kSection = "BUTTONINFO";
// One face for the fonts of the lists, the hints and the button captions.
const QString kFontFace = QStringLiteral("Arial Unicode MS");

// Plain controls on the skin's dark card: light text, dark fields, the accent for the focus.
constexpr const char* kPlainStyle =
    "QLabel { color: #e6e8ec; background: transparent; }"
    "QComboBox, QLineEdit { background: #16181d; color: #e6e8ec; border: 1px solid #2c3039;"
    " border-radius: 4px; padding: 1px 6px; selection-background-color: #2b6fc2; }"
    "QComboBox:disabled, QLineEdit:disabled, QLabel:disabled { color: #6b717c; }"
    "QComboBox QAbstractItemView { background: #16181d; color: #e6e8ec; selection-background-color: #2b6fc2; }"
    "QCheckBox { background: transparent; }"
    "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid #59606c; border-radius: 3px;"
    " background: #16181d; }"
    "QCheckBox::indicator:checked { background: #2b6fc2; border-color: #5b9bea; }"
    "QCheckBox::indicator:focus { border-color: #5b9bea; }";

// Builds a new font from the shared face, so the widget's whole font is replaced, not only its
// size.
void setPointSize(QWidget& widget, double points) {
    QFont font(kFontFace);
    font.setPointSizeF(points);
    widget.setFont(font);
}

// Used with on = true for the four tabs, OK, Cancel and Apply in placeControls.
void setCaption(CPngButton& button, bool on) {
    // Colours are red | green << 8 | blue << 16: light text, white while hovered or pressed.
    button.SetCaptionStyle(on, 11, kFontFace, 0xECE8E6, 0xFFFFFF, 0xFFFFFF, 0x7C716B, 0xFFFFFF, 0x25);
}

}  // namespace

// The base dialog gets the skin ini and directory. Widgets are created here once, but placement
// and contents wait for OnInitDialog.
Tarnel_DlgComposite::Tarnel_DlgComposite(WindowEnv& env, MainWindowPort& window, QWidget* parent)
    : CBaseDialog(parent, QString::fromStdString(env.context.paths.compositeSkinIni),
                  QString::fromStdString(env.context.paths.compositeSkinDir)),
      m_env(env),
      m_window(window),
      m_osk(std::make_unique<OnScreenKeyboard>()) {
    // The widgets exist before Begin, so control() and button() can return them from construction
    // on.
    createControls();
}

Tarnel_DlgComposite::~Tarnel_DlgComposite() = default;

// Every caption goes through this lookup with the language index current at the call, so calling
// it again after a language change gives the new text.
QString Tarnel_DlgComposite::text(const char* key) const {
    return QString::fromStdString(m_env.lang.Text(key, m_env.languageIndex));
}

void Tarnel_DlgComposite::createControls() {
    // The tab background and the title lie under everything and let the pointer through, so the
    // dialog is dragged by them. The rest is created in Tab order.
    m_background = new CPngButton(this);
    m_title = new CPngButton(this);
    for (CPngButton* picture : {m_background, m_title}) {
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setFocusPolicy(Qt::NoFocus);
    }
    // Index 0 to 3 is key, macro, media, function; tabIds, button() and setTabVisibility use the
    // same order.
    for (auto*& tab : m_tabs) tab = new CPngButton(this);
    m_heading = new QLabel(this);
    // The single-key tab gets the dialog's text lookup, so its captions follow the same language.
    m_single = new SingleKeyTab(*this, [this](const char* key) { return text(key); });
    m_mediaList = new QComboBox(this);
    m_mediaHint = new QLabel(this);
    m_functionList = new QComboBox(this);
    m_functionHint = new QLabel(this);
    // Any change inside the macro tab reports back through this callback to turn Apply on.
    m_macro = std::make_unique<MacroTab>(m_env, m_window, *this, [this] { EnableApply(); });
    m_oskButton = new CPngButton(this);
    m_clear = new CPngButton(this);
    m_apply = new CPngButton(this);
    m_ok = new CPngButton(this);
    m_cancel = new CPngButton(this);
    for (QLabel* label : {m_heading, m_mediaHint, m_functionHint}) label->setWordWrap(true);
    setStyleSheet(QString::fromLatin1(kPlainStyle));

    const int tabIds[4] = {IdKeyTab, IdMacroTab, IdMediaTab, IdFunctionTab};
    // Each tab button captures its own id by value, so a click shows the tab of that id.
    for (int i = 0; i < 4; ++i) connect(m_tabs[size_t(i)], &QPushButton::clicked, this, [this, id = tabIds[i]] { ShowTabButton(id); });
    connect(m_clear, &QPushButton::clicked, this, &Tarnel_DlgComposite::ClearAssignment);
    connect(m_single, &SingleKeyTab::keyboardChosen, this, &Tarnel_DlgComposite::ChooseKeyboardKey);
    connect(m_single, &SingleKeyTab::mouseChosen, this, &Tarnel_DlgComposite::ChooseMouse);
    // QComboBox::activated fires only on a user's choice, so the setCurrentIndex calls in
    // fillLists and showTab do not mark the dialog touched.
    const auto listChosen = [this] {
        m_touched = true;
        EnableApply();
    };
    connect(m_single, &SingleKeyTab::mouseEntryChosen, this, listChosen);
    for (QComboBox* list : {m_mediaList, m_functionList}) connect(list, &QComboBox::activated, this, listChosen);
    connect(m_oskButton, &QPushButton::clicked, this, &Tarnel_DlgComposite::startOnScreenKeyboard);
    connect(m_apply, &QPushButton::clicked, this, &Tarnel_DlgComposite::ApplyChanges);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        ApplyChanges();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Starting or stopping the recorder re-evaluates the keyboard grab.
    connect(m_macro.get(), &MacroTab::recordingChanged, this, [this] { updateKeyboardGrab(); });
    // A macro selection counts as a change only while the macro kind is the one being edited.
    connect(m_macro.get(), &MacroTab::macroSelected, this, [this] {
        if (m_editKind == KindMacro) m_touched = true;
    });
}

// Routes an id to the widget that owns it: the dialog's own plain controls, the single-key tab,
// then the dialog's buttons, and last the macro tab for every other id.
QWidget* Tarnel_DlgComposite::control(int id) const {
    switch (id) {
    case IdHeading: return m_heading;
    case IdKeyName:
    case IdSingleHint:
    case IdKeyboardChoice:
    case IdMouseChoice:
    case IdKeyboardChoiceLabel:
    case IdMouseChoiceLabel:
    case IdMouseList: return m_single->control(id);
    case IdMediaList: return m_mediaList;
    case IdMediaHint: return m_mediaHint;
    case IdFunctionList: return m_functionList;
    case IdFunctionHint: return m_functionHint;
    default:
        if (CPngButton* b = button(id)) return b;
        return m_macro->control(id);
    }
}

// Ids this dialog does not own are passed on to the macro tab.
CPngButton* Tarnel_DlgComposite::button(int id) const {
    switch (id) {
    case IdOk: return m_ok;
    case IdCancel: return m_cancel;
    case IdApply: return m_apply;
    case IdKeyTab: return m_tabs[0];
    case IdMacroTab: return m_tabs[1];
    case IdMediaTab: return m_tabs[2];
    case IdFunctionTab: return m_tabs[3];
    case IdClear: return m_clear;
    case IdTabBackground: return m_background;
    case IdTitle: return m_title;
    case IdOsk: return m_oskButton;
    default: return m_macro->button(id);
    }
}

// Order matters: the slot and key button must be set before prepare(), and placing comes last
// because it uses the prepared size.
bool Tarnel_DlgComposite::Begin(int controlId) {
    // Set before anything else, so later steps see whether this is a macro-only opening.
    m_macroOnly = controlId == kMacroOnlyControl;
    const int g = gKeyNumberOfControl(controlId);
    // A key id is looked up only when the control is not a G button; when both lookups give 0, the
    // control is refused.
    const uint16_t key = g ? 0 : keyIdOfControl(controlId);
    if (!g && !key) return false;
    m_controlId = controlId;
    // G buttons map to consecutive special slots: if gKeyNumberOfControl returns 3, the slot is
    // kFirstSpecialSlot + 2.
    m_editSlot = g ? kFirstSpecialSlot + g - 1 : SlotOfKey(key);
    // May be null; every later use checks it first.
    m_keyButton = m_window.KeyButton(controlId);
    // On failure, m_controlId and m_editSlot keep the values set above.
    if (!prepare()) return false;
    if (m_keyButton) m_keyButton->SetMarked(true, true);
    placeDialog();
    return true;
}

// The dialog's own load error wins; otherwise the base dialog's skin error is reported.
QString Tarnel_DlgComposite::initError() const { return m_initError.isEmpty() ? skinError() : m_initError; }

QString Tarnel_DlgComposite::keyName(uint16_t keyId) const {
    return QString::fromStdString(
        keyDisplayName(keyId, [this](std::string_view k) { return m_env.lang.Text(k, m_env.languageIndex); }));
}

// Empty when the record kept no code; otherwise the unknown-code prompt followed by the code's
// text.
QString Tarnel_DlgComposite::unknownCodeText() const {
    return m_keptCode ? text(kUnknownCodeKey) + QString::fromStdString(CodeText(*m_keptCode)) : QString();
}

bool Tarnel_DlgComposite::OnInitDialog() {
    // Cleared first, so initError() describes only this opening.
    m_initError.clear();
    if (!CBaseDialog::OnInitDialog()) return false;
    if (!m_pictures.Load(QString::fromStdString(m_env.context.paths.compositeSkinDir), m_initError)) return false;
    // Marks the dialog open before anything that checks isOpen(), such as the keyboard grab
    // started by showTab.
    m_openCount = 1;
    placeControls();
    setFonts();
    // Every list starts at its first entry; showTab below may then select the record's value
    // instead.
    fillLists(true);
    m_macro->Fill();
    // Apply starts disabled; it is disabled again after showTab, so an EnableApply triggered by
    // the initial showing does not leave it on.
    m_apply->setEnabled(false);
    readRecord();
    // Macro-only mode overrides whatever kind the record holds.
    if (m_macroOnly) {
        m_editKind = KindMacro;
        applyMacroOnlyLooks();
    }
    // Per-opening state is reset after readRecord and before the first showTab, so the record's
    // value is read with no choice marked.
    m_capturedKey = 0;
    m_touched = false;
    m_hintShown = false;
    m_firstMacroShow = true;
    showTab(m_editKind, true);
    m_apply->setEnabled(false);
    SetTexts();
    // Installed on the whole application, so key events for any widget reach eventFilter.
    qApp->installEventFilter(this);
    return true;
}

void Tarnel_DlgComposite::placeControls() {
    const std::string skin = m_env.context.paths.compositeSkinIni;
    const CompositePictureSet& k = m_pictures[SetKey];
    // Every button here takes its pictures from the key set; the macro tab gets the macro set
    // below.
    auto place = [&](CPngButton* b, const char* entry) {
        PlaceImageButton(*b, skin, kSection, entry, k.normal, k.over, k.down, k.disabled, k.down);
    };
    place(m_background, "CONTROL_MASK");
    place(m_title, "CONTROL_TITLE");
    const char* tabs[4] = {"CONTROL_KEY", "CONTROL_MACRO", "CONTROL_MEDIA", "CONTROL_FUNCTION"};
    for (int i = 0; i < 4; ++i) place(m_tabs[size_t(i)], tabs[i]);
    place(m_clear, "CONTROL_CLEAR");
    place(m_oskButton, "CONTROL_OSK");
    place(m_ok, "CONTROL_OK");
    place(m_cancel, "CONTROL_CANCEL");
    place(m_apply, "CONTROL2_APPLY");
    for (CPngButton* b : {m_tabs[0], m_tabs[1], m_tabs[2], m_tabs[3], m_ok, m_cancel, m_apply}) setCaption(*b, true);
    const std::pair<QWidget*, const char*> plain[] = {
        {m_heading, "KEY_SETTING"},
        {m_mediaList, "FUNC_MEDIA_SELECT"},
        {m_mediaHint, "MEDIA_SETTING_TISHI"},
        {m_functionList, "FUNC_FUNCTION_SELECT"},
        {m_functionHint, "FUNCTION_KEY_SETTING_TISHI"}};
    for (const auto& [widget, entry] : plain) PlaceControl(*widget, skin, kSection, entry);
    m_single->Place(skin);
    const CompositePictureSet& m = m_pictures[SetMacro];
    m_macro->Place(skin, m.normal, m.over, m.down, m.disabled);
    // Refreshed after placing, because the button's state and tooltip depend on whether an
    // on-screen keyboard is installed.
    updateOskButton();
}

void Tarnel_DlgComposite::setFonts() {
    m_single->SetFonts(kFontFace);
    for (QWidget* list : {static_cast<QWidget*>(m_mediaList), static_cast<QWidget*>(m_functionList)})
        setPointSize(*list, 12);
    // Lists use 12 points; the heading and the two hints use 10.8.
    for (QWidget* hint : {m_heading, m_mediaHint, m_functionHint}) setPointSize(*hint, 10.8);
}

// m_filling is raised for the whole refill, so handlers can tell the dialog's own list changes
// from a user's.
void Tarnel_DlgComposite::fillLists(bool firstEntries) {
    const LangLookup lang = [this](std::string_view k) { return m_env.lang.Text(k, m_env.languageIndex); };
    m_filling = true;
    // currentIndex() is -1 on an empty list, so it is clamped to 0. If media entry 5 was shown, a
    // later refill with firstEntries false restores index 5.
    const int media = std::max(m_mediaList->currentIndex(), 0), function = std::max(m_functionList->currentIndex(), 0);
    m_mediaList->clear();
    for (const MediaEntry& e : mediaList()) m_mediaList->addItem(QString::fromStdString(keyDisplayName(e.keyId, lang)));
    m_functionList->clear();
    for (const char* key : functionList()) m_functionList->addItem(QString::fromStdString(lang(key)));
    m_mediaList->setCurrentIndex(firstEntries ? 0 : media);
    m_functionList->setCurrentIndex(firstEntries ? 0 : function);
    m_single->SetTexts();
    // Only at opening does the mouse list go back to its first entry.
    if (firstEntries) m_single->SelectFirstMouseEntry();
    m_filling = false;
}

void Tarnel_DlgComposite::readRecord() {
    // The bank is taken once per opening, so the record read here belongs to the profile that was
    // active when the dialog opened.
    m_bank = m_env.commands.GetActiveProfile();
    KeyAction record;
    {
        // The profile image is shared, so it is read under the recursive data lock; the lock ends
        // with this block.
        std::lock_guard<std::recursive_mutex> lock(m_env.context.dataLock);
        // A negative number means the slot has no record, and the default-constructed KeyAction is
        // used.
        const int number = RecordOf(m_bank, m_editSlot);
        if (number >= 0) record = ReadKeyAction(m_env.context.profileImage.keyArea(), number);
    }
    m_editKind = record.kind;
    m_initialValue = record.value;
    m_initialParam = record.param;
    // Empty unless the record holds a code the dialog keeps and shows as unknown.
    m_keptCode = KeptCodeOf(record);
}

void Tarnel_DlgComposite::applyMacroOnlyLooks() {
    const CompositePictureSet& d = m_pictures[SetMacroDisabled];
    // In macro-only mode the single-key, media and function tabs, Clear and the title take the
    // disabled pictures and are switched off.
    for (CPngButton* b : {m_tabs[0], m_tabs[2], m_tabs[3], m_clear, m_title}) {
        b->SetStateImages(d.normal, d.over, d.down, d.disabled, d.down, false);
        b->setEnabled(false);
    }
    // setTabVisibility also checks m_macroOnly, so these hints stay hidden whichever tab is shown.
    for (QWidget* hint : {m_mediaHint, m_functionHint}) hint->hide();
}

void Tarnel_DlgComposite::setBackground(CompositeImageSet set) {
    const CompositePictureSet& p = m_pictures[set];
    // The same picture is used for every state, so hovering or pressing never changes the
    // background.
    m_background->SetStateImages(p.normal, p.normal, p.normal, p.normal, p.normal, true);
}

void Tarnel_DlgComposite::showTab(int kind, bool initial) {
    // Cleared first, so the SetTexts at the end restores the normal heading over any warning.
    m_hintShown = false;
    switch (kind) {
    case KindMacro:
        setBackground(SetMacro);
        stopCapture();
        // At opening, the record's value is selected as the macro id. Later, only the first
        // non-initial showing, and only when that value is 0, selects macro 0; any showing after
        // that keeps the user's selection.
        if (initial) {
            m_macro->SelectMacroById(int(m_initialValue));
        } else if (m_firstMacroShow) {
            m_firstMacroShow = false;
            if (m_initialValue == 0) m_macro->SelectMacroById(0);
        }
        break;
    case KindMedia:
    case KindFunction: {
        setBackground(kind == KindMedia ? SetMedia : SetFunction);
        stopCapture();
        m_macro->StopRecording();
        QComboBox* list = kind == KindMedia ? m_mediaList : m_functionList;
        // The record's value is used as the list index only when it is in range: a value of 7 with
        // 5 entries leaves the list at its first entry.
        if (initial && m_initialValue < uint32_t(list->count())) list->setCurrentIndex(int(m_initialValue));
        break;
    }
    // Every other kind, the key kind and the default kind included, shows the single-key tab;
    // recording stops before the tab is filled, and capture starts last.
    default:
        setBackground(SetKey);
        m_macro->StopRecording();
        showSingleKeyTab(initial);
        startCapture();
        break;
    }
    setTabVisibility(kind);
    SetTexts();
}

void Tarnel_DlgComposite::showSingleKeyTab(bool initial) {
    // At opening, the record's value is read as a key id, truncated to 16 bits.
    if (initial) m_capturedKey = uint16_t(m_initialValue);
    const bool mouse = m_editKind == KindKey && SingleKeyTab::IsMouseChoice(m_capturedKey);
    if (mouse) {
        // A mouse or wheel assignment opens with its choice on and its entry shown, so OK without
        // changes keeps it; a later showing leaves the choice as it was.
        if (initial) m_single->ShowMouseAssignment(m_capturedKey);
        return;
    }
    // In order: a captured keyboard key shows its name, an opening with a kept code shows the
    // unknown-code text, and anything else shows an empty name.
    if (m_editKind == KindKey && m_capturedKey != 0) m_single->ShowKeyboardChoice(keyName(m_capturedKey), false);
    else if (initial && m_keptCode) m_single->ShowKeyboardChoice(unknownCodeText(), false);
    else m_single->ShowKeyboardChoice(QString(), true);
}

void Tarnel_DlgComposite::setTabVisibility(int kind) {
    // Any kind other than macro, media or function counts as the single-key tab.
    const bool single = kind != KindMacro && kind != KindMedia && kind != KindFunction;
    m_macro->SetVisible(kind == KindMacro);
    m_single->SetVisible(single, !m_macroOnly);
    m_mediaList->setVisible(kind == KindMedia);
    m_functionList->setVisible(kind == KindFunction);
    m_mediaHint->setVisible(kind == KindMedia && !m_macroOnly);
    m_functionHint->setVisible(kind == KindFunction && !m_macroOnly);
    // The first tab has no fixed kind; it is pressed for every single-key kind through the i == 0
    // case below.
    const int tabKinds[4] = {single ? kind : -1, KindMacro, KindMedia, KindFunction};
    for (int i = 0; i < 4; ++i) {
        CPngButton* tab = m_tabs[size_t(i)];
        const bool pressed = i == 0 ? single : tabKinds[i] == kind;
        // In macro-only mode, every tab except the macro tab takes the disabled pictures.
        const CompositePictureSet& p = m_pictures[m_macroOnly && i != 1 ? SetMacroDisabled : SetKey];
        tab->SetToggle(p.normal, p.down, true, pressed, true);
    }
}

void Tarnel_DlgComposite::ShowTabButton(int id) {
    int kind = 0;
    switch (id) {
    case IdMacroTab: kind = KindMacro; break;
    case IdMediaTab: kind = KindMedia; break;
    case IdFunctionTab: kind = KindFunction; break;
    case IdKeyTab:
        // The key and default kinds both already show the single-key tab, so the key tab does
        // nothing for either.
        if (m_editKind == KindDefault || m_editKind == KindKey) return;
        kind = KindKey;
        break;
    default: return;
    }
    // Choosing the tab already shown changes nothing and does not mark the dialog touched.
    if (m_editKind == kind) return;
    m_editKind = kind;
    m_touched = true;
    showTab(kind, false);
    EnableApply();
}

void Tarnel_DlgComposite::ClearAssignment() {
    // From any other tab this switches to the key kind and marks the dialog touched, so the key
    // branch below then clears to the default kind.
    ShowTabButton(IdKeyTab);
    if (m_editKind == KindDefault && m_keptCode && !m_touched) {
        // A kept code is cleared like an assignment: the key returns to its factory function.
        m_touched = true;
        m_single->ClearName();
        EnableApply();
        return;
    }
    // Reached only with the key kind; for the default kind, apart from the kept-code case above,
    // Clear leaves the tab as it is.
    if (m_editKind != KindKey) return;
    m_single->ClearName();
    m_editKind = KindDefault;
    m_single->ChooseKeyboardKey();
}

// Marks the key kind and the change, but leaves Apply as it is.
void Tarnel_DlgComposite::ChooseKeyboardKey() {
    m_single->ChooseKeyboardKey();
    m_editKind = KindKey;
    m_touched = true;
}

void Tarnel_DlgComposite::ChooseMouse() {
    m_single->ChooseMouse();
    m_editKind = KindKey;
    m_touched = true;
}

// Only turns Apply on; in this file, only OnInitDialog turns it off.
void Tarnel_DlgComposite::EnableApply() { m_apply->setEnabled(true); }

void Tarnel_DlgComposite::ShowHint(const QString& hint) {
    m_hintShown = true;
    m_heading->setText(hint);
    // The warning colour stays until SetTexts runs with m_hintShown false and resets the style.
    m_heading->setStyleSheet(QStringLiteral("QLabel { color: #ffb454; }"));
}

void Tarnel_DlgComposite::SetTexts() {
    // Refilled with firstEntries false, so each list keeps its current selection in the new
    // language.
    fillLists(false);
    // In macro-only mode three tabs show no caption but keep their accessible names from tabNames.
    const QString tabCaptions[4] = {m_macroOnly ? QString() : text("SINGLE_KEY"), text("MACRO_SETTING"),
                                    m_macroOnly ? QString() : text("MULTI_MEDIA"),
                                    m_macroOnly ? QString() : text("FUNCTION_KEY")};
    const QString tabNames[4] = {text("SINGLE_KEY"), text("MACRO_SETTING"), text("MULTI_MEDIA"), text("FUNCTION_KEY")};
    for (int i = 0; i < 4; ++i) {
        m_tabs[size_t(i)]->setText(tabCaptions[i]);
        m_tabs[size_t(i)]->setAccessibleName(tabNames[i]);
    }
    m_tabs[1]->SetTooltip(text("MACRO_SETTING"), true);
    m_clear->SetTooltip(text("COMPOSITE_PROMPT_CLEAR"), true);
    m_clear->setAccessibleName(text("COMPOSITE_PROMPT_CLEAR"));
    updateOskButton();
    if (!m_hintShown) {
        m_heading->setStyleSheet(QString());
        m_heading->setText(text(m_macroOnly ? "MACRO_EDIT_TISHI" : "KEY_SETTING_TISHI"));
    }
    m_mediaHint->setText(text("MEDIA_EDIT_TISHI"));
    m_functionHint->setText(text("FUNCTION_TISHI"));
    m_mediaList->setAccessibleName(text("MULTI_MEDIA"));
    m_functionList->setAccessibleName(text("FUNCTION_KEY"));
    m_ok->setText(text("MACRO_OK"));
    m_cancel->setText(text("MACRO_CANCLE"));
    m_apply->setText(text("PROFILE_APPLY"));
    for (CPngButton* b : {m_ok, m_cancel, m_apply}) b->setAccessibleName(b->text());
    m_macro->SetTexts();
    // A captured keyboard key's name is shown again in the new language; mouse choices are left to
    // the single-key tab.
    if (m_editKind == KindKey && m_capturedKey && !SingleKeyTab::IsMouseChoice(m_capturedKey))
        m_single->ShowName(keyName(m_capturedKey));
}

// The index argument is ignored; text() reads the language index from m_env.
void Tarnel_DlgComposite::SetLanguage(int) {
    if (isOpen()) SetTexts();
}

void Tarnel_DlgComposite::placeDialog() {
    // A window system that places windows itself (Wayland) is left to do so.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    // The main window's key button decides the screen when there is one; otherwise the primary
    // screen is used.
    QScreen* screen = m_keyButton ? m_keyButton->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    // Macro-only openings, and openings without a key button, are centred on the screen.
    if (m_macroOnly || !m_keyButton) {
        move(CentredPosition(size(), area));
        return;
    }
    // The key's rectangle in global coordinates, so the dialog is placed beside it on the screen.
    const QRect key(m_keyButton->mapToGlobal(QPoint(0, 0)), m_keyButton->size());
    move(PositionBesideKey(key, size(), area));
}

}  // namespace tarnel
