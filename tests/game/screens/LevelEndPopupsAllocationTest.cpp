// The level-end popups' reveal and count routines, the lose popup's timers, the confirm popup's
// countdown and the lives offer allocate nothing once each screen has been shown once.
#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessBackend.h"
#include "tests/common/AllocationCounter.h"
#include "tests/game/screens/LevelEndPopupsFixture.h"

namespace fruitcup::test {
namespace {

using LevelEndPopupsAllocation = LevelEndFixture;

TEST_F(LevelEndPopupsAllocation, RevealsCountsTimersAndCountdownsAllocateNothingOnceWarm) {
    auto frames = [this](int n) { return AllocationsIn([&] { driver.Backend().RunFrames(n); }); };
    // Twice each: the first showing warms the screens up, the second is measured.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The win reveal with its bar (level 6: 0 % to 20 %), then the doubled reward's count.
        Win(6);
        ASSERT_TRUE(WaitFor("UIPopupWin"));
        const std::size_t reveal = frames(300);
        Ok("click UIPopupWin buttonX2Reward");
        ASSERT_TRUE(WaitFor("AdScreen", 5));
        Ok("run 5.1");
        // On the measured round the ad service's next load never answers: its reports of a video
        // becoming available are its own allocations, not the popups'.
        if (round == 1) Ok("ad-script rewarded hold");
        Ok("click AdScreen buttonClose");
        Ok("step 2");  // the reward arrives, the count starts, the ad service asks for the next video
        const std::size_t count = frames(63);
        EXPECT_EQ(Text("UIPopupWin", "textCoin"), "20");
        Ok("click UIPopupWin buttonContinue");
        Ok("run 4.1");
        ASSERT_EQ(Ok("state")["screens"], engine::Json::array({"UIGamePlay"}))
            << "the next level, under its HUD";

        // The lose popup's three timers, the confirm popup's countdown, the lives offer open.
        Ok("lives -4");
        Lose();
        ASSERT_TRUE(WaitFor("UIPopupLose"));
        const std::size_t timers = frames(190);
        Ok("click UIPopupLose buttonClose");
        const std::size_t countdown = frames(120);
        Ok("click UIPopupConfirm buttonRestart");
        ASSERT_TRUE(Shown("UIPopupGetLives"));
        const std::size_t offer = frames(120);
        Ok("back");
        Ok("step 1");
        Ok("lives 5");
        Ok("click UIPopupConfirm buttonRestart");
        Ok("run 4.1");
        if (round == 1) {
            EXPECT_EQ(reveal, 0u);
            EXPECT_EQ(count, 0u);
            EXPECT_EQ(timers, 0u);
            EXPECT_EQ(countdown, 0u);
            EXPECT_EQ(offer, 0u);
        }
    }
}

}  // namespace
}  // namespace fruitcup::test
