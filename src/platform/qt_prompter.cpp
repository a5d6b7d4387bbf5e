/*
 * Shows message boxes for the Prompter port. A language key is resolved through the language file
 * at the current index and filled in with SafeFormat. The text goes into a modal QMessageBox, and
 * the clicked button is mapped back to a PromptAnswer. Small switch helpers translate the port's
 * button sets and icons to Qt's, and an enum value outside the switch falls back to Ok or
 * Information.
 */
#include "platform/qt_prompter.h"

#include <QMessageBox>

#include "common/safe_format.h"
#include "storage/lang_text.h"

namespace tarnel {
namespace {

QMessageBox::StandardButtons buttonsOf(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::Information;
}

// A box closed without a button (Escape, the window's close) answers like its "no" choice.
PromptAnswer answerOf(int button, PromptButtons buttons) {
    // A return code that matches none of the four buttons falls through to the defaults below.
    // With YesNo it becomes No, with OkCancel or YesNoCancel it becomes Cancel, and with Ok alone
    // it stays Ok.
    switch (button) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    default: break;
    }
    if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
    return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
}

}  // namespace

bool IsLanguageKey(std::string_view text) {
    // An empty text is not treated as a key, so it is shown as it stands instead of being looked
    // up.
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

QtPrompter::QtPrompter(const LangText& lang, std::function<int()> languageIndex,
                       std::function<QWidget*()> owner)
    : m_lang(lang), m_languageIndex(std::move(languageIndex)), m_owner(std::move(owner)) {}

QString QtPrompter::textOf(std::string_view langKey, const std::vector<std::string>& args) const {
    // Without a languageIndex callback, language 0 is used. The lookup happens on every call, so a
    // language change takes effect at the next prompt.
    const std::string text = IsLanguageKey(langKey)
                                 ? m_lang.Text(langKey, m_languageIndex ? m_languageIndex() : 0)
                                 : std::string(langKey);
    return QString::fromStdString(SafeFormat(text, args));
}

PromptAnswer QtPrompter::ask(std::string_view langKey, PromptButtons buttons, PromptIcon icon,
                             const std::vector<std::string>& args, bool topmost) {
    QMessageBox box(iconOf(icon), QString(), textOf(langKey, args), buttonsOf(buttons),
                    m_owner ? m_owner() : nullptr);
    if (topmost) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The box has an empty title, so the message text also serves as its accessible name.
    box.setAccessibleName(box.text());
    return answerOf(box.exec(), buttons);
}

}  // namespace tarnel
