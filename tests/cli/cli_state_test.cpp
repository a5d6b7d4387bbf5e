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

// Many runs on one state file at once (assign, macro add, keycolor, profile, and reading runs
// among them): every run that exits 0 has its change in the keyboard, and every other run said
// it was not made.
TEST_F(CliStateTest, ManyRunsAtOnceLoseNoChange) {
    ASSERT_EQ(runBinary({simulate(), "info"}).exitCode, 0);
    const std::vector<std::string> keys{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
    const std::vector<std::string> painted{"Q", "W", "R", "T"};
    put(path("m.json"), R"({"steps": [{"key": "A", "state": "press"}]})");
    ::setenv("TARNEL_LOCK_WAIT_MS", "30000", 1);
    std::vector<std::pair<std::string, pid_t>> runs;
    for (const auto& key : keys)
        runs.emplace_back("assign " + key, start({simulate(), "assign", key, "key:Z"}, "assign" + key));
    for (int i = 0; i < 4; ++i)
        runs.emplace_back("macro add", start({simulate(), "macro", "add", path("m.json")}, "macro" + std::to_string(i)));
    for (const auto& key : painted)
        runs.emplace_back("keycolor " + key, start({simulate(), "keycolor", key + "=123456"}, "paint" + key));
    runs.emplace_back("profile 0", start({simulate(), "profile", "0"}, "profile"));
    // Reading runs must not undo any of them.
    for (int i = 0; i < 3; ++i)
        runs.emplace_back("info", start({simulate(), "info"}, "reader" + std::to_string(i)));
    std::map<std::string, int> codes;
    for (const auto& [what, pid] : runs) codes[what] = finish(pid);
    ::unsetenv("TARNEL_LOCK_WAIT_MS");
    // With a 30 s wait every run gets its turn, so every change must be there.
    for (const auto& [what, code] : codes) EXPECT_EQ(code, 0) << what;
    auto held = assignments();
    for (const auto& key : keys)
        if (codes["assign " + key] == 0) {
            EXPECT_TRUE(held.count(key)) << key << " reported done but lost";
        }
    CliRun macros = runBinary({simulate(), "--json", "macro", "list"});
    EXPECT_EQ(macros.json()["macros"].size(), 4u) << "a macro add reported done but lost";
    CliRun colors = runBinary({simulate(), "--json", "keycolors"});
    const nlohmann::json table = colors.json()["keys"];
    for (const auto& key : painted)
        for (const auto& entry : table)
            if (entry["key"] == key) {
                EXPECT_EQ(entry["color"], "123456") << key << " lost its colour";
            }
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
    // Through a link the file it names is replaced, and the link stays a link.
    std::filesystem::create_symlink(path("private.zkp"), path("link.zkp"));
    ASSERT_EQ(runBinary({simulate(), "backup", path("link.zkp")}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.zkp")));
    EXPECT_EQ(statOf(path("private.zkp")).st_mode & 07777, 0600u);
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
