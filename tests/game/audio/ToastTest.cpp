// The toast front: what it was asked to show, in order; blank messages show nothing.
#include <gtest/gtest.h>

#include "game/audio/Toast.h"

using fruitcup::Toast;

TEST(Toast, KeepsTheMessagesAskedForInOrderUntilTaken) {
    // The messages are static and shared by the whole program, so each test starts by dropping
    // what earlier ones left.
    Toast::Clear();
    Toast::Show("Not enough coin");
    Toast::Show("Lives Refilled", 2.5f);
    auto shown = Toast::Take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message, "Not enough coin");
    EXPECT_EQ(shown[0].duration, 0) << "no duration given: the view's default";
    EXPECT_EQ(shown[1].message, "Lives Refilled");
    EXPECT_EQ(shown[1].duration, 2.5f);
    EXPECT_TRUE(Toast::Shown().empty()) << "taking forgets";
}

TEST(Toast, ABlankMessageShowsNothing) {
    Toast::Clear();
    // Spaces, tabs and line breaks count as blank, not just the empty text.
    for (const char* blank : {"", " ", "\t\n", "   "}) Toast::Show(blank);
    EXPECT_TRUE(Toast::Shown().empty());
}

TEST(Toast, KeepsOnlyTheLatestMessages) {
    Toast::Clear();
    // Three messages too many push out the three oldest, m0 to m2, so m3 is now first and the last
    // has index kToastLog + 2.
    for (std::size_t i = 0; i < Toast::kToastLog + 3; ++i) Toast::Show("m" + std::to_string(i));
    ASSERT_EQ(Toast::Shown().size(), Toast::kToastLog);
    EXPECT_EQ(Toast::Shown().front().message, "m3");
    EXPECT_EQ(Toast::Shown().back().message, "m" + std::to_string(Toast::kToastLog + 2));
    // Leaves nothing behind for tests that run later in the same program.
    Toast::Clear();
}
