// The idle hint allocates nothing per frame once it has shown once: the frames of the wait, the
// hand coming up over a fruit and the tap that hides it.
#include <gtest/gtest.h>

#include "app/driver/Driver.h"
#include "game/board/LevelManager.h"
#include "tests/common/AllocationCounter.h"

using namespace fruitcup;
using fruitcup::test::AllocationsIn;

TEST(HintNoAllocation, TheWaitTheHandAndTheTapThatHidesItAllocateNothing) {
    Driver d{DriverOptions{
        .now = 1700000000.0, .tzOffset = 0, .seed = 7, .dataDir = FRUITCUP_TEST_DATA_DIR, .bare = true}};
    ASSERT_TRUE(d.Ok()) << d.Error();
    for (const char* line :
         {"step 5", "patch {\"level\":1,\"guide\":{\"intro\":false}}", "load", "step 2", "level-shown",
          "step 2", "click UIGuide buttonMatch", "run 6", "tap-fruit 0", "run 1"})
        ASSERT_NE(d.Execute(line).find("\"ok\":true"), std::string::npos) << line;
    const LevelManager& board = LevelManager::Instance();
    ASSERT_TRUE(board.GetSuggestion().has_value());
    ASSERT_FALSE(board.GetSuggestion()->displayed) << "warm: the hand has come and gone once";

    // The wait, then the hand.
    EXPECT_EQ(AllocationsIn([&] { d.Backend().RunFrames(6 * 60); }), 0u);
    ASSERT_TRUE(board.GetSuggestion()->displayed);
    // The tap that reaches the board through it and hides it, and the frames after.
    const Fruit* fruit = board.FindFruitMatch();
    ASSERT_NE(fruit, nullptr);
    const engine::Vec2 at = board.MainCamera()->WorldToScreenPoint(fruit->GetTransform().Position().xy());
    EXPECT_EQ(AllocationsIn([&] {
                  d.Backend().PointerDown(at);
                  d.Backend().RunFrames(30);
              }),
              0u);
    EXPECT_FALSE(board.GetSuggestion()->displayed);
}
