// The message boxes of the program behind the core's Prompter port. A language key is looked up
// in the language file in use and its placeholders filled with SafeFormat; a text that is no
// language key (it holds anything but upper-case letters, digits and '_') is shown as it stands,
// for the few fixed texts of the program.
#pragma once
#include <QString>
#include <functional>

#include "common/prompter.h"

class QWidget;

namespace tarnel {

class LangText;

class QtPrompter : public Prompter {
public:
    // `languageIndex` is asked at every prompt (the language may change while the program
    // runs); `owner` gives the window the box belongs to (nullptr: none).
    QtPrompter(const LangText& lang, std::function<int()> languageIndex,
               std::function<QWidget*()> owner = {});

    PromptAnswer ask(std::string_view langKey, PromptButtons buttons,
                     PromptIcon icon = PromptIcon::Information,
                     const std::vector<std::string>& args = {}, bool topmost = false) override;

    // The text shown for `langKey`.
    QString textOf(std::string_view langKey, const std::vector<std::string>& args) const;

private:
    const LangText& m_lang;
    std::function<int()> m_languageIndex;
    std::function<QWidget*()> m_owner;
};

// True for a language key: upper-case words joined by underscores.
bool IsLanguageKey(std::string_view text);

}  // namespace tarnel
