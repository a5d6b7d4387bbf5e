// A simulated keyboard kept in its state file for a whole run (the program's demo mode): the
// file is saved after each write group that changed something, not after reads or in the middle
// of a group, and a second keeper of the same file is refused while the first holds it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "sim/sim_state_keeper.h"
#include "sim_test_support.h"

namespace tarnel::sim {
namespace {

namespace fs = std::filesystem;
using test::Exchange;
using test::Request;

class SimStateKeeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("tarnel-keeper-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string state() const { return (m_dir / "kb.state").string(); }
    std::string bytes() const {
        std::ifstream in(state(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path m_dir;
};

TEST_F(SimStateKeeperTest, SavesAfterEachWriteGroupThatChangedTheKeyboard) {
    SimKeyboard keyboard;
    SimStateKeeper keeper;
    std::string message;
    ASSERT_EQ(keeper.open(state(), keyboard, true, message), SimStateKeeper::Status::Ok) << message;
    keeper.saveAfterEveryWriteGroup();
    auto device = test::OpenCommand(keyboard);
    ASSERT_TRUE(device);

    Exchange(*device, Request(3, 44, 0));  // a read: nothing to save
    EXPECT_FALSE(fs::exists(state()));
    Exchange(*device, Request(1, 0, 0));
    Exchange(*device, Request(6, 1, 0, {3}));  // brightness of profile 0, inside the group
    EXPECT_FALSE(fs::exists(state())) << "saved in the middle of a group";
    Exchange(*device, Request(2, 0, 0));
    ASSERT_TRUE(fs::exists(state()));
    SimKeyboard reloaded;
    ASSERT_TRUE(reloaded.loadState(state()));
    EXPECT_EQ(reloaded.area(SimArea::Settings)[0], 3);

    const std::string saved = bytes();
    Exchange(*device, Request(1, 0, 0));
    Exchange(*device, Request(5, 56, 0));  // a group of reads changes nothing
    Exchange(*device, Request(2, 0, 0));
    EXPECT_EQ(bytes(), saved);
    Exchange(*device, Request(6, 1, 0, {1}));  // a lone write is saved at once
    reloaded.loadState(state());
    EXPECT_EQ(reloaded.area(SimArea::Settings)[0], 1);
    EXPECT_EQ(keeper.lastSaveError(), "");
}

TEST_F(SimStateKeeperTest, ASecondKeeperOfTheFileIsRefusedWhileTheFirstHoldsIt) {
    SimKeyboard first, second;
    std::string message;
    auto keeper = std::make_unique<SimStateKeeper>();
    ASSERT_EQ(keeper->open(state(), first, true, message), SimStateKeeper::Status::Ok);
    SimStateKeeper other;
    EXPECT_EQ(other.open(state(), second, false, message, 50), SimStateKeeper::Status::Busy);
    EXPECT_NE(message.find("is in use by process " + std::to_string(::getpid())), std::string::npos)
        << message;
    keeper.reset();
    EXPECT_EQ(other.open(state(), second, false, message, 50), SimStateKeeper::Status::Ok) << message;
}

}  // namespace
}  // namespace tarnel::sim
