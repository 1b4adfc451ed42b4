// The home screen's countdown, followed every frame while the screen is up, allocates nothing,
// and builds and writes no text while the second it shows stays the same.
#include <gtest/gtest.h>

#include "app/driver/Driver.h"
#include "game/screens/UIHome.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "tests/common/AllocationCounter.h"

using namespace fruitcup;
using fruitcup::test::AllocationsIn;

namespace {

struct HomeCountdown : ::testing::Test {
    Driver d{DriverOptions{
        .now = 1700000000.0, .tzOffset = 0, .seed = 7, .dataDir = FRUITCUP_TEST_DATA_DIR, .bare = true}};
    UIHome* home = nullptr;

    void SetUp() override {
        ASSERT_TRUE(d.Ok()) << d.Error();
        d.Execute("step 5");
        GameManager::Instance().levelSeams.showHome();
        home = GameUI::Get<UIHome>();
        ASSERT_NE(home, nullptr);
        d.Execute("step 2");
        ASSERT_TRUE(home->FollowsCountdown());
    }
};

TEST_F(HomeCountdown, FramesWithTheCountdownRunningAllocateNothing) {
    struct Case {
        const char* setUp;  // a driver line that starts the countdown
        const char* shown;  // what the label says right after
    } cases[] = {{"lives -1", "00:06:00"}, {"freelives 5400", "01:30:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setUp);
        d.Execute(c.setUp);
        d.Backend().RunFrames(2);  // warm: the label's first write
        EXPECT_EQ(home->textCooldown->GetText(), c.shown);
        // Three seconds of frames: three new seconds written, the other frames left alone.
        EXPECT_EQ(AllocationsIn([&] { d.Backend().RunFrames(180); }), 0u);
        EXPECT_NE(home->textCooldown->GetText(), c.shown) << "the countdown really ran";
    }
}

TEST_F(HomeCountdown, TheLabelIsLeftAloneUntilTheShownSecondChanges) {
    d.Execute("lives -1");
    d.Backend().RunFrames(1);
    ASSERT_EQ(home->textCooldown->GetText(), "00:06:00");
    // Whatever the label holds is kept while the second stays: the update builds nothing.
    home->textCooldown->SetText("unchanged");
    const char* storage = home->textCooldown->GetText().data();
    std::size_t made = AllocationsIn([&] {
        for (int i = 0; i < 1000; ++i) home->UpdateLivesCooldown();
    });
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(home->textCooldown->GetText(), "unchanged");
    EXPECT_EQ(home->textCooldown->GetText().data(), storage);
    // The next second is written, in the same storage.
    d.Execute("clock 1");
    made = AllocationsIn([&] { home->UpdateLivesCooldown(); });
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(home->textCooldown->GetText(), "00:05:59");
    EXPECT_EQ(home->textCooldown->GetText().data(), storage);
    // A countdown that ends empties the label once; the empty label is then left alone too.
    d.Execute("lives 1");
    home->UpdateLivesCooldown();
    EXPECT_EQ(home->textCooldown->GetText(), "");
    home->textCooldown->SetText("unchanged");
    home->UpdateLivesCooldown();
    EXPECT_EQ(home->textCooldown->GetText(), "unchanged");
}

}  // namespace
