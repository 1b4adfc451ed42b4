// The gameplay screen allocates nothing per frame once shown: its progress bar moving, the
// level's frames under it, the count labels written again.
#include <gtest/gtest.h>

#include "app/driver/Driver.h"
#include "game/board/LevelManager.h"
#include "game/screens/UIGamePlay.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "tests/common/AllocationCounter.h"

using namespace fruitcup;
using fruitcup::test::AllocationsIn;

TEST(HudNoAllocation, TheProgressBarMovingOverALevelAllocatesNothing) {
    Driver d{DriverOptions{
        .now = 1700000000.0, .tzOffset = 0, .seed = 7, .dataDir = FRUITCUP_TEST_DATA_DIR, .bare = true}};
    ASSERT_TRUE(d.Ok()) << d.Error();
    d.Execute("step 5");
    d.Execute("patch {\"level\":10}");
    ASSERT_NE(d.Execute("load").find("\"ok\":true"), std::string::npos);
    LevelManager& board = LevelManager::Instance();
    const UIGamePlay* hud = GameUI::Get<UIGamePlay>();
    ASSERT_NE(hud, nullptr);
    // The first move warms the routine frames up.
    board.onProgressChanged.Invoke(0.9f);
    d.Backend().RunFrames(40);
    ASSERT_TRUE(hud->SetUp());
    struct Case {
        float progress;
    };
    for (const Case c : {Case{0.8f}, Case{0.5f}, Case{0.25f}}) {
        SCOPED_TRACE(c.progress);
        std::size_t made = AllocationsIn([&] {
            board.onProgressChanged.Invoke(c.progress);
            // A second value mid-way restarts the move from where it is.
            d.Backend().RunFrames(10);
            board.onProgressChanged.Invoke(c.progress - 0.05f);
            d.Backend().RunFrames(40);
        });
        EXPECT_EQ(made, 0u);
        EXPECT_FALSE(hud->Filling());
        EXPECT_FLOAT_EQ(hud->fillMask->FillAmount(), c.progress - 0.05f) << "the bar really moved";
    }
    // A coin change writes the label again.
    EXPECT_EQ(AllocationsIn([&] { GameManager::Instance().onCoinChanged.Invoke(123456); }), 0u);
    EXPECT_EQ(hud->textCoin->GetText(), "123456");
}
