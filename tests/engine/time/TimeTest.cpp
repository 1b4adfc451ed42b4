#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/time/WallClock.h"
#include "tests/common/TestWorld.h"

TEST(ManualClock, AnHourOfFrameStepsAddsUpToAnHour) {
    fruitcup::test::TestWorld w;  // its clock starts at 1700000000 and follows the frames
    w.Frames(60 * 3600);
    EXPECT_NEAR(w.clock.UtcSeconds(), 1700000000.0 + 3600.0, 1e-3);
    EXPECT_NEAR(w.time().unscaledTime, 3600.0, 1e-3);
}

TEST(ManualClock, SetRestartsFromTheNewTime) {
    engine::ManualClock c(100, 3600);
    c.Advance(0.5);
    c.Set(2000);
    c.Advance(1.25);
    EXPECT_DOUBLE_EQ(c.UtcSeconds(), 2001.25);
    EXPECT_EQ(c.StandardOffsetSeconds(), 3600);
}

// The zone is read once and kept, so asking every frame does not read the zone file every frame;
// a clock made later reads it afresh.
TEST(SystemClock, TheZoneOffsetIsReadOnceAndKeptForAWhile) {
    const char* before = std::getenv("TZ");
    std::string saved = before ? before : "";
    setenv("TZ", "XYZ-3", 1);  // three hours east of UTC, no daylight saving
    engine::SystemClock clock;
    EXPECT_EQ(clock.StandardOffsetSeconds(), 3 * 3600);
    setenv("TZ", "XYZ+5", 1);
    EXPECT_EQ(clock.StandardOffsetSeconds(), 3 * 3600) << "kept, not read again at once";
    EXPECT_EQ(engine::SystemClock().StandardOffsetSeconds(), -5 * 3600);
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
