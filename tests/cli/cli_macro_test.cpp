// macro add and macro remove against the simulated keyboard: what the keyboard's macro memory
// and key tables hold afterwards, and macro files refused before anything is sent.
#include <map>

#include "cli_fixture.h"

namespace tarnel::testing {
namespace {

class CliMacroTest : public CliTest {
protected:
    std::string macroFile(const std::string& name, const std::string& json) {
        put(path(name), json);
        return path(name);
    }
    // Each call rewrites the same m.json, so a test adds one macro file at a time.
    CliRun add(const std::string& json) {
        return run({simulate(), "--json", "macro", "add", macroFile("m.json", json)});
    }
    nlohmann::json macros() {
        CliRun r = run({simulate(), "--json", "macro", "list"});
        EXPECT_EQ(r.exitCode, ExitOk) << r.err;
        return r.json().at("macros");
    }
    // "profile/key" -> the assignment's text, from `show` of a backup of the keyboard.
    std::map<std::string, std::string> assignments() {
        // backup needs the keyboard; show then reads only the file, so it runs without --simulate.
        EXPECT_EQ(run({simulate(), "backup", path("b.zkp")}).exitCode, ExitOk);
        CliRun r = run({"--json", "show", path("b.zkp")});
        EXPECT_EQ(r.exitCode, ExitOk) << r.err;
        std::map<std::string, std::string> keys;
        const nlohmann::json document = r.json();
        // Keys are mapped as "profile/key" to the text show prints, so a whole keyboard's
        // assignments compare as one map.
        for (const auto& profile : document.at("profiles"))
            for (const auto& key : profile.at("keys"))
                keys[std::to_string(profile.at("profile").get<int>()) + "/" +
                     key.at("key").get<std::string>()] = key.at("text");
        return keys;
    }
};

// Step input is normalised: down and press become press, up and release become release. "h" and
// "0x023" both name H (0x023 is 35), a delay of 125 comes back as delayMs 120, and 40000 stays as
// it is.
TEST_F(CliMacroTest, AddedMacrosAreListedWithTheirSteps) {
    CliRun r = add(R"({"name": "Hi", "repeat": 3, "steps": [
        {"key": "Right Shift", "state": "down", "delay": 125},
        {"key": "h", "state": "press"}, {"key": "0x023", "state": "up", "delay": 40000},
        {"key": "Right Shift", "state": "release"}]})");
    ASSERT_EQ(r.exitCode, ExitOk) << r.err;
    EXPECT_EQ(r.json().at("macro").at("id"), 1);
    // A macro with no steps and no name is accepted; it gets id 2, the name "Macro 1" and repeat
    // 1.
    ASSERT_EQ(add(R"({"steps": []})").exitCode, ExitOk);

    nlohmann::json list = macros();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].at("name"), "Hi");
    EXPECT_EQ(list[0].at("repeat"), 3);
    EXPECT_EQ(list[0].at("steps"), nlohmann::json::parse(R"([
        {"key": "Right Shift", "keyId": 54, "state": "press", "delayMs": 120},
        {"key": "H", "keyId": 35, "state": "press", "delayMs": 0},
        {"key": "H", "keyId": 35, "state": "release", "delayMs": 40000},
        {"key": "Right Shift", "keyId": 54, "state": "release", "delayMs": 0}])"));
    // What macro add printed is the macro as macro list gives it.
    EXPECT_EQ(r.json().at("macro"), list[0]);
    EXPECT_EQ(list[1].at("id"), 2);
    EXPECT_EQ(list[1].at("name"), "Macro 1");
    EXPECT_EQ(list[1].at("repeat"), 1);
}

// A macro as macro list prints it (the whole document too) goes back in with macro add.
TEST_F(CliMacroTest, WhatMacroListPrintsMacroAddTakes) {
    // A null key is a pause step, and keyId 1 on its own names a key without any key name.
    ASSERT_EQ(add(R"({"name": "Orig", "repeat": 2, "steps": [
        {"key": "Escape", "state": "press", "delayMs": 30}, {"key": null, "state": "press", "delayMs": 500},
        {"keyId": 1, "state": "release"}]})").exitCode, ExitOk);
    CliRun listed = run({simulate(), "--json", "macro", "list"});
    const nlohmann::json first = listed.json().at("macros")[0];
    EXPECT_TRUE(first.at("steps")[1].at("key").is_null()) << "the pause step has no key name";
    // Both a single macro object and the whole printed list document go back in through macro add.
    put(path("one.json"), first.dump());
    put(path("all.json"), listed.out);
    for (const char* file : {"one.json", "all.json"}) {
        CliRun again = run({simulate(), "--json", "macro", "add", path(file)});
        ASSERT_EQ(again.exitCode, ExitOk) << again.err;
        nlohmann::json copy = again.json().at("macro");
        EXPECT_EQ(copy.at("steps"), first.at("steps")) << file;
        EXPECT_EQ(copy.at("repeat"), 2);
        // Each add makes a new macro with a new id, even when its steps are the same.
        EXPECT_NE(copy.at("id"), first.at("id"));
    }
}

TEST_F(CliMacroTest, RemovingAMacroReturnsItsKeysToTheirFactoryFunction) {
    ASSERT_EQ(add(R"({"name": "One", "steps": [{"key": "A", "state": "down"}]})").exitCode, ExitOk);
    ASSERT_EQ(add(R"({"name": "Two", "steps": [{"key": "B", "state": "down"}]})").exitCode, ExitOk);
    ASSERT_EQ(run({simulate(), "assign", "Esc", "macro:1"}).exitCode, ExitOk);
    // --profile 2 places this assignment in profile 2, so removing the macro has to reset keys
    // across profiles.
    ASSERT_EQ(run({simulate(), "--profile", "2", "assign", "F1", "macro:1"}).exitCode, ExitOk);
    ASSERT_EQ(run({simulate(), "assign", "Tab", "macro:2"}).exitCode, ExitOk);

    CliRun r = run({simulate(), "--json", "macro", "remove", "1"});
    ASSERT_EQ(r.exitCode, ExitOk) << r.err;
    EXPECT_EQ(r.json().at("removed").at("name"), "One");
    // Two keys used macro 1: Esc in profile 0 and F1 in profile 2.
    EXPECT_EQ(r.json().at("keysReset"), 2);
    EXPECT_TRUE(r.err.empty()) << r.err;  // the question about its keys is not asked

    // Tab follows its macro, which is now the first one the keyboard holds.
    EXPECT_EQ(assignments(), (std::map<std::string, std::string>{{"0/Tab", "Tab: Macro 1 (Two)"}}));
    // The remaining macro moves down to id 1.
    nlohmann::json list = macros();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].at("id"), 1);
    EXPECT_EQ(list[0].at("name"), "Two");

    // Ids with no macro and text that is not a number are usage errors, and the macro list is left
    // as it was.
    for (const char* id : {"2", "0", "101", "x"})
        EXPECT_EQ(run({simulate(), "macro", "remove", id}).exitCode, ExitUsage) << id;
    EXPECT_EQ(macros().size(), 1u);
}

TEST_F(CliMacroTest, ABadFileIsRefusedBeforeAnythingIsSent) {
    // A read-only run gives a saved state to compare against.
    ASSERT_EQ(run({simulate(), "profile"}).exitCode, ExitOk);
    const std::string before = take(state());
    std::string manySteps = R"({"steps": [)";
    // i runs from 0 to 4000 inclusive, which makes 4001 steps, the count the message must name.
    for (int i = 0; i <= 4000; ++i) manySteps += std::string(i ? "," : "") + R"({"key":"A","state":"up"})";
    manySteps += "]}";
    struct Case {
        std::string json;
        std::string named;  // what the message must name
    } cases[] = {
        {R"({"steps": [)", "not valid JSON"},
        {R"([1, 2])", "the file holds an array, not a macro object"},
        {std::string(5000, '[') + std::string(5000, ']'), "values nested 5000 deep"},
        {R"({"steps": [{"key": "Foo", "state": "down"}]})", "steps[0].unknown key \"Foo\""},
        {R"({"steps": [{"key": "Left Button", "state": "down"}]})",
         "steps[0].key: mouse buttons and wheel steps cannot be macro steps"},
        {R"({"steps": [{"key": "Copy", "state": "down"}]})",
         "steps[0].key: the keyboard has no code for this key"},
        {R"({"steps": [{"key": "G3", "state": "down"}]})", "steps[0].unknown key \"G3\""},
        {R"({"steps": [{"key": "A", "state": "sideways"}]})", "steps[0].state is \"sideways\""},
        {R"({"steps": [{"key": "A", "state": [[[1]]]}]})", "steps[0].state is an array"},
        {R"({"steps": [{"key": "A"}]})", "steps[0].state is missing"},
        {R"({"steps": [{"key": "A", "state": "up"}, {"key": "A", "state": "up", "delayMs": 40001}]})",
         "steps[1].delayMs is the number 40001, not a whole number 0..40000"},
        {R"({"steps": [{"key": "A", "state": "up", "delay": -10}]})", "steps[0].delay is the number -10"},
        {R"({"steps": [{"key": "A", "state": "up", "delayMs": 1.5}]})", "a fractional number"},
        {R"({"steps": [{"key": "A", "keyId": 31, "state": "up"}]})", "key and keyId name different keys"},
        {R"({"repeat": 0})", "repeat is the number 0"},
        {R"({"repeat": 256})", "repeat is the number 256"},
        {R"({"repeat": "1"})", "repeat is a text"},
        {R"({"name": ")" + std::string(250, 'n') + R"("})", "249"},
        {R"({"nmae": "x"})", "unknown member \"nmae\""},
        {R"({"a\u001b]0;x\u0007": 1})", "unknown member \"a\\x1b]0;x\\x07\""},
        {R"({"macros": [{}, {}]})", "macros holds 2 macros"},
        {manySteps, "4001 steps"},
    };
    // --trace is on so that any report sent would appear on stderr as a "> " line; a bad file must
    // be refused before the first one.
    for (const Case& c : cases) {
        CliRun r = run({simulate(), "--trace", "macro", "add", macroFile("bad.json", c.json)});
        EXPECT_EQ(r.exitCode, ExitUsage) << c.named;
        EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("> "), std::string::npos) << "sent something: " << c.named;
    }
    // A missing macro file is a usage error too, and its message names the path.
    CliRun missing = run({simulate(), "macro", "add", path("none.json")});
    EXPECT_EQ(missing.exitCode, ExitUsage);
    EXPECT_NE(missing.err.find("none.json"), std::string::npos);
    // No refused file changed the saved keyboard.
    EXPECT_EQ(take(state()), before);
}

}  // namespace
}  // namespace tarnel::testing
