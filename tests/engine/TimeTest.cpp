/*
 * Checks that the manual clock sums many small steps without drifting and that Set discards
 * earlier advances.
 */
#include <gtest/gtest.h>

#include "engine/time/WallClock.h"
#include "tests/common/TestWorld.h"

TEST(ManualClock, AnHourOfFrameStepsAddsUpToAnHour) {
    fruitcup::test::TestWorld w;  // its clock starts at 1700000000 and follows the frames
    // 216000 frames, at 60 to the second.
    w.Frames(60 * 3600);
    EXPECT_NEAR(w.clock.UtcSeconds(), 1700000000.0 + 3600.0, 1e-3);
    EXPECT_NEAR(w.time().unscaledTime, 3600.0, 1e-3);
}

TEST(ManualClock, SetRestartsFromTheNewTime) {
    engine::ManualClock c(100, 3600);
    c.Advance(0.5);
    c.Set(2000);
    c.Advance(1.25);
    // 2000 + 1.25; the earlier 0.5 is gone.
    EXPECT_DOUBLE_EQ(c.UtcSeconds(), 2001.25);
    EXPECT_EQ(c.StandardOffsetSeconds(), 3600);
}
