// The udev rule that gives the user at the seat access to the keyboards' hidraw nodes: its syntax
// as udev reads it (where udevadm cannot verify rules), and what it grants, against the model table.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "devicelink/keyboard_model.h"

namespace {

// One KEY{attr}OP"value" pair. attr stays empty when the key has no braces, and Find relies on
// that to look up keys written without an attribute.
struct Token {
    std::string key, attr, op, value;
};

struct Rule {
    // The first physical line of the rule, even when backslashes join it to the lines after it, so
    // errors and traces point to where the rule starts.
    int line = 0;
    std::vector<Token> tokens;
};

// The keys udev knows; those that only match take == and !=, the others assign.
const std::set<std::string> kMatchKeys = {"ACTION", "DEVPATH", "KERNEL", "KERNELS", "SUBSYSTEM",
                                          "SUBSYSTEMS", "DRIVER", "DRIVERS", "ATTR", "ATTRS",
                                          "SYSCTL", "TAGS", "TEST", "PROGRAM", "RESULT", "CONST"};
const std::set<std::string> kAssignKeys = {"NAME", "SYMLINK", "OWNER", "GROUP", "MODE", "TAG",
                                           "SECLABEL", "RUN", "LABEL", "GOTO", "IMPORT", "OPTIONS"};
const std::set<std::string> kBothKeys = {"ENV"};  // matched or assigned
// Keys that must carry an {attribute}; every other key must not, and ParseRules checks both
// directions.
const std::set<std::string> kKeysWithAttr = {"ATTR", "ATTRS", "SYSCTL", "ENV", "CONST", "TEST",
                                             "SECLABEL", "RUN", "IMPORT"};

// Reads rules as udev does: '#' lines are comments, a trailing backslash joins lines, and each
// rule is "KEY[{attr}]OP\"value\"" pairs separated by commas. An error names the line.
bool ParseRules(const std::string& text, std::vector<Rule>& rules, std::string& error) {
    // Groups: 1 is the key, 2 the braces with 3 the attribute inside them, 4 the operator, 5 the
    // quoted value (which holds no quote), and 6 an optional comma. The ^ makes every search start
    // at the front of what is left. The alternation lists the two-character operators before "=",
    // so "==" is taken whole.
    static const std::regex pair(R"(^\s*([A-Z_]+)(\{([^}]*)\})?\s*(==|!=|\+=|-=|:=|=)\s*\"([^\"]*)\"\s*(,?))");
    std::istringstream in(text);
    std::string line, joined;
    int lineNo = 0, ruleLine = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(ruleLine) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (joined.empty()) ruleLine = lineNo;
        if (!line.empty() && line.back() == '\\') {
            // The backslash is dropped and the next line is appended as it stands; its leading
            // blanks are then skipped by the regex's \s*.
            joined += line.substr(0, line.size() - 1);
            continue;
        }
        joined += line;
        std::string rest = joined;
        joined.clear();
        size_t first = rest.find_first_not_of(" \t");
        // Blank lines and comment lines yield no rule.
        if (first == std::string::npos || rest[first] == '#') continue;
        Rule rule{ruleLine, {}};
        while (rest.find_first_not_of(" \t") != std::string::npos) {
            std::smatch m;
            // No pair at the front means unreadable text. An unclosed quote leads here, since
            // group 5 then cannot match.
            if (!std::regex_search(rest, m, pair)) return fail("cannot read '" + rest + "'");
            Token t{m[1], m[3], m[4], m[5]};
            const bool match = t.op == "==" || t.op == "!=";
            if (kMatchKeys.count(t.key) + kAssignKeys.count(t.key) + kBothKeys.count(t.key) == 0)
                return fail("unknown key " + t.key);
            // Whether braces were written must agree with whether the key needs an attribute; the
            // message names the side that is wrong.
            if (m[2].matched != (kKeysWithAttr.count(t.key) > 0))
                return fail(t.key + (m[2].matched ? " takes no {attribute}" : " needs an {attribute}"));
            // ENV is in neither of these sets, so it may be matched or assigned.
            if (kMatchKeys.count(t.key) && !match) return fail(t.key + " can only be matched (== or !=)");
            if (kAssignKeys.count(t.key) && match) return fail(t.key + " can only be assigned");
            rule.tokens.push_back(t);
            rest = m.suffix();
            // If a pair consumed no comma, anything left other than blanks is an error. In
            // SUBSYSTEM=="hidraw" TAG+="uaccess", the first pair ends without a comma before "
            // TAG...", so this fails.
            if (m[6].length() == 0 && rest.find_first_not_of(" \t") != std::string::npos)
                return fail("a ',' is missing before '" + rest + "'");
        }
        rules.push_back(rule);
    }
    // Input that ends while a continuation is still pending has no rule to finish.
    if (!joined.empty()) return fail("the last rule ends with a backslash");
    return true;
}

// Four lowercase hex digits with leading zeros, the form the rule file's vendor and product values
// are compared in; for example, 0x1a becomes "001a". Five chars hold the four digits and the
// terminating null.
std::string Hex4(unsigned value) {
    char text[5];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// Returns the first token with this key and attribute. The default empty attr matches only keys
// written without braces.
const Token* Find(const Rule& rule, const std::string& key, const std::string& attr = {}) {
    for (const Token& t : rule.tokens)
        if (t.key == key && t.attr == attr) return &t;
    return nullptr;
}

// The path comes from a build-time macro. A file that cannot be opened reads as empty text, which
// parses into no rules.
std::string ReadRuleFile() {
    std::ifstream in(TARNEL_UDEV_RULE_FILE);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UdevRuleSyntax, ReadsWellFormedRulesAndNamesTheLineOfAFault) {
    struct Case {
        const char* text;
        const char* error;  // empty: parses
    };
    const Case cases[] = {
        {"# comment\n\nSUBSYSTEM==\"hidraw\", TAG+=\"uaccess\"\n", ""},
        {"KERNEL==\"hidraw*\", \\\n  ATTRS{idVendor}==\"0c45\", TAG+=\"uaccess\"\n", ""},
        {"\nSUBSYSTEM==\"hidraw\" TAG+=\"uaccess\"\n", "line 2: a ',' is missing"},
        {"SUBSYSTEM==\"hidraw\", TAG+=\"uaccess\n", "line 1: cannot read"},
        {"SUBSYSTEM=\"hidraw\", TAG+=\"uaccess\"\n", "line 1: SUBSYSTEM can only be matched"},
        {"SUBSYSTEM==\"hidraw\", TAG==\"uaccess\"\n", "line 1: TAG can only be assigned"},
        {"ATTRS==\"0c45\", TAG+=\"uaccess\"\n", "line 1: ATTRS needs an {attribute}"},
        {"SUBSYSTEMS{x}==\"usb\", TAG+=\"uaccess\"\n", "line 1: SUBSYSTEMS takes no {attribute}"},
        {"SUBSYSTEM==\"hidraw\", TAGG+=\"uaccess\"\n", "line 1: unknown key TAGG"},
        {"SUBSYSTEM==\"hidraw\", \\\n", "line 1: the last rule ends with a backslash"},
    };
    for (const Case& c : cases) {
        std::vector<Rule> rules;
        std::string error;
        const bool ok = ParseRules(c.text, rules, error);
        // An empty expected error means the text must parse. For those cases the prefix check
        // below always passes, because every string starts with "".
        EXPECT_EQ(ok, *c.error == 0) << c.text << " -> " << error;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
}

TEST(UdevRule, GivesTheSeatUserEachModelsHidrawNodesAndNothingElse) {
    std::vector<Rule> rules;
    std::string error;
    ASSERT_TRUE(ParseRules(ReadRuleFile(), rules, error)) << TARNEL_UDEV_RULE_FILE << ": " << error;
    std::set<std::pair<std::string, std::string>> granted;
    for (const Rule& rule : rules) {
        // Tags each failure with the line where the offending rule starts.
        SCOPED_TRACE("line " + std::to_string(rule.line));
        const Token* subsystem = Find(rule, "SUBSYSTEM");
        // Every rule must match the hidraw subsystem by equality; ASSERT stops at the first rule
        // that does not.
        ASSERT_TRUE(subsystem && subsystem->op == "==" && subsystem->value == "hidraw");
        const Token* vendor = Find(rule, "ATTRS", "idVendor");
        const Token* product = Find(rule, "ATTRS", "idProduct");
        ASSERT_TRUE(vendor && product && vendor->op == "==" && product->op == "==");
        const Token* tag = Find(rule, "TAG");
        ASSERT_TRUE(tag && tag->op == "+=" && tag->value == "uaccess");
        // These keys would widen access beyond the seat's user or run commands, so no rule may use
        // them.
        for (const char* wide : {"MODE", "GROUP", "OWNER", "RUN", "PROGRAM"})
            EXPECT_EQ(Find(rule, wide), nullptr) << wide << " gives more than the seat's user access";
        granted.insert({vendor->value, product->value});
    }
    std::set<std::pair<std::string, std::string>> models;
    // Granted and modelled vendor/product pairs must be equal as sets. A model without a rule
    // fails, and so does a rule for a device that is not a model; duplicate rules collapse into
    // one pair.
    for (const auto& model : tarnel::kModels) models.insert({Hex4(model.vendorId), Hex4(model.productId)});
    EXPECT_EQ(granted, models);
}

}  // namespace
