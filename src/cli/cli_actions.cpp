/*
 * Converts between key assignment records (a kind and a value) and the forms tarnelctl uses.
 * ParseAction reads an ACTION word into a record, and ActionArgument gives the word back.
 * ActionText and ActionJson describe a record for a person and for --json. A mouse choice is a
 * KindKey record whose key id appears in mouseChoices(), so each describer checks mouseIndex
 * before treating a KindKey record as a plain key. Media and function names come through the
 * LangLookup, so matching those names depends on the loaded language file.
 */
#include "cli/cli_actions.h"

#include "cli/cli_keys.h"
#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "model/macro_record.h"

namespace tarnel {
namespace {

// Entry i names entry i of mouseChoices(), so the two lists must keep the same order and length.
const char* const kMouseWords[kMouseChoiceCount] = {"left", "right", "middle", "wheel-up",
                                                      "wheel-down"};

// Gives -1 when the key id is no mouse choice; callers use that to tell a plain key from a mouse
// button.
int mouseIndex(uint32_t keyId) {
    for (int i = 0; i < kMouseChoiceCount; ++i)
        if (mouseChoices()[size_t(i)].keyId == keyId) return i;
    return -1;
}

KeyAction withKind(uint16_t kind, uint32_t value = 0) {
    KeyAction a;
    a.kind = kind;
    a.value = value;
    return a;
}

// A number low..high, or the index of the first name `nameOf` gives that matches (any case).
std::optional<int> numberOrName(const std::string& arg, int low, int high,
                                const std::function<std::string(int)>& nameOf) {
    // The number is tried first, so a name that reads as an in-range number always resolves as
    // that number. An empty argument matches no name.
    if (std::optional<int> n = ParseIntInRange(arg, low, high)) return n;
    const std::string lower = Lower(arg);
    for (int i = low; i <= high; ++i)
        if (!lower.empty() && Lower(nameOf(i)) == lower) return i;
    return std::nullopt;
}

// Three forms are accepted in turn: "3" gives index 3, a media display name matches by name, and
// any key name that parses to a media key's id gives that key's index.
std::optional<int> mediaOf(const std::string& arg, const LangLookup& lang) {
    if (auto n = numberOrName(arg, 0, kMediaCount - 1, [&](int i) { return MediaName(i, lang); }))
        return n;
    // The media key's own names work too ("V+", "Prev Track").
    if (std::optional<KeyRef> key = ParseKey(arg, lang))
        for (int i = 0; i < kMediaCount; ++i)
            if (mediaList()[size_t(i)].keyId == key->keyId) return i;
    return std::nullopt;
}

// The "kind" word of the JSON object; KindKey is split into "mouse" and "key" by the key id.
std::string kindWord(const KeyAction& a) {
    switch (a.kind) {
        case KindDefault: return "default";
        case KindDisabled: return "disabled";
        case KindKey: return mouseIndex(a.value) >= 0 ? "mouse" : "key";
        case KindRunProgram: return "program";
        case KindMacro: return "macro";
        case KindStopMacro: return "stop macro";
        case KindTextBlock: return "text";
        case KindMedia: return "media";
        case KindFunction: return "function";
        case Kind29: return "function 0x29";
        default: return "kind " + std::to_string(a.kind);
    }
}

}  // namespace

std::string MouseWord(uint16_t keyId) {
    int i = mouseIndex(keyId);
    // Gives an empty string for a key id that is no mouse choice.
    return i < 0 ? std::string() : kMouseWords[i];
}

std::string MediaName(int index, const LangLookup& lang) {
    if (index < 0 || index >= kMediaCount) return {};
    return keyDisplayName(mediaList()[size_t(index)].keyId, lang);
}

std::string FunctionName(int index, const LangLookup& lang) {
    if (index < 0 || index >= kFunctionCount) return {};
    // The text is looked up by the function's language key. Without a text it falls back to a
    // numbered name: index 4 gives "function 4".
    std::string text = lang(functionList()[size_t(index)]);
    return text.empty() ? "function " + std::to_string(index) : text;
}

std::optional<KeyAction> ParseAction(const std::string& text, const LangLookup& lang,
                                     std::string& error) {
    // A word without a colon can only be "default" or "disabled", in any case. Otherwise the word
    // is split at the first colon: the kind is compared ignoring case and the argument is passed
    // on as written.
    const std::string lower = Lower(text);
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        if (lower == "default") return withKind(KindDefault);
        if (lower == "disabled") return withKind(KindDisabled);
        error = "unknown action '" + Printable(text, 40) + "' (see tarnelctl actions)";
        return std::nullopt;
    }
    const std::string kind = Lower(text.substr(0, colon));
    const std::string arg = text.substr(colon + 1);
    const std::string shown = Printable(text, 60);
    if (kind == "key") {
        std::optional<KeyRef> key = ParseKey(arg, lang);
        // A key that parses to id 0 is refused like an unknown one.
        if (key && key->keyId) return withKind(KindKey, key->keyId);
        error = "unknown key '" + Printable(arg, 40) + "' (see tarnelctl keys)";
    } else if (kind == "mouse") {
        // Compared lowercased against the fixed English words, so "mouse:Left" works but
        // translated names do not.
        for (int i = 0; i < kMouseChoiceCount; ++i)
            if (Lower(arg) == kMouseWords[i]) return withKind(KindKey, mouseChoices()[size_t(i)].keyId);
        error = shown + ": not left, right, middle, wheel-up or wheel-down";
    } else if (kind == "media") {
        if (std::optional<int> n = mediaOf(arg, lang)) return withKind(KindMedia, uint32_t(*n));
        error = shown + ": not a media key's number (0-17) or name (see tarnelctl actions)";
    } else if (kind == "function") {
        auto n = numberOrName(arg, 0, kFunctionCount - 1, [&](int i) { return FunctionName(i, lang); });
        if (n) return withKind(KindFunction, uint32_t(*n));
        error = shown + ": not a keyboard function's number (0-10) or name (see tarnelctl actions)";
    } else if (kind == "macro") {
        // Macros are taken by number only, 1..kMaxMacroId; no macro name is looked up.
        if (std::optional<int> n = ParseIntInRange(arg, 1, kMaxMacroId))
            return withKind(KindMacro, uint32_t(*n));
        error = shown + ": not a macro id 1-100 (see tarnelctl macro list)";
    } else {
        error = "unknown action '" + shown + "' (see tarnelctl actions)";
    }
    return std::nullopt;
}

std::string ActionArgument(const KeyAction& a, const LangLookup& lang) {
    // A record carrying a kept code gets no word, because no ACTION word would write that code
    // back.
    if (KeptCodeOf(a)) return {};  // no word keeps a code: "default" drops it
    switch (a.kind) {
        case KindDefault: return "default";
        case KindDisabled: return "disabled";
        case KindKey:
            if (mouseIndex(a.value) >= 0) return "mouse:" + MouseWord(uint16_t(a.value));
            return "key:" + keyDisplayName(a.value, lang);
        case KindMacro: return "macro:" + std::to_string(a.value);
        // A media index outside the list gives no word. Media come back by name, while functions
        // come back by number.
        case KindMedia: return a.value < uint32_t(kMediaCount) ? "media:" + MediaName(int(a.value), lang) : "";
        case KindFunction:
            return a.value < uint32_t(kFunctionCount) ? "function:" + std::to_string(a.value) : "";
        default: return {};
    }
}

std::string ActionText(const KeyAction& a, const ActionContext& c) {
    // A code read from the keyboard that no kind names is kept and written back as it was.
    if (std::optional<DeviceKeyCode> kept = KeptCodeOf(a))
        return (c.lang ? c.lang(kUnknownCodeKey) : std::string("Unknown code ")) + CodeText(*kept);
    switch (a.kind) {
        case KindDefault: return "factory function";
        case KindDisabled: return "disabled (does nothing)";
        case KindKey:
            if (mouseIndex(a.value) >= 0) return "Mouse (" + keyDisplayName(a.value, c.lang) + ")";
            return "Key (" + keyDisplayName(a.value, c.lang) + ")";
        case KindMacro: {
            // An empty name, from a missing lookup or an unknown id, is shown as "no such macro".
            std::string name = c.macroName ? c.macroName(a.value) : std::string();
            return "Macro " + std::to_string(a.value) + " (" +
                   (name.empty() ? std::string("no such macro") : Printable(name, 60)) + ")";
        }
        case KindStopMacro: return "Stop macro";
        case KindMedia:
            if (a.value >= uint32_t(kMediaCount))
                return "Media (number " + std::to_string(a.value) + ", no media key)";
            return "Media (" + MediaName(int(a.value), c.lang) + ")";
        case KindFunction:
            if (a.value >= uint32_t(kFunctionCount))
                return "Function " + std::to_string(a.value) + " (not in the list)";
            return "Function " + std::to_string(a.value) + " (" + FunctionName(int(a.value), c.lang) + ")";
        case KindRunProgram:
            return "Program (" + (c.string.empty() ? std::string("no path") : Printable(c.string, 80)) +
                   "; not run by the keyboard)";
        case KindTextBlock:
            return "Text ('" + Printable(c.string, 60) + "'; not typed by the keyboard)";
        // Only the low byte of the value is shown as the argument.
        case Kind29: return "Function 0x29 (argument " + std::to_string(a.value & 0xFF) + ")";
        default: return "kind " + std::to_string(a.kind) + " (value " + std::to_string(a.value) + ")";
    }
}

nlohmann::json ActionJson(const KeyAction& a, const ActionContext& c) {
    // "kind" is always present. A mouse choice gets both "mouse" and "key", and a kept code
    // appears only under a default record. An out-of-range media or function index gives an empty
    // name, not an error.
    nlohmann::json j = {{"kind", kindWord(a)}};
    switch (a.kind) {
        case KindKey:
            if (mouseIndex(a.value) >= 0) j["mouse"] = MouseWord(uint16_t(a.value));
            j["key"] = keyDisplayName(a.value, c.lang);
            j["keyId"] = a.value;
            break;
        case KindMacro:
            j["macroId"] = a.value;
            j["name"] = c.macroName ? c.macroName(a.value) : std::string();
            break;
        case KindMedia:
            j["index"] = a.value;
            j["media"] = MediaName(int(a.value), c.lang);
            break;
        case KindFunction:
            j["index"] = a.value;
            j["function"] = FunctionName(int(a.value), c.lang);
            break;
        case KindRunProgram: j["path"] = c.string; break;
        case KindTextBlock: j["text"] = c.string; break;
        case KindDefault:
            if (std::optional<DeviceKeyCode> kept = KeptCodeOf(a)) j["code"] = CodeText(*kept);
            break;
        case KindDisabled:
        case KindStopMacro: break;
        default: j["value"] = a.value; break;
    }
    // "argument" is added only when ActionArgument gives a word that would recreate this record.
    if (std::string word = ActionArgument(a, c.lang); !word.empty()) j["argument"] = word;
    return j;
}

}  // namespace tarnel
