// The real keyboard's command interface is shared with other processes group by group: a run
// that cannot get it within the wait sends nothing and says so (exit 1).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "cli_fixture.h"
#include "common/interface_lock.h"
#include "devicelink/hid_backend.h"
#include "sim/sim_keyboard.h"

namespace tarnel::testing {
namespace {

// The simulated keyboard with its command interface named by a file path, as a hidraw node is.
class NodeBackend : public HidBackend {
public:
    NodeBackend(std::shared_ptr<sim::SimKeyboard> keyboard, std::string node)
        : m_keyboard(std::move(keyboard)), m_node(std::move(node)) {}
    bool enumerate(std::vector<std::string>& paths) override {
        if (!m_keyboard->enumerate(paths)) return false;
        for (auto& p : paths)
            if (p == m_keyboard->commandPath()) p = m_node;
        return true;
    }
    std::unique_ptr<HidDevice> open(const std::string& path, const HidOpenOptions& options,
                                    HidOpenError* error) override {
        return m_keyboard->open(inner(path), options, error);
    }
    bool isPresent(const std::string& path) override { return m_keyboard->isPresent(inner(path)); }
    // A node path carries no ids: they come from the enumeration, as on Linux.
    bool enumerationIds(const std::string& path, uint16_t& vendorId, uint16_t& productId) override {
        if (path != m_node) return false;
        vendorId = m_keyboard->model().vendorId;
        productId = m_keyboard->model().productId;
        return true;
    }

private:
    std::string inner(const std::string& path) const {
        return path == m_node ? m_keyboard->commandPath() : path;
    }
    std::shared_ptr<sim::SimKeyboard> m_keyboard;
    std::string m_node;
};

TEST_F(CliTest, TheInterfaceLockNestsAndIsRefusedWhileAnotherHoldsIt) {
    put(path("hidraw0"), "");
    InterfaceLock mine(0), theirs(100);
    ASSERT_TRUE(mine.acquire(path("hidraw0")));
    ASSERT_TRUE(mine.acquire(path("hidraw0")));  // a command inside the group only counts
    mine.release();
    EXPECT_FALSE(theirs.acquire(path("hidraw0"))) << "still held by the group";
    EXPECT_TRUE(theirs.wasBusy());
    EXPECT_EQ(theirs.busyMessage(), "the keyboard (" + path("hidraw0") + ") is in use by another process");
    mine.release();
    EXPECT_TRUE(theirs.acquire(path("hidraw0")));
    theirs.release();
    EXPECT_TRUE(mine.acquire("sim:gen1/command")) << "a path that is no file takes no lock";
    mine.release();
}

TEST_F(CliTest, ARunThatCannotGetTheKeyboardSendsNothingAndSaysSo) {
    auto keyboard = std::make_shared<sim::SimKeyboard>();
    const std::string node = path("hidraw0");
    put(node, "");
    env.systemBackend = [&] { return std::make_unique<NodeBackend>(keyboard, node); };
    ASSERT_EQ(run({"assign", "A", "key:B"}).exitCode, ExitOk) << "free: the run works";
    const std::vector<uint8_t> tables = keyboard->area(sim::SimArea::KeyTables);

    int held = ::open(node.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // the tray program in the middle of a write group
    ::setenv("TARNEL_LOCK_WAIT_MS", "200", 1);
    keyboard->clearLog();
    CliRun busy = run({"assign", "C", "key:D"});
    ::unsetenv("TARNEL_LOCK_WAIT_MS");
    ::close(held);
    EXPECT_EQ(busy.exitCode, ExitRefused);
    ASSERT_FALSE(busy.errLines().empty());
    EXPECT_EQ(busy.errLines().back(), "tarnelctl: the keyboard (" + node +
                                          ") is in use by another process; nothing was sent, try "
                                          "again when it is done");
    EXPECT_EQ(keyboard->area(sim::SimArea::KeyTables), tables) << "nothing half-written";
}

}  // namespace
}  // namespace tarnel::testing
