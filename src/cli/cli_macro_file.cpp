/*
 * Reads the JSON file of `macro add` into a MacroFile. ReadMacroFile loads at most
 * kMaxMacroFileBytes, and ParseMacroJson checks the bracket nesting before nlohmann::json parses
 * the text. Reader then walks the parsed document. Reader's methods share the path, the lookup and
 * the caller's error string. A check that fails writes one message naming the file and the member
 * and returns false, and every caller passes that false straight up, so the first problem found is
 * the one reported. Utf16Of converts the macro's name to UTF-16.
 */
#include "cli/cli_macro_file.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "cli/cli_keys.h"
#include "common/file_io.h"
#include "cli/cli_output.h"
#include "model/storable_key.h"

namespace tarnel {
namespace {

// 4 << 20 is 4,194,304 bytes, which is the cap passed both to the read and to its error message.
constexpr size_t kMaxMacroFileBytes = 4 << 20;  // far more than 4000 steps need
// A macro nests three deep ({"steps": [{...}]}); a little room for the list's own wrapping.
constexpr size_t kMaxJsonDepth = 16;

using Json = nlohmann::json;

// The deepest nesting of arrays and objects in a JSON text (brackets inside strings skipped),
// counted before parsing so a hostile file never reaches a recursive walk.
size_t nestingDepth(std::string_view text) {
    // Inside a string, a backslash skips the next character, so \" does not end the string.
    // Closers are counted only while depth > 0, so stray ones cannot wrap the counter below zero.
    // For example, {"steps":[{"key":"A"}]} gives 3.
    size_t depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// What a JSON value is, for messages: never the value itself (it may be huge or hostile).
std::string kindOf(const Json& value) {
    // Integers are short enough to show with dump(). Binary and discarded values fall to the
    // default text.
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "the number " + value.dump();
        case Json::value_t::number_float: return "a fractional number";
        case Json::value_t::string: return "a text";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

// Holds references to ParseMacroJson's arguments, so it lives only for that call. It writes
// `error` only through fail().
struct Reader {
    const std::string& path;
    const LangLookup& lang;
    std::string& error;

    // Gives "'path': what" and returns false, so every check can end with `return fail(...)`.
    bool fail(const std::string& what) {
        error = "'" + path + "': " + what;
        return false;
    }

    // An integer low..high, or `fallback` when the member is absent.
    bool integer(const Json& object, const char* member, long long low, long long high,
                 long long fallback, long long& value, const std::string& where) {
        // A member that is present but fractional, a string or a bool fails like an out-of-range
        // integer does. For example, "repeat": 0 gives "repeat is the number 0, not a whole number
        // 1..255".
        auto it = object.find(member);
        if (it == object.end()) {
            value = fallback;
            return true;
        }
        const bool whole = it->is_number_integer();
        if (!whole || it->get<long long>() < low || it->get<long long>() > high)
            return fail(where + member + " is " + kindOf(*it) + ", not a whole number " +
                        std::to_string(low) + ".." + std::to_string(high));
        value = it->get<long long>();
        return true;
    }

    // Every member of the object is checked against the allowed names, and the first unknown one
    // stops the read. The member's name goes into the message through Printable, with 40 as its
    // limit.
    bool onlyMembers(const Json& object, std::initializer_list<std::string_view> names,
                     const std::string& where) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::find(names.begin(), names.end(), it.key()) == names.end())
                return fail(where + "unknown member \"" + Printable(it.key(), 40) + "\"");
        return true;
    }

    // The step's key: "key" (a name or id as `assign` takes it; null: no key, a pause) or
    // "keyId" (a number). Both may stand when they agree, as `macro list --json` prints them.
    bool stepKey(const Json& s, const std::string& where, uint16_t& keyId) {
        // A null key gives id 0, which is a pause. A name has to resolve to a matrix key: G-keys
        // and Fn carry keyId 0 and are refused as unknown. keyId is read with integer() in
        // 0..0x1FF, so "keyId": 0 acts like null. When both members stand they must give the same
        // id. Whichever form gave the id, it must then pass macroStepProblem, and any answer other
        // than None refuses the step with that problem's text.
        auto key = s.find("key");
        auto id = s.find("keyId");
        if (key == s.end() && id == s.end()) return fail(where + "key is missing");
        std::optional<uint16_t> byName, byId;
        if (key != s.end()) {
            if (key->is_null()) {
                byName = 0;
            } else if (!key->is_string()) {
                return fail(where + "key is " + kindOf(*key) + ", not a key's name");
            } else {
                std::optional<KeyRef> ref = ParseKey(key->get<std::string>(), lang);
                if (!ref || !ref->keyId)
                    return fail(where + "unknown key \"" + Printable(key->get<std::string>(), 40) +
                                "\" (see tarnelctl keys)");
                byName = ref->keyId;
            }
        }
        if (id != s.end()) {
            long long value = 0;
            if (!integer(s, "keyId", 0, 0x1FF, 0, value, where)) return false;
            byId = uint16_t(value);
        }
        if (byName && byId && *byName != *byId)
            return fail(where + "key and keyId name different keys");
        // At least one of the two is set here, because the case with both members missing has
        // already failed.
        keyId = byName ? *byName : *byId;
        if (StorableProblem problem = macroStepProblem(keyId); problem != StorableProblem::None)
            return fail(where + "key: " + std::string(storableProblemText(problem)));
        return true;
    }

    // The state is read in any case: "down" and "press" give MacroPress, and "up" and "release"
    // give MacroRelease.
    bool step(const Json& s, size_t index, MacroAction& action) {
        const std::string where = "steps[" + std::to_string(index) + "].";
        if (!s.is_object())
            return fail("steps[" + std::to_string(index) + "] is " + kindOf(s) + ", not an object");
        if (!onlyMembers(s, {"key", "keyId", "state", "delayMs", "delay"}, where)) return false;
        uint16_t keyId = 0;
        if (!stepKey(s, where, keyId)) return false;
        auto state = s.find("state");
        // A state that is not a string becomes "", so it fails the test below with a message that
        // gives its kind.
        std::string st = state != s.end() && state->is_string() ? Lower(state->get<std::string>()) : "";
        if (st != "down" && st != "up" && st != "press" && st != "release")
            return fail(where + "state " + (state == s.end() ? std::string("is missing")
                                            : "is " + (state->is_string()
                                                 ? "\"" + Printable(state->get<std::string>(), 20) + "\""
                                                 : kindOf(*state)) +
                                                 ", not \"press\" or \"release\""));
        if (s.contains("delay") && s.contains("delayMs"))
            return fail(where + "delay and delayMs both stand; delayMs is the name");
        long long delay = 0;
        // When neither member stands, "delayMs" is absent, so integer() gives the fallback 0.
        const char* member = s.contains("delay") ? "delay" : "delayMs";
        if (!integer(s, member, 0, kMaxEditorDelayMs, 0, delay, where)) return false;
        // The delay is rounded down to tens of milliseconds: 57 becomes 50 and 5 becomes 0. The
        // fields are given in the order delay, key id, state.
        action = {uint32_t(delay / 10 * 10), keyId,
                  st == "down" || st == "press" ? uint16_t(MacroPress) : uint16_t(MacroRelease)};
        return true;
    }

    // Fills `out` member by member. An absent name keeps MacroFile's default, an absent repeat
    // becomes 1, and absent steps leave the list empty. On failure the half-filled `out` is
    // dropped by ParseMacroJson.
    bool macro(const Json& doc, MacroFile& out) {
        if (!doc.is_object()) return fail("the file holds " + kindOf(doc) + ", not a macro object");
        // The whole output of `macro list --json` with one macro in it is taken as that macro.
        if (auto list = doc.find("macros"); list != doc.end() && doc.size() == 1) {
            if (!list->is_array() || list->size() != 1)
                return fail("macros holds " + (list->is_array() ? std::to_string(list->size()) +
                            " macros" : kindOf(*list)) + "; macro add takes one macro object");
            return macro((*list)[0], out);
        }
        // "id" is what `macro list` shows; a new macro gets the smallest free id instead.
        if (!onlyMembers(doc, {"id", "name", "repeat", "steps"}, "")) return false;
        if (auto name = doc.find("name"); name != doc.end()) {
            if (!name->is_string()) return fail("name is " + kindOf(*name) + ", not a text");
            // The length is checked after conversion, so kMaxMacroNameUnits counts UTF-16 units: a
            // character outside the basic plane takes two.
            out.name = Utf16Of(name->get<std::string>());
            if (out.name.size() > kMaxMacroNameUnits || out.name.find(u'\0') != std::u16string::npos)
                return fail("name is longer than " + std::to_string(kMaxMacroNameUnits) +
                            " characters or holds a zero character");
        }
        long long repeat = 1;
        if (!integer(doc, "repeat", 1, 255, 1, repeat, "")) return false;
        out.repeat = int(repeat);
        auto steps = doc.find("steps");
        if (steps == doc.end()) return true;
        if (!steps->is_array()) return fail("steps is " + kindOf(*steps) + ", not an array");
        // The count is checked before resize, so an oversized array is refused without allocating
        // steps for it.
        if (steps->size() > size_t(kMaxMacroActions))
            return fail(std::to_string(steps->size()) + " steps, more than " +
                        std::to_string(kMaxMacroActions));
        out.steps.resize(steps->size());
        // Each step is decoded in place into its slot, and the first bad step stops the loop with
        // its index in the message.
        for (size_t i = 0; i < steps->size(); ++i)
            if (!step((*steps)[i], i, out.steps[i])) return false;
        return true;
    }
};

}  // namespace

// A file that cannot be read, or that is larger than the cap, gets its message from fileMessage.
// Its text is never parsed.
std::optional<MacroFile> ReadMacroFile(const std::string& path, const LangLookup& lang,
                                       std::string& error) {
    std::string text;
    if (FileResult read = ReadFileCapped(path, kMaxMacroFileBytes, text); !read) {
        error = "cannot read the macro file " + fileMessage(path, read, kMaxMacroFileBytes);
        return std::nullopt;
    }
    return ParseMacroJson(text, path, lang, error);
}

// `error` is assigned only on failure. The depth check runs before parsing, and a parse error is
// caught and its text passed through Printable with 300 as its limit.
std::optional<MacroFile> ParseMacroJson(std::string_view text, const std::string& path,
                                        const LangLookup& lang, std::string& error) {
    if (size_t depth = nestingDepth(text); depth > kMaxJsonDepth) {
        error = "'" + path + "': values nested " + std::to_string(depth) +
                " deep; a macro file nests at most " + std::to_string(kMaxJsonDepth);
        return std::nullopt;
    }
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        error = "'" + path + "' is not valid JSON: " + Printable(e.what(), 300);
        return std::nullopt;
    }
    MacroFile out;
    Reader reader{path, lang, error};
    if (!reader.macro(doc, out)) return std::nullopt;
    return out;
}

// The lead byte sets how many bytes follow: below 0x80, none; below 0xE0, one; below 0xF0, two;
// otherwise three. The mask 0x3F >> extra keeps 5, 4 or 3 payload bits. For example, C3 A9 gives
// (0x03 << 6) | 0x29 = 0xE9.
std::u16string Utf16Of(std::string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        // Reading stops at the end of the text, so a sequence cut short uses only the bytes
        // present. The i += extra + 1 below may then pass size() and end the loop.
        for (int k = 1; k <= extra && i + size_t(k) < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
        i += size_t(extra) + 1;
        // Code points at or above 0x10000 become a surrogate pair: 0x1F600 minus 0x10000 is
        // 0xF600, which splits into D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

}  // namespace tarnel
