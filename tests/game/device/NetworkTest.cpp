// The connectivity watcher: a check every 3 s of unscaled time with the remainder carried, a check
// at once on return from the background, reports only of changes, and the start-up wait that ends
// once the device is reachable.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "game/device/Network.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/TestWorld.h"

using fruitcup::Network;
using fruitcup::test::TestWorld;

namespace {

// Hosts the start-up wait, as the loading screen will.
class TaskHost final : public engine::CloneableComponent<TaskHost> {
    ENGINE_COMPONENT(TaskHost)
};

struct NetworkTest : ::testing::Test {
    TestWorld w;
    bool online = true;
    std::vector<std::uint64_t> askedAt;  // the frames in which the device was asked
    std::vector<bool> reports;
    std::vector<bool> reportedWhileHasInternet;
    engine::ScopedSubscription sub;

    NetworkTest() {
        w.engine.platform.reachability = [this] {
            askedAt.push_back(w.time().frameCount);
            return online;
        };
        Network& network = Network::Instance();
        sub = network.onNetworkStatusChanged.Subscribe([this](bool state) {
            reports.push_back(state);
            reportedWhileHasInternet.push_back(Network::Instance().HasInternet());
        });
    }
    ~NetworkTest() override { Network::prepareStatusView = nullptr; }

    TaskHost* Host() { return w.scene().CreateObject("Loading")->AddComponent<TaskHost>(); }
};

}  // namespace

TEST_F(NetworkTest, ChecksEveryThreeSecondsOfUnscaledTimeCarryingTheRemainder) {
    // Frames of 0.7 s: the timer reads 0.7 × (n − 1) at frame n, less 3 per check made, so the
    // checks come at 3.5, 6.3, 9.1 and 12.6 s. A check that started the count afresh would come
    // every fifth frame instead (6, 11, 16).
    w.backend.SetStep(0.7f);
    w.time().timeScale = 0;  // game time stands still; the checks do not
    w.Frames(19);
    EXPECT_EQ(askedAt, (std::vector<std::uint64_t>{6, 10, 14, 19}));
}

TEST_F(NetworkTest, ReportsOnlyChangesWithTheNewStateAlreadyKept) {
    EXPECT_FALSE(Network::Instance().HasInternet()) << "unknown until the start-up wait runs";
    w.Run(3.1);  // first check: online, a change from the initial state
    online = false;
    w.Run(3);
    w.Run(3);  // still offline: no report
    online = true;
    w.Run(3);
    EXPECT_EQ(askedAt.size(), 4u);
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(reportedWhileHasInternet, reports) << "HasInternet holds the reported state for listeners";
}

TEST_F(NetworkTest, ReturningFromTheBackgroundChecksAtOnce) {
    Network::Instance().TrackInternetConnection();
    w.Frames(10);
    askedAt.clear();
    online = false;
    w.engine.SetPaused(true);
    EXPECT_TRUE(askedAt.empty()) << "going to the background checks nothing";
    w.engine.SetPaused(false);
    ASSERT_EQ(askedAt.size(), 1u);
    EXPECT_EQ(reports.back(), false);
    EXPECT_FALSE(Network::Instance().HasInternet());
}

TEST_F(NetworkTest, TheStartUpWaitEndsAtOnceWhenOnline) {
    int popups = 0;
    Network::prepareStatusView = [&] { ++popups; };
    Network& network = Network::Instance();
    engine::RoutineHandle wait = Host()->StartRoutine(network.Connection());
    EXPECT_FALSE(wait.Running());
    EXPECT_TRUE(network.HasInternet());
    EXPECT_EQ(popups, 1) << "the popup is made before the first check";
    EXPECT_EQ(askedAt.size(), 1u);
    EXPECT_TRUE(reports.empty()) << "the wait takes the device as online first";
}

TEST_F(NetworkTest, StartingOfflineWaitsUntilTheDeviceIsOnline) {
    online = false;
    Network& network = Network::Instance();
    engine::RoutineHandle wait = Host()->StartRoutine(network.Connection());
    EXPECT_EQ(reports, (std::vector<bool>{false})) << "offline is reported once, at the first check";
    w.Run(20);
    EXPECT_TRUE(wait.Running()) << "no timeout";
    EXPECT_EQ(reports.size(), 1u);
    online = true;
    const double cameOnline = w.time().unscaledTime;
    while (wait.Running() && w.time().unscaledTime < cameOnline + 4) w.Frames(1);
    EXPECT_FALSE(wait.Running());
    EXPECT_LE(w.time().unscaledTime - cameOnline, 3.0 + 2.0 / 60) << "at the next check at the latest";
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
}

TEST_F(NetworkTest, AWaitStartedAfterTheWatcherIsGoneEndsWithoutTouchingIt) {
    online = false;
    engine::Routine task = Network::Instance().Connection();  // made now, started later
    w.scene().Destroy(&Network::Instance().Owner());
    w.Frames(1);
    ASSERT_EQ(Network::TryInstance(), nullptr);
    engine::RoutineHandle wait = Host()->StartRoutine(std::move(task));
    EXPECT_FALSE(wait.Running());
    EXPECT_TRUE(askedAt.empty());
}

TEST_F(NetworkTest, TheFramesAndTheirChecksAllocateNothing) {
    int asked = 0;
    for (bool system : {false, true}) {
        SCOPED_TRACE(system ? "asking this machine" : "a set answer");
        if (system) {
            w.engine.platform.reachability = nullptr;
        } else {
            w.engine.platform.reachability = [&asked] {
                ++asked;
                return true;
            };
        }
        Network::Instance().TrackInternetConnection();  // the state as it stands: no report below
        const std::size_t reported = reports.size();
        const int before = asked;
        EXPECT_EQ(fruitcup::test::AllocationsIn([&] { w.Run(7); }), 0u);
        EXPECT_EQ(reports.size(), reported);
        if (!system) {
            EXPECT_EQ(asked - before, 2) << "two checks ran";
        }
    }
}
