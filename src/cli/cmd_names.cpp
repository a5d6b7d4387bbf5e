// keys and actions: every name tarnelctl takes for a key and for what a key does, so nobody has
// to guess them. No keyboard is needed.
#include "cli/cli_actions.h"
#include "cli/cli_command.h"
#include "cli/cli_keys.h"
#include "model/storable_key.h"

namespace tarnel {
namespace {

// "yes", or the reason in a word or two.
std::string canWord(StorableProblem problem) {
    // Any problem other than the two named ones, including new ones, reads "no (no code)".
    switch (problem) {
        case StorableProblem::None: return "yes";
        case StorableProblem::SystemKeyAsAction: return "no (macro steps only)";
        case StorableProblem::MouseAsMacroStep: return "no (assignments only)";
        default: return "no (no code)";
    }
}

// Joins with ", "; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : ", ") + w;
    return text;
}

void addKeyRow(CommandContext& context, OutputTable& table, nlohmann::json& list, const KeyRef& key,
               const std::vector<std::string>& aliases, bool button) {
    // A key:KEY action for this key, built only to ask assignmentProblem whether giving another
    // key this one could be stored.
    KeyAction asAction;
    asAction.kind = KindKey;
    asAction.value = key.keyId;
    // Key id 0 (Fn and the G keys) is not in the matrix, so both columns are a plain "no".
    const bool matrix = key.keyId != 0;
    const std::string action = matrix ? canWord(assignmentProblem(asAction)) : "no";
    const std::string step = matrix ? canWord(macroStepProblem(key.keyId)) : "no";
    // The text column lists aliases and then the skin name. JSON keeps the aliases and the skin as
    // separate members.
    std::vector<std::string> also = aliases;
    also.push_back(key.skinName());
    if (context.json()) {
        nlohmann::json entry = {{"key", key.name}, {"aliases", aliases}, {"skin", key.skinName()},
                                {"assignable", button}, {"action", action == "yes"},
                                {"macroStep", step == "yes"}};
        // Only matrix keys carry a keyId in JSON.
        if (matrix) entry["keyId"] = key.keyId;
        list.push_back(entry);
        return;
    }
    table.addRow({key.name, matrix ? HexText(key.keyId, 3) : std::string("-"), joined(also),
                  button ? "yes" : "no", action, step});
}

}  // namespace

int RunKeys(CommandContext& context) {
    if (!context.args().empty()) return context.usageError("takes no arguments");
    const LangLookup lang = context.lookup();
    OutputTable table{{{"key", "KEY"}, {"keyId", "ID"}, {"aliases", "ALSO NAMED"},
                       {"assignable", "TAKES ACTION"}, {"action", "AS key:KEY"}, {"macroStep", "IN MACRO"}},
                      {}};
    nlohmann::json list = nlohmann::json::array();
    for (int row = 0; row < kKeyTableRows; ++row) {
        const KeyTableEntry& e = keyTable()[size_t(row)];
        if (e.keyCode16 == kEmptyCode16) continue;
        // The id comes from the table row. TAKES ACTION is set when controlOfKeyId is non-zero for
        // that id.
        const uint16_t id = keyIdOfRow(row);
        // The second row of Right Shift names the same key as the first.
        if (row >= 128 && *e.langKey &&
            std::string_view(e.langKey) == keyTable()[size_t(row - 128)].langKey)
            continue;
        addKeyRow(context, table, list, KeyRefOf(id, lang), KeyAliases(id), controlOfKeyId(id) != 0);
    }
    // G keys always take an action; Fn never does. Both are listed after the table rows.
    for (int g = 1; g <= kGKeyCount; ++g)
        addKeyRow(context, table, list, *ParseKey("G" + std::to_string(g), lang), {}, true);
    addKeyRow(context, table, list, *ParseKey("Fn", lang), {}, false);
    // JSON sets only the "keys" member. The text form prints a legend before the table.
    if (context.json()) {
        context.document()["keys"] = list;
        return ExitOk;
    }
    context.out() << "KEY is the first name or any other one (any case), the id (0x01E) or the skin\n"
                     "name. TAKES ACTION: the key can be given an action with assign. AS key:KEY /\n"
                     "IN MACRO: the key can be what another key sends / a macro step. Fn and G1-G9\n"
                     "are for keycolor (and G1-G9 for assign).\n\n";
    PrintTable(context.out(), table);
    return ExitOk;
}

int RunActions(CommandContext& context) {
    if (!context.args().empty()) return context.usageError("takes no arguments");
    const LangLookup lang = context.lookup();
    struct Syntax {
        const char* word;
        const char* meaning;
    };
    const Syntax syntax[] = {
        {"default", "the key's factory function"},
        {"disabled", "the key does nothing"},
        {"key:KEY", "another key or a modifier (names: tarnelctl keys)"},
        {"mouse:BUTTON", "a mouse button or wheel step (below)"},
        {"media:N|NAME", "a media key (below)"},
        {"function:N|NAME", "a keyboard function; what it does is the keyboard's (below)"},
        {"macro:ID", "a macro the keyboard holds (ids: tarnelctl macro list)"},
    };
    // Every list is built as JSON first. The text form below reads its values back from these same
    // arrays, so both forms show the same entries.
    nlohmann::json media = nlohmann::json::array(), functions = nlohmann::json::array(),
                   mouse = nlohmann::json::array(), words = nlohmann::json::array();
    for (const auto& s : syntax) words.push_back({{"syntax", s.word}, {"meaning", s.meaning}});
    for (int i = 0; i < kMediaCount; ++i) {
        const uint16_t key = mediaList()[size_t(i)].keyId;
        // The index is the number media:N takes, and the aliases are the other names of that key.
        media.push_back({{"index", i}, {"name", MediaName(i, lang)}, {"keyId", key},
                         {"aliases", KeyAliases(key)}});
    }
    for (int i = 0; i < kFunctionCount; ++i)
        functions.push_back({{"index", i}, {"name", FunctionName(i, lang)}});
    for (int i = 0; i < kMouseChoiceCount; ++i) {
        const uint16_t key = mouseChoices()[size_t(i)].keyId;
        mouse.push_back({{"word", MouseWord(key)}, {"key", keyDisplayName(key, lang)}, {"keyId", key}});
    }
    if (context.json()) {
        // JSON replaces the whole document with these four members.
        context.document() = {{"actions", words}, {"mouse", mouse}, {"media", media}, {"functions", functions}};
        return ExitOk;
    }
    std::ostream& out = context.out();
    out << "ACTION of assign KEY ACTION (any case):\n";
    for (const auto& s : syntax) {
        std::string word = s.word;
        // Pads to 18 columns so the meanings line up. resize would also cut a longer word, but
        // every word listed is shorter.
        word.resize(18, ' ');
        out << "  " << word << s.meaning << '\n';
    }
    out << "\nmouse:\n";
    for (const auto& m : mouse)
        out << "  " << m["word"].get<std::string>() << " (" << m["key"].get<std::string>() << ")\n";
    out << "\nmedia (the number or the name):\n";
    for (const auto& m : media) {
        out << "  " << m["index"].get<int>() << "  " << m["name"].get<std::string>();
        // The aliases are read back from the JSON array into strings for joining.
        std::vector<std::string> aliases = m["aliases"];
        if (!aliases.empty()) out << " (also " << joined(aliases) << ")";
        out << '\n';
    }
    out << "\nfunction (the number or the name):\n";
    for (const auto& f : functions)
        out << "  " << f["index"].get<int>() << "  " << f["name"].get<std::string>() << '\n';
    return ExitOk;
}

}  // namespace tarnel
