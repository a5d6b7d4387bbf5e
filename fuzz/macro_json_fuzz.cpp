// The macro files of `tarnelctl macro add` as anyone could write them: the fuzzer's bytes are
// the file's text. The reader never crashes or throws, and a macro it accepts keeps every limit
// the keyboard and the editor have.
#include <string>

#include "cli/cli_macro_file.h"
#include "fuzz_target.h"
#include "model/storable_key.h"

using namespace tarnel;

namespace {

// Key names as the language file gives them, enough for the reader: the part of the language
// key after "IDS_KEYBOARD_" ("A", "ESC", "S_ENTER").
std::string keyName(std::string_view langKey) {
    constexpr std::string_view prefix = "IDS_KEYBOARD_";
    if (langKey.substr(0, prefix.size()) == prefix) return std::string(langKey.substr(prefix.size()));
    return std::string(langKey);
}

}  // namespace

TARNEL_FUZZ_TARGET(macro_json) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<MacroFile> macro = ParseMacroJson(text, "fuzz.json", keyName, error);
    if (!macro) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(error.size() < 4096);  // a message never carries the input whole
        return 0;
    }
    FUZZ_CHECK(macro->repeat >= 1 && macro->repeat <= 255);
    FUZZ_CHECK(macro->name.size() <= kMaxMacroNameUnits);
    FUZZ_CHECK(macro->steps.size() <= size_t(kMaxMacroActions));
    for (const MacroAction& step : macro->steps) {
        FUZZ_CHECK(step.delayMs <= kMaxEditorDelayMs && step.delayMs % 10 == 0);
        FUZZ_CHECK(step.state == MacroPress || step.state == MacroRelease);
        FUZZ_CHECK(macroStepProblem(step.keyId) == StorableProblem::None);
    }
    return 0;
}
