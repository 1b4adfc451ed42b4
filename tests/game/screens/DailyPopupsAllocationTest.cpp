// The daily quest popup's countdown, the completion notice's wait and the gift calendar at rest
// allocate nothing once each has been shown once.
#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessBackend.h"
#include "tests/common/AllocationCounter.h"
#include "tests/game/screens/LevelEndPopupsFixture.h"

namespace fruitcup::test {
namespace {

using DailyPopupsAllocation = LevelEndFixture;

TEST_F(DailyPopupsAllocation, TheCountdownTheNoticeAndTheCalendarAllocateNothingOnceWarm) {
    Ok(R"(patch {"guide":{"intro":true,"magnet":true,"shuffle":true},"lastUpdateDaily":1699920000,"statistics":{"today":1699920000},"dailyRewards":{"day":2,"received":true}})");
    auto frames = [this](int n) { return AllocationsIn([&] { driver.Backend().RunFrames(n); }); };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Ok("daily-quests");
        const std::string before = Text("UIPopupDailyQuest", "textRemaining");
        const std::size_t countdown = frames(130);  // the text changes two or three times
        EXPECT_NE(Text("UIPopupDailyQuest", "textRemaining"), before);
        Ok("back");
        Ok("step 1");

        Ok(round == 0 ? "quest 2" : "quest 6");
        const std::size_t notice = frames(60);
        Ok("run 1.1");
        ASSERT_FALSE(Shown("UIQuestNotice"));

        Ok("daily-rewards");
        const std::size_t calendar = frames(60);
        Ok("back");
        Ok("step 1");
        if (round == 1) {
            EXPECT_EQ(countdown, 0u);
            EXPECT_EQ(notice, 0u);
            EXPECT_EQ(calendar, 0u);
        }
    }
}

}  // namespace
}  // namespace fruitcup::test
