// Hostile and broken input through the built program: every case ends with exit 2 and a message
// naming the file and what is wrong, no crash, no hang, and nothing written.
#include <sys/stat.h>
#include <unistd.h>

#include "cli_fixture.h"

namespace tarnel::testing {
namespace {

// Adds a way to run the built program as an ordinary user, so that file permissions apply.
class CliHostileTest : public CliTest {
protected:
    // The built program as a user who is not root (root reads every file), or as it is.
    CliRun runUnprivileged(std::vector<std::string> args) {
        // Under root, setpriv drops to uid and gid 65534 with no supplementary groups before it
        // starts the program; otherwise the program runs as the current user.
        if (::geteuid() == 0)
            args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", TARNELCTL_PATH});
        std::string command = ::geteuid() == 0 ? "setpriv" : "'" + std::string(TARNELCTL_PATH) + "'";
        // Each argument is wrapped in single quotes so the shell passes paths with spaces as one
        // word.
        for (const auto& a : args) command += " '" + a + "'";
        // Output goes to files in the test folder and is read back after the shell returns.
        command += " >'" + path("stdout") + "' 2>'" + path("stderr") + "'";
        int status = std::system(command.c_str());
        CliRun result;
        // A run ended by a signal gets -1, which no expected exit code matches.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = take(path("stdout"));
        result.err = take(path("stderr"));
        return result;
    }
};

// Starts from a valid state file. Each broken input must exit ExitUsage with an exact first line
// of stderr and nothing on stdout, and no file may change.
TEST_F(CliHostileTest, BrokenFilesAreRefusedWithTheirReasonAndNothingIsWritten) {
    ASSERT_EQ(runBinary({simulate(), "info"}).exitCode, ExitOk);
    const std::string good = take(state());
    put(path("truncated.state"), good.substr(0, 100));
    // 2u << 20 is 2097152 bytes, over the 1048576-byte limit the message names.
    put(path("huge.state"), std::string(2u << 20, 'x'));
    // 100000 levels of nesting against the limit of 16 a macro file allows.
    put(path("deep.json"), std::string(100000, '[') + std::string(100000, ']'));
    // 5u << 20 is 5242880 bytes, over the 4194304-byte limit for a macro file.
    put(path("huge.json"), "{\"name\": \"" + std::string(5u << 20, 'n') + "\"}");
    put(path("cut.json"), R"({"steps": [{"key": "A", "sta)");
    std::filesystem::create_directory(path("folder"));
    // A FIFO with no writer would block a reader, so it must be turned away by its file type
    // without being read.
    ASSERT_EQ(::mkfifo(path("pipe.zkp").c_str(), 0600), 0);
    const std::string sim = simulate();
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;
    } cases[] = {
        {{"--simulate=" + path("folder"), "info"},
         "tarnelctl: cannot read the state file '" + path("folder") + "': is a directory"},
        {{"--simulate=" + path("no/such/folder"), "info"},
         "tarnelctl: cannot use the state file '" + path("no/such/folder") + "': its folder does not exist"},
        {{"--simulate=/dev/zero", "info"},
         "tarnelctl: cannot read the state file '/dev/zero': is not a regular file"},
        {{"--simulate=" + path("huge.state"), "info"},
         "tarnelctl: cannot read the state file '" + path("huge.state") + "': larger than 1048576 bytes"},
        {{"--simulate=" + path("truncated.state"), "info"},
         "tarnelctl: the state file '" + path("truncated.state") +
             "' is no simulated keyboard's state (it ends inside a memory area)"},
        {{sim, "macro", "add", path("deep.json")},
         "tarnelctl macro: '" + path("deep.json") + "': values nested 100000 deep; a macro file nests at most 16"},
        {{sim, "macro", "add", path("huge.json")},
         "tarnelctl macro: cannot read the macro file '" + path("huge.json") + "': larger than 4194304 bytes"},
        {{sim, "macro", "add", path("folder")},
         "tarnelctl macro: cannot read the macro file '" + path("folder") + "': is a directory"},
        {{sim, "macro", "add", "/dev/zero"},
         "tarnelctl macro: cannot read the macro file '/dev/zero': is not a regular file"},
        {{sim, "show", path("pipe.zkp")},
         "tarnelctl show: '" + path("pipe.zkp") + "' is not a profile file this tool reads: is not a regular file"},
        {{sim, "restore", "/dev/zero"},
         "tarnelctl restore: '/dev/zero' is not a profile file this tool reads: is not a regular file"},
    };
    for (const Case& c : cases) {
        CliRun r = runBinary(c.args);
        EXPECT_EQ(r.exitCode, ExitUsage) << c.firstLine << "\n" << r.err;
        ASSERT_FALSE(r.errLines().empty()) << c.firstLine;
        EXPECT_EQ(r.errLines()[0], c.firstLine);
        EXPECT_EQ(r.out, "");
    }
    CliRun cut = runBinary({sim, "macro", "add", path("cut.json")});
    EXPECT_EQ(cut.exitCode, ExitUsage);
    // Only the start of the line is fixed; the JSON parser's own detail follows it.
    EXPECT_EQ(cut.errLines()[0].rfind("tarnelctl macro: '" + path("cut.json") + "' is not valid JSON: ", 0), 0u)
        << cut.err;
    // Neither the keyboard's state file nor the truncated copy was written by any of the runs.
    EXPECT_EQ(take(state()), good);
    EXPECT_EQ(take(path("truncated.state")), good.substr(0, 100));
}

// Each file is readable only by its owner, so the unprivileged run must report permission denied,
// not a missing or malformed file.
TEST_F(CliHostileTest, UnreadableFilesArePermissionDeniedNotSomethingElse) {
    // The assign and the backup make a state file and a profile file with real content.
    ASSERT_EQ(runBinary({simulate(), "assign", "A", "key:B"}).exitCode, ExitOk);
    ASSERT_EQ(runBinary({simulate(), "backup", path("b.zkp")}).exitCode, ExitOk);
    put(path("m.json"), R"({"name": "x"})");
    for (const char* file : {"keyboard.state", "b.zkp", "m.json"})
        ASSERT_EQ(::chmod(path(file).c_str(), 0600), 0);
    // The folder stays open to other users, so the failure comes from the file itself and not from
    // the path to it.
    ASSERT_EQ(::chmod(path("").c_str(), 0755), 0);
    const std::string good = take(state());
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;
    } cases[] = {
        {{simulate(), "info"},
         "tarnelctl: cannot read the state file '" + state() + "': permission denied"},
        {{"show", path("b.zkp")},
         "tarnelctl show: '" + path("b.zkp") + "' is not a profile file this tool reads: permission denied"},
        {{"--simulate", "macro", "add", path("m.json")},
         "tarnelctl macro: cannot read the macro file '" + path("m.json") + "': permission denied"},
    };
    // Exit code and first line only; what follows the first line is not fixed here.
    for (const Case& c : cases) {
        CliRun r = runUnprivileged(c.args);
        EXPECT_EQ(r.exitCode, ExitUsage) << r.err;
        ASSERT_FALSE(r.errLines().empty());
        EXPECT_EQ(r.errLines()[0], c.firstLine);
    }
    EXPECT_EQ(take(state()), good);
}

}  // namespace
}  // namespace tarnel::testing
