/*
 * Tests of the discovery thread against a simulated keyboard. Rig wires the keyboard, its
 * connection, the shared link state, the noAutoOpen flag and a recording observer into one
 * Discovery, which reports 0 or 1 to the observer as the keyboard goes and comes. The thread runs
 * on its own, so every test starts it, then polls with WaitUntil before checking link.connected
 * and the observer's reports, and stops it at the end.
 */
#include "devicelink/discovery.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "devicelink/device_connection.h"
#include "devicelink/device_match.h"
#include "devicelink/link_state.h"
#include "filtered_backend.h"
#include "test_keyboard.h"

namespace tarnel::testing {
namespace {

// The discovery thread calls onConnectionChanged while the test reads, so both sides take the
// mutex; states() returns a copy, so comparisons run without holding the lock.
class RecordingObserver : public ConnectionObserver {
public:
    void onConnectionChanged(int state) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.push_back(state);
    }
    std::vector<int> states() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_states;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_states;
};

// Members are built in declaration order, so the keyboard exists before the connection that refers
// to it, and discovery comes last because it takes references to all the others; destruction runs
// in reverse, so discovery goes first.
struct Rig {
    explicit Rig(const KeyboardModel& model = kModelA, bool plugged = true)
        : keyboard(model, plugged) {}
    TestKeyboard keyboard;
    DeviceConnection connection{keyboard};
    LinkState link;
    std::atomic<bool> noAutoOpen{false};
    RecordingObserver observer;
    Discovery discovery{connection, link, noAutoOpen, observer};
};

TEST(Discovery, KeyboardPresentAtStart) {
    Rig rig;
    rig.discovery.start();
    ASSERT_TRUE(WaitUntil([&] { return rig.observer.states().size() >= 2; }));
    EXPECT_EQ(rig.observer.states(), (std::vector<int>{1, 1}));  // found, then the first pass
    EXPECT_TRUE(rig.link.connected);
    EXPECT_FALSE(rig.noAutoOpen);
    std::vector<Frame> frames = rig.keyboard.requests();
    ASSERT_EQ(frames.size(), 1u);  // the probe's information block read
    EXPECT_EQ(frames[0][3], 3);
    EXPECT_TRUE(IsCommandCollection(rig.connection.caps()));
}

TEST(Discovery, AbsentAtStartThenPluggedThenUnplugged) {
    Rig rig(kModelB, false);
    rig.discovery.start();
    // With no keyboard, the first pass sets noAutoOpen; this is the only sign that the pass is
    // over, and it reports a single 0.
    ASSERT_TRUE(WaitUntil([&] { return rig.noAutoOpen.load(); }));
    EXPECT_EQ(rig.observer.states(), (std::vector<int>{0}));
    EXPECT_FALSE(rig.link.connected);

    rig.keyboard.plug();
    ASSERT_TRUE(WaitUntil([&] { return rig.link.connected.load(); }));
    EXPECT_EQ(rig.observer.states(), (std::vector<int>{0, 1}));
    const KeyboardModel& b = rig.link.keyboardModel();
    EXPECT_EQ(b.keyTableSize, 512);
    EXPECT_EQ(b.keyTableStride, 512);
    EXPECT_EQ(b.keyCount, 128);

    rig.keyboard.unplug();
    ASSERT_TRUE(WaitUntil([&] { return !rig.link.connected.load(); }));
    EXPECT_EQ(rig.observer.states(), (std::vector<int>{0, 1, 0}));

    // Swapping the model before the next arrival shows that the link's model is read again at each
    // connection: 378 here, not model B's 512.
    rig.keyboard.replaceWith(kModelA);
    rig.keyboard.plug();
    ASSERT_TRUE(WaitUntil([&] { return rig.link.connected.load(); }));
    const KeyboardModel& a = rig.link.keyboardModel();
    EXPECT_EQ(a.keyTableSize, 378);
    EXPECT_EQ(a.keyTableStride, 378);
    EXPECT_EQ(a.keyCount, 126);
    rig.discovery.stop();
}

TEST(Discovery, OnlyTheCommandCollectionIsTaken) {
    TestKeyboard keyboard;
    FilteredBackend backend(keyboard);
    DeviceConnection connection(backend);
    LinkState link;
    // The first connect records the command collection's path so that the second attempt can hide
    // exactly that path.
    ASSERT_TRUE(ConnectFirst(connection, backend, link));
    EXPECT_TRUE(IsCommandCollection(connection.caps()));
    std::string commandPath = connection.path();
    connection.Close();
    // The link is reset by hand so that the second ConnectFirst starts from a disconnected state.
    link.connected = false;

    // Without its command interface the keyboard's other interfaces are rejected.
    backend.hide = [&](const std::string& path) { return path == commandPath; };
    EXPECT_FALSE(ConnectFirst(connection, backend, link));
    EXPECT_FALSE(link.connected);
    EXPECT_FALSE(connection.isOpen());
}

TEST(Discovery, EnumerationFailureEndsTheThread) {
    TestKeyboard keyboard;
    FilteredBackend backend(keyboard);
    // Every enumeration fails, so the thread ends without reporting any state.
    backend.failEnumeration = true;
    DeviceConnection connection(backend);
    LinkState link;
    std::atomic<bool> noAutoOpen{false};
    RecordingObserver observer;
    Discovery discovery(connection, link, noAutoOpen, observer);
    discovery.start();
    ASSERT_TRUE(WaitUntil([&] { return discovery.ended(); }));
    EXPECT_TRUE(observer.states().empty());
}

// Where the backend has device events, the thread searches only at an event; where it has none,
// every second as before. Arrival and removal are seen either way.
TEST(Discovery, SearchesAtEventsWhereThereAreAnyElseEverySecond) {
    for (bool events : {true, false}) {
        SCOPED_TRACE(events);
        TestKeyboard keyboard(kModelA, false);
        FilteredBackend backend(keyboard);
        backend.deviceEvents = events;
        DeviceConnection connection(backend);
        LinkState link;
        std::atomic<bool> noAutoOpen{false};
        RecordingObserver observer;
        Discovery discovery(connection, link, noAutoOpen, observer);
        discovery.start();
        ASSERT_TRUE(WaitUntil([&] { return noAutoOpen.load(); }));
        // Taken after the first pass, so only the searches made while idle are counted.
        const int afterFirstPass = backend.enumerations.load();
        // 1200 ms is longer than the one-second pace, so the no-event backend must enumerate at
        // least once more, while the event backend must not enumerate at all.
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        if (events)
            EXPECT_EQ(backend.enumerations.load(), afterFirstPass);
        else
            EXPECT_GT(backend.enumerations.load(), afterFirstPass);
        keyboard.plug();
        ASSERT_TRUE(WaitUntil([&] { return link.connected.load(); }));
        keyboard.unplug();
        ASSERT_TRUE(WaitUntil([&] { return !link.connected.load(); }));
        // Both ways must give the same sequence: absent, found, removed.
        EXPECT_EQ(observer.states(), (std::vector<int>{0, 1, 0}));
        discovery.stop();
    }
}

// A burst of removals and arrivals faster than the thread: every change it reports differs from
// the one before, and it ends in the keyboard's state.
TEST(Discovery, BurstOfChangesEndsInTheKeyboardsState) {
    Rig rig;
    rig.discovery.start();
    // Both initial reports (found, then first pass) must be in before the burst, so only the
    // burst's changes follow them.
    ASSERT_TRUE(WaitUntil([&] { return rig.observer.states().size() == 2; }));
    for (int i = 0; i < 50; ++i) {
        rig.keyboard.unplug();
        rig.keyboard.plug();
    }
    ASSERT_TRUE(WaitUntil([&] {
        // The path must still be present as well, so an older, gone node that is still marked
        // connected does not end the wait too early.
        return rig.link.connected.load() && rig.connection.IsPresent(rig.connection.path()) &&
               rig.observer.states().back() == 1;
    }));
    rig.keyboard.unplug();
    ASSERT_TRUE(WaitUntil([&] { return rig.observer.states().back() == 0; }));
    rig.discovery.stop();
    std::vector<int> states = rig.observer.states();
    // The check starts at index 2 because the first two reports are both 1 by design.
    for (size_t i = 2; i < states.size(); ++i) EXPECT_NE(states[i], states[i - 1]) << i;
}

// Stop ends the wait for an arrival and the wait for the open keyboard's removal alike.
TEST(Discovery, StopsPromptlyWhileWaiting) {
    for (bool plugged : {false, true}) {
        SCOPED_TRACE(plugged);
        Rig rig(kModelA, plugged);
        rig.discovery.start();
        // Absent gives one report (0), present gives two (1, 1); either way, after them the thread
        // is idle.
        ASSERT_TRUE(WaitUntil([&] { return rig.observer.states().size() == (plugged ? 2u : 1u); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // into its wait
        auto t0 = std::chrono::steady_clock::now();
        rig.discovery.stop();
        // Stop must cut the wait short rather than let it run to its own end.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
        EXPECT_TRUE(rig.discovery.ended());
    }
}

}  // namespace
}  // namespace tarnel::testing
