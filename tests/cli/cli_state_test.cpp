// The simulated keyboard's state file through the built program: one process at a time, a
// reading command never rewrites it, permissions are kept, a file that cannot be written stops a
// writing command before anything is sent, and many runs at once lose nothing.
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "cli_fixture.h"
#include "common/file_lock.h"

extern char** environ;

namespace tarnel::testing {
namespace {

class CliStateTest : public CliTest {
protected:
    // Starts the built program without waiting for it; output goes to files named by `tag`.
    pid_t start(const std::vector<std::string>& args, const std::string& tag) {
        std::vector<std::string> words{"/bin/sh", "-c",
                                       "exec \"$0\" \"$@\" >'" + path(tag + ".out") + "' 2>'" +
                                           path(tag + ".err") + "'",
                                       TARNELCTL_PATH};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ), 0);
        return pid;
    }
    static int finish(pid_t pid) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static struct stat statOf(const std::string& file) {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
        return st;
    }
    // The text assignments of profile 0 in a backup of the keyboard, by key name.
    std::map<std::string, std::string> assignments() {
        CliRun backup = runBinary({simulate(), "backup", path("check.zkp")});
        EXPECT_EQ(backup.exitCode, 0) << backup.err;
        CliRun shown = runBinary({"--json", "show", path("check.zkp")});
        EXPECT_EQ(shown.exitCode, 0) << shown.err << shown.out;
        const nlohmann::json document = shown.json();
        std::map<std::string, std::string> keys;
        for (const auto& key : document["profiles"][0]["keys"])
            keys[key["key"].get<std::string>()] = key.dump();
        return keys;
    }
};

// Many runs on one state file at once: every run that exits 0 has its change in the keyboard,
// and every other run said it was not made.
TEST_F(CliStateTest, ManyRunsAtOnceLoseNoChange) {
    ASSERT_EQ(runBinary({simulate(), "info"}).exitCode, 0);
    const std::vector<std::string> keys{"A", "B", "C", "D", "E", "F", "G", "H",
                                        "I", "J", "K", "L", "M", "N", "O", "P"};
    ::setenv("TARNEL_LOCK_WAIT_MS", "20000", 1);
    std::vector<pid_t> runs;
    for (size_t i = 0; i < keys.size(); ++i)
        runs.push_back(start({simulate(), "assign", keys[i], "key:Z"}, "run" + std::to_string(i)));
    // A reading run among them must not undo any of them.
    pid_t reader = start({simulate(), "info"}, "reader");
    std::vector<int> codes;
    for (pid_t pid : runs) codes.push_back(finish(pid));
    EXPECT_EQ(finish(reader), 0) << take(path("reader.err"));
    ::unsetenv("TARNEL_LOCK_WAIT_MS");
    auto held = assignments();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (codes[i] == 0)
            EXPECT_TRUE(held.count(keys[i])) << keys[i] << " reported done but lost";
        else
            EXPECT_NE(take(path("run" + std::to_string(i) + ".err")), "") << keys[i];
    }
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), long(keys.size()))
        << "with a 20 s wait every run should get its turn";
    for (const auto& entry : std::filesystem::directory_iterator(path("")))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(CliStateTest, ABusyStateFileNamesItsHolderAndIsLeftAlone) {
    ASSERT_EQ(runBinary({simulate(), "info"}).exitCode, 0);
    const std::string before = take(state());
    FileLock lock;
    ASSERT_EQ(lock.acquire(state() + ".lock", 0).outcome, FileLock::Outcome::Taken);
    ::setenv("TARNEL_LOCK_WAIT_MS", "200", 1);
    CliRun busy = runBinary({simulate(), "assign", "A", "key:B"});
    CliRun reading = runBinary({simulate(), "info"});
    ::unsetenv("TARNEL_LOCK_WAIT_MS");
    for (const CliRun& run : {busy, reading}) {
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_FALSE(run.errLines().empty());
        EXPECT_EQ(run.errLines()[0], "tarnelctl: the state file '" + state() +
                                         "' is in use by process " + std::to_string(::getpid()) +
                                         " (cli_tests); nothing was changed");
    }
    EXPECT_EQ(take(state()), before);
    lock.release();
    EXPECT_EQ(runBinary({simulate(), "assign", "A", "key:B"}).exitCode, 0);
}

TEST_F(CliStateTest, ReadingCommandsNeverRewriteTheFile) {
    ASSERT_EQ(runBinary({simulate(), "assign", "A", "key:B"}).exitCode, 0);
    struct stat before = statOf(state());
    for (std::vector<std::string> args :
         {std::vector<std::string>{"info"}, {"profile"}, {"lighting"}, {"keycolors"}, {"macro", "list"},
          {"backup", path("b.zkp")}}) {
        args.insert(args.begin(), simulate());
        CliRun run = runBinary(args);
        EXPECT_EQ(run.exitCode, 0) << args[1] << ": " << run.err;
        struct stat after = statOf(state());
        EXPECT_EQ(after.st_ino, before.st_ino) << args[1] << " replaced the state file";
    }
}

TEST_F(CliStateTest, ReplacedFilesKeepTheirPermissions) {
    ASSERT_EQ(runBinary({simulate(), "info"}).exitCode, 0);
    ASSERT_EQ(::chmod(state().c_str(), 0600), 0);
    ASSERT_EQ(runBinary({simulate(), "assign", "A", "key:B"}).exitCode, 0);
    EXPECT_EQ(statOf(state()).st_mode & 07777, 0600u);
    put(path("private.zkp"), "old");
    ASSERT_EQ(::chmod(path("private.zkp").c_str(), 0600), 0);
    ASSERT_EQ(runBinary({simulate(), "backup", path("private.zkp")}).exitCode, 0);
    EXPECT_EQ(statOf(path("private.zkp")).st_mode & 07777, 0600u);
    EXPECT_GT(statOf(path("private.zkp")).st_size, 3);
}

TEST_F(CliStateTest, AnUnwritableStateStopsAWritingCommandBeforeItSends) {
    ASSERT_EQ(runBinary({simulate(), "info"}).exitCode, 0);
    ASSERT_EQ(::chmod(state().c_str(), 0444), 0);
    const std::string before = take(state());
    CliRun run = runBinary({simulate(), "assign", "A", "key:B"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "") << "no assignment printed";
    ASSERT_FALSE(run.errLines().empty());
    EXPECT_EQ(run.errLines()[0], "tarnelctl: cannot write the state file '" + state() +
                                     "': read-only; nothing was changed");
    EXPECT_EQ(take(state()), before);
    EXPECT_EQ(runBinary({simulate(), "info"}).exitCode, 0) << "reading still works";
}

}  // namespace
}  // namespace tarnel::testing
