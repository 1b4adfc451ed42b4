// Steady frames with the ad mediation's per-frame check running allocate nothing: before and
// after the availability report, with a rewarded video counting down on screen, and in the
// background.
#include <gtest/gtest.h>

#include "tests/common/AllocationCounter.h"
#include "tests/game/services/ServicesFixture.h"

namespace fruitcup::test {
namespace {

using ServicesNoAllocation = ServicesWorld;

std::size_t AllocationsIn(TestWorld& w, int frames) {
    const std::size_t before = AllocationCount();
    w.Frames(static_cast<std::uint64_t>(frames));
    return AllocationCount() - before;
}

TEST_F(ServicesNoAllocation, SteadyFramesWithTheMediationCheckAllocateNothing) {
    Start();
    w.Frames(10);
    EXPECT_EQ(AllocationsIn(w, 120), 0u) << "waiting out the availability spacing";
    ASSERT_TRUE(RunUntil([&] { return ads().isRewardedVideoAvailable; }, 40));
    w.Frames(2);
    EXPECT_EQ(AllocationsIn(w, 120), 0u) << "availability reported";
    const std::size_t beforeShow = AllocationCount();
    ASSERT_TRUE(gm->ShowRewardedVideo("revive", {}));
    w.Frames(3);
    EXPECT_GT(AllocationCount(), beforeShow) << "the count sees allocations: putting up the ad makes some";
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(AllocationsIn(w, 150), 0u) << "a rewarded video counting down (2.5 s of it)";
    ASSERT_FALSE(Screen()->CountdownOver());
    w.engine.SetPaused(true);
    w.Frames(2);
    EXPECT_EQ(AllocationsIn(w, 60), 0u) << "in the background";
    w.engine.SetPaused(false);
}

}  // namespace
}  // namespace fruitcup::test
