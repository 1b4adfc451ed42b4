// The collection record's own operations.
#include <gtest/gtest.h>

#include <vector>

#include "game/session/GameData.h"

namespace fruitcup {
namespace {

TEST(Collection, AddUnlockIdKeepsTheOrderWonAndIgnoresZeroNegativeAndRepeats) {
    Collection collection;
    EXPECT_EQ(collection.LastUnlockId(), 1);
    // A new collection already holds cup 1. From 3, 0, 3, -2, 2, 1 just the first 3 and the 2 are
    // added, giving 1, 3, 2.
    for (int id : {3, 0, 3, -2, 2, 1}) collection.AddUnlockId(id);
    EXPECT_EQ(collection.unlocked, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(collection.LastUnlockId(), 2);
    EXPECT_TRUE(collection.IsUnlocked(3));
    EXPECT_FALSE(collection.IsUnlocked(4));
    EXPECT_EQ(collection.id, 1) << "winning a cup does not put it in use";
    collection.unlocked.clear();
    // An emptied list answers 0, not an error.
    EXPECT_EQ(collection.LastUnlockId(), 0);
}

}  // namespace
}  // namespace fruitcup
