// The prompter of the window tests: answers in the order given and remembers every question and
// the arguments of the last one. Once the script is used up a Yes/No question is answered No
// (nothing the user did not ask for happens) and every other one OK.
#pragma once
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/prompter.h"

namespace tarnel::testing {

class ScriptedPrompter : public Prompter {
public:
    PromptAnswer ask(std::string_view langKey, PromptButtons buttons, PromptIcon,
                     const std::vector<std::string>& args, bool) override {
        asked.emplace_back(langKey);
        lastArgs = args;
        if (onAsk) onAsk(langKey);
        if (answers.empty()) return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
        const PromptAnswer next = answers.front();
        answers.pop_front();
        return next;
    }
    int count(const std::string& key) const { return int(std::count(asked.begin(), asked.end(), key)); }

    std::deque<PromptAnswer> answers;
    std::vector<std::string> asked;
    std::vector<std::string> lastArgs;
    std::function<void(std::string_view)> onAsk;  // what happens while the question shows
};

}  // namespace tarnel::testing
