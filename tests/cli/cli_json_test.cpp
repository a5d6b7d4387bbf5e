// The JSON of every command fits one schema: one document on stdout, numbers as numbers, the
// same member names for the same things, actions as objects, and with a failure an "error"
// object beside the exit code.
#include "cli_fixture.h"
#include "sim/sim_keyboard.h"

namespace tarnel::testing {
namespace {

class CliJsonTest : public CliTest {
protected:
    // Prepends simulate() and --json, checks the exit code, and parses all of stdout. If that
    // fails, the failure is recorded and null JSON is returned.
    nlohmann::json json(std::vector<std::string> args, int expectedExit = ExitOk) {
        args.insert(args.begin(), {simulate(), "--json"});
        CliRun r = run(args);
        EXPECT_EQ(r.exitCode, expectedExit) << ::testing::PrintToString(args) << r.err;
        try {
            // parse rejects content after the first value, so output holding two documents fails
            // here.
            return nlohmann::json::parse(r.out);
        } catch (const nlohmann::json::exception&) {
            ADD_FAILURE() << "no JSON on stdout: " << ::testing::PrintToString(args) << r.out;
            return {};
        }
    }
    // A key as every command names one: "key" (its name) and "keyId" (a number).
    static void expectKey(const nlohmann::json& key, const std::string& name, int id) {
        EXPECT_EQ(key.at("key"), name);
        EXPECT_EQ(key.at("keyId"), id);
    }
};

// Each command's JSON is checked for the members and value types of the one shared schema.
TEST_F(CliJsonTest, EveryCommandGivesOneDocumentOfTheSchema) {
    put(path("m.json"), R"({"name": "M", "steps": [{"key": "A", "state": "press"}]})");
    EXPECT_EQ(json({"macro", "add", path("m.json")}).at("macro").at("id"), 1);
    nlohmann::json assigned = json({"assign", "B", "key:Escape"});
    // Keys are named by a name and a numeric keyId; B has the id 0x030.
    expectKey(assigned, "B", 0x030);
    EXPECT_EQ(assigned.at("profile"), 0);
    // The argument key:Escape comes back under the key's printed name Esc, with keyId 1, and the
    // argument is written with that name.
    EXPECT_EQ(assigned.at("action"),
              nlohmann::json::parse(R"({"kind": "key", "key": "Esc", "keyId": 1, "argument": "key:Esc"})"));
    EXPECT_EQ(json({"assign", "C", "mouse:left"}).at("action").at("mouse"), "left");
    // media:V+ resolves to entry 6, Volume Up, and the echoed argument uses the full name.
    EXPECT_EQ(json({"assign", "D", "media:V+"}).at("action"),
              nlohmann::json::parse(R"({"kind": "media", "index": 6, "media": "Volume Up",
                                        "argument": "media:Volume Up"})"));
    EXPECT_EQ(json({"assign", "E", "macro:1"}).at("action"),
              nlohmann::json::parse(R"({"kind": "macro", "macroId": 1, "name": "M", "argument": "macro:1"})"));
    ASSERT_EQ(json({"backup", path("b.zkp")}).at("file"), path("b.zkp"));
    nlohmann::json shown = json({"show", path("b.zkp")});
    const nlohmann::json keys = shown.at("profiles")[0].at("keys");
    // The four keys given B, C, D and E are listed, with E first, not in the order they were
    // assigned.
    ASSERT_EQ(keys.size(), 4u);
    expectKey(keys[0], "E", 0x012);
    EXPECT_EQ(keys[0].at("action").at("kind"), "macro");
    // show of a backup reports the same macros as macro list does from the keyboard.
    EXPECT_EQ(shown.at("macros"), json({"macro", "list"}).at("macros"));
    // Ids are numbers wherever they stand.
    const nlohmann::json listed = json({"list"});
    for (const auto& i : listed.at("interfaces")) EXPECT_TRUE(i.at("vendorId").is_number());
    nlohmann::json info = json({"info"});
    EXPECT_TRUE(info.at("vendorId").is_number());
    EXPECT_TRUE(info.at("activeProfile").is_number());
    EXPECT_EQ(json({"profile"}).at("activeProfile"), 0);
    EXPECT_TRUE(json({"restore", path("b.zkp")}).at("macroCount").is_number());
    EXPECT_TRUE(json({"keys"}).at("keys").is_array());
    // 18 media actions are listed.
    EXPECT_EQ(json({"actions"}).at("media").size(), 18u);
}

// A failing run with --json still prints one document: error.code repeats the exit code, and
// error.message holds the text of the failure.
TEST_F(CliJsonTest, AFailureIsAnErrorObjectBesideTheExitCode) {
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string message;
    } cases[] = {
        {{"nosuch"}, ExitUsage, "unknown command 'nosuch' (see tarnelctl --help)"},
        {{"assign", "B", "key:Power"}, ExitUsage,
         "cannot give B 'key:Power': the keyboard takes the power, sleep and wake keys only as "
         "macro steps; nothing was changed"},
        {{"show", path("none.zkp")}, ExitUsage,
         "'" + path("none.zkp") + "' is not a profile file this tool reads: not found"},
        {{"--bogus", "info"}, ExitUsage, "unknown option '--bogus' (see tarnelctl --help)"},
    };
    for (const Case& c : cases) {
        nlohmann::json document = json(c.args, c.exit);
        EXPECT_EQ(document.at("error").at("code"), c.exit);
        EXPECT_EQ(document.at("error").at("message"), c.message);
    }
    env.onSimulator = [](sim::SimKeyboard& keyboard) { keyboard.unplug(); };
    // Having no keyboard also gives the error object, with code ExitNoKeyboard.
    EXPECT_EQ(json({"info"}, ExitNoKeyboard).at("error").at("code"), ExitNoKeyboard);
}

}  // namespace
}  // namespace tarnel::testing
