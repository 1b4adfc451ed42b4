// The cup reveal's flight, its glow and its burst allocate nothing from frame to frame.
#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessBackend.h"
#include "tests/common/AllocationCounter.h"
#include "tests/game/screens/LevelEndPopupsFixture.h"

namespace fruitcup::test {
namespace {

using CupRevealAllocation = LevelEndFixture;

TEST_F(CupRevealAllocation, TheFlightTheGlowAndTheBurstAllocateNothingFrameToFrame) {
    auto frames = [this](int n) { return AllocationsIn([&] { driver.Backend().RunFrames(n); }); };
    Win(5);  // the level of the second cup
    ASSERT_TRUE(WaitFor("UIPopupWin"));
    Ok("run 5");
    Ok("ad-script rewarded hold");  // the ad service's reloads are its own
    ASSERT_EQ(Ok("click UIPopupWin buttonContinue")["clicked"], true);
    ASSERT_TRUE(Shown("UISkinClaimed"));
    const std::size_t flight = frames(30);
    EXPECT_FALSE(Active("UISkinClaimed", "buttonClaim")) << "still on its way";
    Ok("run 1");
    ASSERT_TRUE(Active("UISkinClaimed", "buttonClaim"));
    const std::size_t glow = frames(60);
    ASSERT_EQ(Ok("click UISkinClaimed buttonClaim")["clicked"], true);
    const std::size_t burst = frames(90);
    EXPECT_EQ(flight, 0u);
    EXPECT_EQ(glow, 0u);
    EXPECT_EQ(burst, 0u);
}

}  // namespace
}  // namespace fruitcup::test
