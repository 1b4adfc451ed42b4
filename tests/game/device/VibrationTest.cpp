// The desktop has no vibrator: every call does nothing for the player and is only counted; and
// the API level an Android description gives.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/device/Vibration.h"

using fruitcup::Vibration;

// Checks the desktop side of the vibration calls: requests change nothing but a running counter,
// and a parser reads the number behind "API-" in a description. The counter is shared static state
// that earlier calls may have raised, so the test compares a difference.
TEST(Vibration, TheDesktopHasNoVibratorAndOnlyCountsWhatIsAskedFor) {
    Vibration::Initialise();
    EXPECT_FALSE(Vibration::kMobile);
    EXPECT_FALSE(Vibration::HasVibrator());
    EXPECT_EQ(Vibration::AndroidVersion(), 0);
    const std::uint64_t before = Vibration::Requested();
    Vibration::Pop();
    Vibration::Peek();
    Vibration::Nope();
    Vibration::Vibrate(30);
    constexpr std::array<std::int64_t, 2> pattern{0, 20};
    Vibration::Vibrate(pattern, -1);
    Vibration::Cancel();
    // Pop, Peek, Nope and the two Vibrate overloads add one each, 5 in all; a pattern counts once
    // however many steps it has.
    EXPECT_EQ(Vibration::Requested() - before, 5u) << "Cancel asks for no vibration";
}

TEST(Vibration, TheApiLevelIsTheNumberAfterTheMarker) {
    struct Case {
        const char* description;
        int level;
    };
    const Case cases[] = {
        {"Android OS 8.1.0 / API-27 (OPM1.171019.011/4448085)", 27},
        {"Android OS 7.1.1 / API-25 (NMF26F)", 25},
        {"Android OS 2.3 / API-9 (GRH55)", 9},
        {"Android OS 30 / API-100", 100},
        {"API-26", 26},
        {"Android OS / API-", 0},
        {"Android OS / API-xy", 0},
        {"Linux 6.1.0 x86_64", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vibration::ApiLevelFromDescription(c.description), c.level) << c.description;
}
