// What a key does, as tarnelctl reads and shows it: ACTION words of `assign` (key:B, mouse:left,
// media:Mute, function:3, macro:2, default, disabled), the one-line text of an assignment, the
// JSON object of one ({"kind": "key", "key": "B", "keyId": 48, "argument": "key:B"}), and the
// lists behind `tarnelctl actions`.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "model/key_action.h"
#include "model/key_table.h"

namespace tarnel {

// What an assignment refers to besides its record: the name of a macro id, the string of a
// run-program or text record (empty when there is none).
struct ActionContext {
    LangLookup lang;
    MacroNameLookup macroName;
    std::string string;
};

// The record an ACTION word gives (kind and value only); nothing, with `error` saying why.
std::optional<KeyAction> ParseAction(const std::string& text, const LangLookup& lang,
                                     std::string& error);

// The ACTION word that gives this record back ("key:B", "media:Mute", "function:3", ...); empty
// for kinds no word sets (program, text, stop macro, function 0x29).
std::string ActionArgument(const KeyAction& action, const LangLookup& lang);
// One line: "Key (B)", "Media (Mute)", "Function 3 (Keyboard function 4)", "Macro 2 (Greeting)",
// "disabled", "factory function", "Program (C:\\tools\\x.exe)", "Text ('Hello')", "Unknown code
// 02 02 81" (a code kept from the keyboard), ... Names from files are made printable.
std::string ActionText(const KeyAction& action, const ActionContext& context);
// The JSON object: "kind" always; then by kind "key"/"keyId", "mouse", "media"/"index",
// "function"/"index", "macroId"/"name", "path", "text", "value", "code" (a kept code, "02 02 81");
// "argument" when a word sets it.
nlohmann::json ActionJson(const KeyAction& action, const ActionContext& context);

// The English names of the mouse choices as ACTION words take them ("left", ...).
std::string MouseWord(uint16_t keyId);
// The display name of media choice i (0..17) and of keyboard function i (0..10).
std::string MediaName(int index, const LangLookup& lang);
std::string FunctionName(int index, const LangLookup& lang);

}  // namespace tarnel
