// tarnelctl's skeleton: usage errors, no keyboard, refused commands, the trace, --json of info,
// and the simulated keyboard's memory kept between runs.
#include <regex>

#include "app/access_hint.h"
#include "cli/cli_command.h"
#include "cli_fixture.h"
#include "devicelink/hid_backend.h"
#include "sim/sim_keyboard.h"

namespace tarnel::testing {
namespace {

using sim::FaultKind;
using sim::SimKeyboard;

// Frames a connection costs on model A: seven of command 15 (378 bytes), one of command 3.
constexpr int kConnectFramesA = 8;

// Each list is wrong in its own way: no command, an unknown command or option, a model or profile
// value that is refused, an empty --simulate value, or too many or too few words. Each must end in
// ExitUsage before the run reaches a keyboard.
TEST_F(CliTest, BadUsageExitsTwoBeforeAnythingIsSent) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"--frobnicate", "info"},
        {"--model", "c", "info"},
        {"--profile", "3", "info"},
        {"--profile=x", "info"},
        {"--simulate=", "info"},
        {"profile", "5"},
        {"profile", "1", "2"},
        {"info", "extra"},
        {"list", "extra"},
    };
    // args is taken by value, so the simulate() prefix is added to a copy for each run and the
    // case list stays as written.
    for (auto args : cases) {
        // With simulate() in front, a parser that let a bad list through would reach the simulated
        // keyboard and leave the state file behind, which the last check in the loop catches.
        args.insert(args.begin(), simulate());
        CliRun r = run(args);
        EXPECT_EQ(r.exitCode, ExitUsage) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("tarnelctl"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(std::filesystem::exists(state())) << ::testing::PrintToString(args);
    }
    // The message names the bad value.
    EXPECT_NE(run({simulate(), "profile", "5"}).err.find("'5'"), std::string::npos);
    // No --simulate here, so the check that names 'c' does not depend on a simulated keyboard
    // being set up.
    EXPECT_NE(run({"--model", "c", "info"}).err.find("'c'"), std::string::npos);
}

// Every command from Commands() must appear indented by two spaces in the program's help. Its own
// --help must start with its usage line, and `help NAME` must print exactly the same text as `NAME
// --help`.
TEST_F(CliTest, HelpForTheProgramAndEveryCommand) {
    CliRun program = run({"--help"});
    ASSERT_EQ(program.exitCode, ExitOk);
    for (const CommandSpec& command : Commands()) {
        std::string name = command.name;
        EXPECT_NE(program.out.find("  " + name), std::string::npos) << name;
        CliRun help = run({name, "--help"});
        EXPECT_EQ(help.exitCode, ExitOk) << name;
        // rfind with a start of 0 can only match at position 0, so comparing its result with 0
        // tests that the output starts with the usage line.
        EXPECT_EQ(help.out.rfind("usage: tarnelctl [OPTIONS] " + name, 0), 0u);
        EXPECT_EQ(run({"help", name}).out, help.out);
    }
    EXPECT_NE(program.out.find("--version"), std::string::npos);
    // The version stands alone, before and after a command alike, and also with --json.
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"--version"}, {"info", "--version"}, {"--json", "--version"}}) {
        // --version ends the run with just that one line whether it stands first, after a command,
        // or beside --json, and it writes nothing to stderr.
        CliRun version = run(words);
        EXPECT_EQ(version.exitCode, ExitOk) << words.back();
        EXPECT_EQ(version.out, std::string("tarnelctl ") + TARNEL_VERSION + "\n");
        EXPECT_EQ(version.err, "");
    }
}

// A platform backend with one keyboard node that the user may not open.
class LockedBackend : public HidBackend {
public:
    // Enumeration always yields one node, so discovery finds a keyboard that then cannot be
    // opened.
    bool enumerate(std::vector<std::string>& paths) override {
        paths = {"/dev/hidraw7"};
        return true;
    }
    std::unique_ptr<HidDevice> open(const std::string&, const HidOpenOptions&,
                                    HidOpenError* error) override {
        // Every open fails with PermissionDenied when the caller asks for a reason, and never
        // returns a device.
        if (error) *error = HidOpenError::PermissionDenied;
        return nullptr;
    }
    bool isPresent(const std::string&) override { return true; }
    // The ids are the vendor and product ids the info test expects of model B, so the node is
    // taken for a keyboard by its enumeration ids alone.
    bool enumerationIds(const std::string&, uint16_t& vendorId, uint16_t& productId) override {
        // The comma operator makes this one statement that sets both ids.
        vendorId = 0x320F, productId = 0x5000;
        return true;
    }
};

// Inherits the locked backend's members but enumerates nothing, so the run has a working backend
// and no keyboard at all.
class EmptyBackend : public LockedBackend {
public:
    bool enumerate(std::vector<std::string>& paths) override {
        paths.clear();
        return true;
    }
};

TEST_F(CliTest, NoKeyboardExitsThreeWithAOneLineHint) {
    for (const char* command : {"info", "list", "profile"}) {
        CliRun none = run({command});  // this environment has no platform backend
        EXPECT_EQ(none.exitCode, ExitNoKeyboard) << command;
        // The hint must fit on one line of stderr.
        EXPECT_EQ(none.errLines().size(), 1u) << none.err;
    }
    // systemBackend is a factory the run calls for its platform backend; swapping it lets one test
    // try each backend in turn.
    env.systemBackend = [] { return std::make_unique<EmptyBackend>(); };
    CliRun empty = run({"info"});
    EXPECT_EQ(empty.exitCode, ExitNoKeyboard);
    EXPECT_EQ(empty.errLines().size(), 1u);
    // An empty enumeration gives a one-line message that must not mention udev.
    EXPECT_EQ(empty.err.find("udev"), std::string::npos);

    env.systemBackend = [] { return std::make_unique<LockedBackend>(); };
    CliRun locked = run({"info"});
    EXPECT_EQ(locked.exitCode, ExitNoKeyboard);
    ASSERT_EQ(locked.errLines().size(), 1u) << locked.err;
    // The whole of stderr is the access hint for the one node, so a keyboard that cannot be opened
    // gets its own message, different from the one for no keyboard.
    EXPECT_EQ(locked.err, "tarnelctl: " + KeyboardAccessHint("/dev/hidraw7") + "\n");
    CliRun list = run({"list"});
    EXPECT_EQ(list.exitCode, ExitNoKeyboard);
    // list still exits ExitNoKeyboard, but it reports the node on stdout with the reason it could
    // not be opened.
    EXPECT_NE(list.out.find("permission denied"), std::string::npos);

    // The hook gets the simulated keyboard before the command runs; unplugged, even --simulate
    // finds no keyboard.
    env.onSimulator = [](SimKeyboard& keyboard) { keyboard.unplug(); };
    EXPECT_EQ(run({"--simulate", "info"}).exitCode, ExitNoKeyboard);
}

// Model B shows three interfaces. Each reports model B and the same vendor id, and exactly one of
// them is the command interface.
TEST_F(CliTest, ListShowsTheSimulatedKeyboardsInterfaces) {
    CliRun r = run({"--simulate", "--model", "b", "--json", "list"});
    ASSERT_EQ(r.exitCode, ExitOk) << r.err;
    nlohmann::json interfaces = r.json().at("interfaces");
    ASSERT_EQ(interfaces.size(), 3u);
    int commands = 0;
    for (const auto& i : interfaces) {
        EXPECT_EQ(i.at("model"), "B");
        EXPECT_EQ(i.at("vendorId"), 0x320F);
        // The comparison yields a bool, which adds 1 or 0 to the count.
        commands += i.at("interface") == "command";
    }
    EXPECT_EQ(commands, 1);
}

TEST_F(CliTest, InfoJsonHasTheDocumentedKeys) {
    CliRun r = run({simulate(), "--model", "b", "--json", "info"});
    ASSERT_EQ(r.exitCode, ExitOk) << r.err;
    nlohmann::json info = r.json();
    EXPECT_EQ(info.at("model"), "B");
    EXPECT_EQ(info.at("vendorId"), 0x320F);
    EXPECT_EQ(info.at("productId"), 0x5000);
    EXPECT_EQ(info.at("firmware"), 0x0102);
    EXPECT_EQ(info.at("activeProfile"), 0);
    // 0x40 * 128 is 8192.
    EXPECT_EQ(info.at("macroCapacity"), 0x40 * 128);
    EXPECT_EQ(info.at("effects"),
              nlohmann::json({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21}));
    EXPECT_EQ(info.at("userModeSupported"), true);

    // Plain --simulate with no --model gives model A; the hook then changes its effect list and
    // firmware before the command.
    env.onSimulator = [](SimKeyboard& keyboard) {
        keyboard.setEffects({4, 0, 9});
        keyboard.setFirmware(0x0101);
    };
    nlohmann::json other = run({"--simulate", "--json", "info"}).json();
    EXPECT_EQ(other.at("model"), "A");
    EXPECT_EQ(other.at("firmware"), 0x0101);
    // The 0 put in the effect list is not reported; only 4 and 9 are.
    EXPECT_EQ(other.at("effects"), nlohmann::json({4, 9}));
    // Model B reported user mode as supported; this changed model A keyboard does not.
    EXPECT_EQ(other.at("userModeSupported"), false);
}

TEST_F(CliTest, TheKeyboardIsKeptBetweenRuns) {
    // The first run creates the state file with a model B keyboard on profile 2.
    ASSERT_EQ(run({simulate(), "--model", "b", "profile", "2"}).exitCode, ExitOk);
    // The state's model wins over --model for an existing keyboard.
    nlohmann::json info = run({simulate(), "--model", "a", "--json", "info"}).json();
    EXPECT_EQ(info.at("activeProfile"), 2);
    EXPECT_EQ(info.at("model"), "B");
    // The text form of profile shows the saved 2 as well.
    CliRun shown = run({simulate(), "profile"});
    EXPECT_EQ(shown.exitCode, ExitOk);
    EXPECT_NE(shown.out.find("2"), std::string::npos);
    // Without a state file every run starts from a new keyboard.
    ASSERT_EQ(run({"--simulate", "profile", "1"}).exitCode, ExitOk);
    // The profile set to 1 is gone: the next plain --simulate run starts again on profile 0.
    EXPECT_EQ(run({"--simulate", "--json", "profile"}).json().at("activeProfile"), 0);
}

// A state file that cannot be read as a keyboard is a usage error. The message names its path, and
// the file is not rewritten.
TEST_F(CliTest, AnInvalidStateFileExitsTwoAndIsLeftAlone) {
    put(state(), "not a keyboard");
    CliRun r = run({simulate(), "info"});
    EXPECT_EQ(r.exitCode, ExitUsage);
    EXPECT_NE(r.err.find(state()), std::string::npos);
    EXPECT_EQ(take(state()), "not a keyboard");
}

// With kConnectFramesA at 8, frame 9 is the read (command 3) and frame 10 the write (command 4).
// StatusFF and StatusFE show up as results -102 and -103.
TEST_F(CliTest, ARefusedCommandExitsOneNamingItsCommandAndResult) {
    struct Case {
        int frame;
        FaultKind fault;
        const char* expected;
    };
    // The profile switch reads the information block (frame 9) and writes it back (frame 10).
    const Case cases[] = {
        {kConnectFramesA + 2, FaultKind::StatusFF,
         "the keyboard refused command 4 (write information block): result -102"},
        {kConnectFramesA + 2, FaultKind::StatusFE,
         "the keyboard refused command 4 (write information block): result -103"},
        {kConnectFramesA + 1, FaultKind::StatusFF,
         "the keyboard refused command 3 (read information block): result -102"},
    };
    for (const Case& c : cases) {
        // The lambda holds c by reference; that is safe to rely on here because run() uses the
        // hook within the same loop pass.
        env.onSimulator = [&](SimKeyboard& keyboard) { keyboard.injectFault(c.frame, c.fault); };
        CliRun r = run({"--simulate", "profile", "1"});
        EXPECT_EQ(r.exitCode, ExitRefused) << c.expected;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    }
    env.onSimulator = [](SimKeyboard& keyboard) {
        keyboard.injectFault(kConnectFramesA + 1, FaultKind::StatusFF);
    };
    // info also reads the information block at frame 9, so the same fault refuses it, and the
    // message is prefixed with the command name.
    CliRun info = run({"--simulate", "info"});
    EXPECT_EQ(info.exitCode, ExitRefused);
    EXPECT_NE(info.err.find("tarnelctl info: the keyboard refused command 3"), std::string::npos);
}

// The first run saves a known state. The unplug then hits the write of the information block
// (frame 10), so sending fails with result -1 and the state file must still match that first run.
TEST_F(CliTest, UnplugMidCommandExitsOneAndKeepsTheStateFile) {
    ASSERT_EQ(run({simulate(), "profile", "1"}).exitCode, ExitOk);
    std::string before = take(state());
    env.onSimulator = [](SimKeyboard& keyboard) {
        keyboard.injectFault(kConnectFramesA + 2, FaultKind::Unplug);
    };
    CliRun r = run({simulate(), "profile", "2"});
    EXPECT_EQ(r.exitCode, ExitRefused);
    EXPECT_NE(r.err.find("command 4 (write information block) could not be sent: result -1"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(take(state()), before);
}

TEST_F(CliTest, TraceShowsEveryReportAndNothingElse) {
    CliRun r = run({"--simulate", "--trace", "profile", "2"});
    ASSERT_EQ(r.exitCode, ExitOk);
    // --trace writes only to stderr: one line for each report sent and one for each received.
    std::vector<std::string> lines = r.errLines();
    // Connection (8 exchanges), read and write of the information block.
    ASSERT_EQ(lines.size(), 2u * (kConnectFramesA + 2));
    // A direction mark, then 64 bytes as two uppercase hex digits each, one full report per line.
    const std::regex format("[<>]( [0-9A-F]{2}){64}");
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], format)) << lines[i];
        // Even lines are sent and odd lines received, so every request is followed at once by its
        // reply.
        EXPECT_EQ(lines[i][0], i % 2 ? '<' : '>');
    }
    EXPECT_EQ(lines[0].substr(0, 14), "> 04 47 00 0F ");  // command 15 at address 0
    EXPECT_EQ(lines.back().substr(0, 14), "< 04 49 01 04 ");
    // The profile byte of the block written back.
    EXPECT_EQ(lines[lines.size() - 2].substr(2 + 3 * 18, 2), "02");
    // The text output is on stdout, untouched by the trace.
    EXPECT_EQ(r.out.find('>'), std::string::npos);
}

// The same behaviour through the built executable: separate processes share the keyboard only
// through the state file.
TEST_F(CliTest, TheBuiltProgramKeepsItsKeyboardInTheStateFile) {
    CliRun set = runBinary({simulate(), "profile", "2"});
    ASSERT_EQ(set.exitCode, ExitOk) << set.err;
    CliRun info = runBinary({simulate(), "--json", "info"});
    ASSERT_EQ(info.exitCode, ExitOk) << info.err;
    EXPECT_EQ(info.json().at("activeProfile"), 2);
    EXPECT_EQ(runBinary({simulate(), "frobnicate"}).exitCode, ExitUsage);
    CliRun traced = runBinary({simulate(), "--trace", "profile"});
    ASSERT_EQ(traced.exitCode, ExitOk);
    // A bare profile only reads, so 2 * (8 + 1) = 18 lines, one exchange fewer than a switch.
    ASSERT_EQ(traced.errLines().size(), 2u * (kConnectFramesA + 1));
    for (const std::string& line : traced.errLines())
        EXPECT_TRUE(std::regex_match(line, std::regex("[<>]( [0-9A-F]{2}){64}"))) << line;
    CliRun text = runBinary({simulate(), "info"});
    // The text form pads "Active profile:" with spaces before the value.
    EXPECT_TRUE(std::regex_search(text.out, std::regex("\nActive profile: +2\n"))) << text.out;
}

}  // namespace
}  // namespace tarnel::testing
