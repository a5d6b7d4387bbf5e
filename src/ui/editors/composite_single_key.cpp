/*
 * Builds and drives the single-key tab's widgets on the editor dialog. The constructor creates the
 * widgets as children of the dialog and turns clicks into signals. Place positions them from the
 * skin's BUTTONINFO entries, and SetFonts and SetTexts dress them. The Show and Choose methods
 * reflect what the dialog captured. ChooseKeyboardKey and ChooseMouse make the two check boxes act
 * as exclusive choices, and each enables either the name field or the mouse list. Texts come
 * through the injected lookup, so SetTexts can run again after a language change.
 */
#include "ui/editors/composite_single_key.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

#include "model/key_action.h"
#include "ui/skin/skin_place.h"

namespace tarnel {
namespace {

constexpr std::string_view kSection = "BUTTONINFO";

void setPointSize(QWidget& widget, const QString& face, double points) {
    QFont font(face);
    font.setPointSizeF(points);
    widget.setFont(font);
}

}  // namespace

// The tab is a child QObject of the dialog and every widget is parented to the dialog, so the
// dialog deletes them all.
SingleKeyTab::SingleKeyTab(QWidget& dialog, Text text) : QObject(&dialog), m_text(std::move(text)) {
    // Created in Tab order.
    m_name = new QLabel(&dialog);
    m_hint = new QLabel(&dialog);
    m_keyboard = new QCheckBox(&dialog);
    m_keyboardLabel = new QLabel(&dialog);
    m_mouse = new QCheckBox(&dialog);
    m_mouseLabel = new QLabel(&dialog);
    m_mouseList = new QComboBox(&dialog);
    m_keyboardLabel->setBuddy(m_keyboard);
    m_mouseLabel->setBuddy(m_mouse);
    m_hint->setWordWrap(true);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_name->setStyleSheet(QStringLiteral("QLabel { background: #16181d; border: 1px solid #2c3039;"
                                         " border-radius: 6px; padding: 0 10px; color: #ffffff; }"
                                         "QLabel:disabled { color: #6b717c; }"));
    // The check boxes' captions are their separate labels.
    m_keyboard->setText(QString());
    m_mouse->setText(QString());
    // The choice is set before the signal, so a slot reading keyboardChoiceOn sees the new state.
    // A click that unchecked an already checked box checks it again.
    connect(m_keyboard, &QCheckBox::clicked, this, [this] {
        ChooseKeyboardKey();
        emit keyboardChosen();
    });
    connect(m_mouse, &QCheckBox::clicked, this, [this] {
        ChooseMouse();
        emit mouseChosen();
    });
    // Only user picks reach mouseEntryChosen, because setCurrentIndex calls, as in SetTexts or
    // ShowMouseAssignment, do not emit activated.
    connect(m_mouseList, &QComboBox::activated, this, &SingleKeyTab::mouseEntryChosen);
}

void SingleKeyTab::Place(const std::string& skin) {
    const std::pair<QWidget*, const char*> plain[] = {
        {m_name, "FUNC_KEY_INPUT"},           {m_hint, "TISHI_SINGLE_STATIC"},
        {m_keyboard, "FUNC_KEY_RADIO_KB"},    {m_keyboardLabel, "FUNC_KEY_RADIO_KB_STATIC"},
        {m_mouse, "FUNC_KEY_RADIO_MOU"},      {m_mouseLabel, "FUNC_KEY_RADIO_MOU_STATIC"},
        {m_mouseList, "FUNC_KEY_COMBO_MOU"}};
    for (const auto& [widget, entry] : plain) PlaceControl(*widget, skin, kSection, entry);
}

void SingleKeyTab::SetFonts(const QString& face) {
    setPointSize(*m_name, face, 14);
    setPointSize(*m_mouseList, face, 12);
    for (QWidget* w : {m_hint, m_keyboardLabel, m_mouseLabel}) setPointSize(*w, face, 10.8);
}

void SingleKeyTab::SetTexts() {
    // clear resets the index to −1, so the entry is saved first; an empty list's −1 becomes 0.
    const int entry = std::max(m_mouseList->currentIndex(), 0);
    m_mouseList->clear();
    for (const MouseChoice& c : mouseChoices()) m_mouseList->addItem(m_text(c.langKey));
    m_mouseList->setCurrentIndex(entry);
    m_hint->setText(m_text("SINGLE_STATIC"));
    m_keyboardLabel->setText(m_text("IDS_MACRO_KB_KEY"));
    m_keyboard->setAccessibleName(m_keyboardLabel->text());
    // The mouse choice's label is not drawn by the skin: it says what the choice is.
    m_mouseLabel->setText(m_text("IDS_MACRO_MOUSE_KEY"));
    m_mouse->setAccessibleName(m_mouseLabel->text());
    m_mouseList->setAccessibleName(m_mouseLabel->text());
    m_name->setAccessibleName(m_text("SINGLE_KEY"));
}

void SingleKeyTab::SelectFirstMouseEntry() { m_mouseList->setCurrentIndex(0); }

void SingleKeyTab::SetVisible(bool visible, bool hintVisible) {
    for (QWidget* w : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_keyboard),
                       static_cast<QWidget*>(m_mouse), static_cast<QWidget*>(m_keyboardLabel),
                       static_cast<QWidget*>(m_mouseLabel), static_cast<QWidget*>(m_mouseList)})
        w->setVisible(visible);
    // The hint shows only when both flags are true.
    m_hint->setVisible(visible && hintVisible);
}

void SingleKeyTab::ShowMouseAssignment(uint16_t keyId) {
    // The last matching entry is selected. An id that no choice has leaves the list's entry
    // unchanged, yet the mouse choice is still switched on.
    for (int i = 0; i < kMouseChoiceCount; ++i)
        if (mouseChoices()[size_t(i)].keyId == keyId) m_mouseList->setCurrentIndex(i);
    m_name->clear();
    ChooseMouse();
}

void SingleKeyTab::ShowKeyboardChoice(const QString& name, bool keepName) {
    // With keepName the field keeps its current text, and only the choice changes.
    if (!keepName) m_name->setText(name);
    ChooseKeyboardKey();
}

void SingleKeyTab::ShowName(const QString& name) { m_name->setText(name); }

void SingleKeyTab::ClearName() { m_name->clear(); }

void SingleKeyTab::ChooseKeyboardKey() {
    m_name->setEnabled(true);
    m_mouseList->setEnabled(false);
    m_keyboard->setChecked(true);
    m_mouse->setChecked(false);
}

void SingleKeyTab::ChooseMouse() {
    m_name->setEnabled(false);
    m_mouseList->setEnabled(true);
    m_keyboard->setChecked(false);
    m_mouse->setChecked(true);
}

bool SingleKeyTab::keyboardChoiceOn() const { return m_keyboard->isChecked(); }

uint16_t SingleKeyTab::mouseChoiceKey() const {
    // Clamped, so the −1 of an empty or cleared list, or any index out of range, still maps to a
    // valid choice.
    const int entry = std::clamp(m_mouseList->currentIndex(), 0, kMouseChoiceCount - 1);
    return mouseChoices()[size_t(entry)].keyId;
}

QString SingleKeyTab::name() const { return m_name->text(); }

// Maps the dialog's numeric control ids to this tab's widgets; any other id gives nullptr.
QWidget* SingleKeyTab::control(int id) const {
    switch (id) {
    case IdKeyName: return m_name;
    case IdKeyboardChoiceLabel: return m_keyboardLabel;
    case IdMouseChoiceLabel: return m_mouseLabel;
    case IdKeyboardChoice: return m_keyboard;
    case IdMouseChoice: return m_mouse;
    case IdMouseList: return m_mouseList;
    case IdHint: return m_hint;
    default: return nullptr;
    }
}

// A linear scan of the mouse choices; true when any of them has this key id.
bool SingleKeyTab::IsMouseChoice(uint16_t keyId) {
    for (const MouseChoice& c : mouseChoices())
        if (c.keyId == keyId) return true;
    return false;
}

}  // namespace tarnel
