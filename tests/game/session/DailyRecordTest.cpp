// The record side of the daily features: the quest list kept in id order as tasks are looked up,
// and the gift calendar's moves on a new day and on a gift taken.
#include <gtest/gtest.h>

#include <vector>

#include "game/session/GameData.h"

using fruitcup::DailyQuest;
using fruitcup::DailyRewards;

namespace {

std::vector<int> Ids(const DailyQuest& q) {
    std::vector<int> ids;
    for (const auto& t : q.tasks) ids.push_back(t.id);
    return ids;
}

}  // namespace

TEST(DailyQuestRecord, LookingATaskUpMakesItOnceAndKeepsTheListInIdOrder) {
    DailyQuest q;
    for (int id : {5, 2, 8, 2, 1, 5}) q.GetTask(id).quantity += 1;
    EXPECT_EQ(Ids(q), (std::vector<int>{1, 2, 5, 8}));
    EXPECT_EQ(q.GetTask(2).quantity, 2);
    EXPECT_EQ(q.GetTask(5).quantity, 2);
    EXPECT_EQ(q.GetTask(8).quantity, 1);
    EXPECT_FALSE(q.GetTask(8).isClaimed);
    EXPECT_EQ(q.tasks.size(), 4u);
}

TEST(DailyQuestRecord, AStoredListOutOfOrderFindsItsTasksAndIsSortedWhenOneIsAdded) {
    DailyQuest q;
    q.tasks = {DailyQuest::Task(7), DailyQuest::Task(3)};
    q.tasks[0].quantity = 2;
    EXPECT_EQ(q.GetTask(7).quantity, 2);  // found, not made again
    EXPECT_EQ(q.tasks.size(), 2u);
    q.GetTask(4);
    EXPECT_EQ(Ids(q), (std::vector<int>{3, 4, 7}));
    EXPECT_EQ(q.GetTask(7).quantity, 2);
}

TEST(DailyQuestRecord, ANewDayEmptiesTheList) {
    DailyQuest q;
    q.GetTask(1).isClaimed = true;
    q.GetTask(3).quantity = 3;
    q.ResetNewDay();
    EXPECT_TRUE(q.tasks.empty());
}

TEST(DailyRewardsRecord, TheCalendarMovesOnAGiftAndWaitsOverMissedDays) {
    struct Case {
        int day;
        bool received;
        int afterNewDay;  // day after ResetNewDay (received is always false then)
    };
    const Case cases[] = {
        {0, false, 0}, {0, true, 0}, {3, true, 3}, {6, true, 6}, {7, true, 0}, {7, false, 0},
    };
    for (const Case& c : cases) {
        DailyRewards r;
        r.day = c.day;
        r.received = c.received;
        r.ResetNewDay();
        EXPECT_EQ(r.day, c.afterNewDay) << c.day << " " << c.received;
        EXPECT_FALSE(r.received);
    }
    DailyRewards r;
    for (int taken = 1; taken <= 7; ++taken) {
        r.RewardReceived();
        EXPECT_EQ(r.day, taken);
        EXPECT_TRUE(r.received);
    }
}
