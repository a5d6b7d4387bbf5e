#include "app/instance_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnel {
namespace {

// The platform as a script: who the process search finds, whether the lock is free, and a log
// of what the rule did.
class ScriptedPlatform : public InstancePlatform {
public:
    int64_t found = 0;  // what FindRunningInstance returns
    InstanceLock lock = InstanceLock::Taken;
    std::vector<std::string> log;

    int64_t FindRunningInstance(const std::string& name) override {
        log.push_back("find " + name);
        return found;
    }
    bool SendToMainWindow(int64_t pid, uint32_t message, uint32_t tag) override {
        log.push_back("send " + std::to_string(pid) + " " + std::to_string(message) + " " +
                      std::to_string(tag));
        return true;
    }
    InstanceLock TakeInstanceLock() override {
        log.push_back("lock");
        return lock;
    }
    void LaunchDetached(const std::string& path) override { log.push_back("launch " + path); }
};

const std::string kSendKill = "send 77 " + std::to_string(0x4D4B) + " " + std::to_string(0x4C4C494B);
const std::string kSendOpen = "send 77 " + std::to_string(0x5350) + " " + std::to_string(0x4F50454E);

ProgramOptions words(std::vector<std::string> args) { return ParseProgramArguments(args).options; }

TEST(InstanceRule, Cases) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int64_t found;
        InstanceLock lock;
        bool goOn, noAutoOpen, ownsLock;
        std::vector<std::string> log;
    } cases[] = {
        {"first start", {}, 5, InstanceLock::Taken, true, false, true,
         {"lock", "launch /p/Osvrik"}},
        {"first start, /start lower-case", {"/start"}, 5, InstanceLock::Taken, true, true, true,
         {"lock", "launch /p/Osvrik"}},
        // Kill ends at once: no lock taken, no daemon, whether or not another instance runs
        // (with none, the search finds this process, which nobody listens for).
        {"kill", {"/Kill"}, 77, InstanceLock::Taken, false, false, false,
         {"find tarnel", kSendKill}},
        {"start then kill", {"/Start", "/Kill"}, 77, InstanceLock::Taken, false, true, false,
         {"find tarnel", kSendKill}},
        {"kill then start", {"/Kill", "/Start"}, 77, InstanceLock::Taken, false, true, false,
         {"find tarnel", kSendKill}},
        // An unreadable process list lets the start go on.
        {"kill, list unreadable", {"/kill"}, 0, InstanceLock::Taken, true, false, true,
         {"find tarnel", "lock", "launch /p/Osvrik"}},
        {"second start", {}, 77, InstanceLock::HeldByAnother, false, false, false,
         {"lock", "find tarnel", kSendOpen}},
        {"second start, list unreadable", {}, 0, InstanceLock::HeldByAnother, true, false, false,
         {"lock", "find tarnel", "launch /p/Osvrik"}},
        {"lock unavailable", {}, 77, InstanceLock::Unavailable, true, false, false,
         {"lock", "launch /p/Osvrik"}},
    };
    for (const auto& c : cases) {
        ScriptedPlatform platform;
        platform.found = c.found;
        platform.lock = c.lock;
        InstanceDecision d = ControlInstance(words(c.args), "tarnel", "/p/Osvrik", platform);
        EXPECT_EQ(d.goOn, c.goOn) << c.name;
        EXPECT_EQ(d.noAutoOpen, c.noAutoOpen) << c.name;
        EXPECT_EQ(d.ownsLock, c.ownsLock) << c.name;
        EXPECT_EQ(platform.log, c.log) << c.name;
        EXPECT_EQ(d.peer, c.goOn ? 0 : 77) << c.name;
    }
}

}  // namespace
}  // namespace tarnel
