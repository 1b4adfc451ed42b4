// The capped log: the most recent items oldest first, the oldest dropped for a new one once full,
// items destroyed when dropped or cleared, and no allocation after it is made.
#include "engine/core/RingBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/common/AllocationCounter.h"

using engine::RingBuffer;
using fruitcup::test::AllocationsIn;

namespace {

// Copies through the iterators, so each comparison with a plain vector also checks their order and
// where they end.
template <class T>
std::vector<T> Items(const RingBuffer<T>& log) {
    return {log.begin(), log.end()};
}

}  // namespace

// Checked at compile time: indexing, distances and binary search in the tests below depend on it.
static_assert(std::random_access_iterator<RingBuffer<int>::const_iterator>);

TEST(RingBuffer, KeepsTheMostRecentItemsOldestFirst) {
    struct Case {
        std::size_t capacity;
        int pushes;
        std::vector<int> kept;
        std::size_t drops;
    };
    // The values 1 to pushes go in, the last capacity of them stay and the rest count as drops: 11
    // into 4 keeps 8 to 11 and drops 7.
    const Case cases[] = {
        {3, 0, {}, 0},        {3, 2, {1, 2}, 0}, {3, 3, {1, 2, 3}, 0},       {3, 4, {2, 3, 4}, 1},
        {3, 8, {6, 7, 8}, 5}, {1, 3, {3}, 2},    {4, 11, {8, 9, 10, 11}, 7},
    };
    for (const Case& c : cases) {
        RingBuffer<int> log(c.capacity);
        std::size_t drops = 0;
        for (int i = 1; i <= c.pushes; ++i) drops += log.push_back(i) ? 1 : 0;
        SCOPED_TRACE(testing::Message() << c.pushes << " into " << c.capacity);
        EXPECT_EQ(Items(log), c.kept);
        EXPECT_EQ(drops, c.drops) << "push_back says when the oldest made room";
        ASSERT_EQ(log.size(), c.kept.size());
        EXPECT_EQ(log.full(), c.kept.size() == c.capacity);
        for (std::size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(log[i], c.kept[i]) << i;
        // An empty log has no first or last item to ask for.
        if (!c.kept.empty()) {
            EXPECT_EQ(log.front(), c.kept.front());
            EXPECT_EQ(log.back(), c.kept.back());
        }
    }
}

TEST(RingBuffer, ACapacityOfNothingKeepsNothing) {
    RingBuffer<std::string> log(0);
    // With no room the new item is itself the one dropped, so the answer is true.
    EXPECT_TRUE(log.push_back("gone"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.begin(), log.end());
}

TEST(RingBuffer, ClearingAfterAWrapStartsAFreshOrder) {
    RingBuffer<int> log(3);
    for (int i = 1; i <= 5; ++i) log.push_back(i);  // the oldest now sits mid-way in the slots
    // Clearing has to reset the order as well as the count, or the next items would be read from
    // the wrong slot.
    log.clear();
    EXPECT_TRUE(log.empty());
    // Four into three again, so 10 is dropped and the new order wraps once more.
    for (int i = 10; i <= 13; ++i) log.push_back(i);
    EXPECT_EQ(Items(log), (std::vector<int>{11, 12, 13}));
}

TEST(RingBuffer, DrainMovesTheItemsOutOldestFirstAndEmptiesIt) {
    RingBuffer<std::string> log(2);
    // The first text is too long for a string's own buffer and owns heap memory; it is dropped
    // when "c" arrives.
    for (const char* s : {"a long text that is not kept in place", "b", "c"}) log.push_back(s);
    EXPECT_EQ(log.drain(), (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(log.empty());
    log.push_back("d");
    EXPECT_EQ(Items(log), std::vector<std::string>{"d"}) << "still usable after draining";
    EXPECT_TRUE(RingBuffer<std::string>(4).drain().empty());
}

TEST(RingBuffer, DroppedAndClearedItemsAreDestroyed) {
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    // Weak pointers watch the items without keeping them alive.
    std::weak_ptr<int> firstSeen = first, secondSeen = second;
    {
        RingBuffer<std::shared_ptr<int>> log(1);
        // Moved in, so the log holds the sole owner; a copy left outside would keep the item from
        // expiring.
        log.push_back(std::move(first));
        log.push_back(std::move(second));
        EXPECT_TRUE(firstSeen.expired()) << "the dropped item is gone";
        EXPECT_FALSE(secondSeen.expired());
        log.clear();
        EXPECT_TRUE(secondSeen.expired()) << "clearing destroys";
        // A third item is left inside on purpose, for the log's destructor to release at the end
        // of the block.
        log.push_back(std::make_shared<int>(3));
        secondSeen = log.back();
    }
    EXPECT_TRUE(secondSeen.expired()) << "the log's end destroys what it holds";
}

TEST(RingBuffer, CopiesAreIndependentAndAMoveEmptiesTheSource) {
    RingBuffer<std::string> log(2);
    for (const char* s : {"a", "b", "c"}) log.push_back(s);
    RingBuffer<std::string> copy = log;
    // The copy is full with b and c, so this drops b there and must leave the original's slots
    // untouched.
    copy.push_back("d");
    EXPECT_EQ(Items(log), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Items(copy), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(copy.capacity(), 2u);

    RingBuffer<std::string> moved = std::move(log);
    EXPECT_EQ(Items(moved), (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(log.empty());  // NOLINT(bugprone-use-after-move): what a move leaves is the point

    // Assigning over a log that already holds items replaces them; c and d do not stay behind.
    copy = moved;
    EXPECT_EQ(Items(copy), (std::vector<std::string>{"b", "c"}));
}

TEST(RingBuffer, AtRefusesAPlaceWithNoItem) {
    RingBuffer<int> log(4);
    log.push_back(7);
    EXPECT_EQ(log.at(0), 7);
    // Place 1 is within the capacity of 4 but beyond the one item held: the check is against the
    // size.
    EXPECT_THROW((void)log.at(1), std::out_of_range);
}

TEST(RingBuffer, ItsIteratorsWalkTheOrderAsARandomAccessRange) {
    RingBuffer<int> log(5);
    for (int i = 1; i <= 7; ++i) log.push_back(i);  // 3 4 5 6 7, wrapped
    auto it = log.begin();
    // Seven into five overwrote 1 and 2, so steps and distances have to count in item order across
    // the end of the storage.
    EXPECT_EQ(log.end() - log.begin(), 5);
    EXPECT_EQ(*(it + 4), 7);
    EXPECT_EQ(it[2], 5);
    EXPECT_EQ(*std::prev(log.end()), 7);
    EXPECT_TRUE(std::is_sorted(log.begin(), log.end()));
    // 6 stands at place 3 of 3 4 5 6 7; the search needs the sorted order checked just above.
    EXPECT_EQ(std::lower_bound(log.begin(), log.end(), 6) - log.begin(), 3);
}

TEST(RingBuffer, AddingReadingAndClearingAllocateNothing) {
    // Made outside the counted part, since the slots are allocated here.
    RingBuffer<std::string> log(64);
    const std::size_t made = AllocationsIn([&] {
        for (int round = 0; round < 3; ++round) {
            // 200 is more than the 64 slots, so every round fills the log, wraps and drops.
            for (int i = 0; i < 200; ++i) log.push_back("short");  // fits a string's own buffer
            std::size_t letters = 0;
            for (const std::string& s : log) letters += s.size();
            // The 64 items kept have five letters each, 320 in all.
            EXPECT_EQ(letters, 64u * 5u);
            log.clear();
        }
    });
    EXPECT_EQ(made, 0u);
}
