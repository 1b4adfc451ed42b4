// The dish queue on its own: the base slots and their dishes, unlocks, the free slot a fruit
// goes to, and the scene checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board/DishQueue.h"
#include "game/board/Fruit.h"
#include "game/foundation/ObjectPool.h"
#include "tests/game/board/BoardFixture.h"

namespace fruitcup::test {
namespace {

// Builds a DishQueue from slot and dish nodes in a PartsWorld, with no board around it. The
// constructor makes both lists and hands them to SetSlots; Park then attaches a pooled fruit
// straight to a slot, so a test picks the held slots without taps or flights. The first test takes
// one seven-slot queue through reset, unlock, lookup and a second reset, each step relying on the
// state left by the one before. The second builds a new fixture for each row and checks both the
// result and the message of Fits.
struct Dishes {
    PartsWorld w;
    DishQueue queue;
    std::vector<ObjectPoint*> slots;
    std::vector<engine::Ref<engine::Object>> dishes;

    Dishes(int slotCount, int dishCount) {
        for (int i = 0; i < slotCount; ++i)
            slots.push_back(
                w.Node("Slot " + std::to_string(i), {static_cast<float>(i), 2})->AddComponent<ObjectPoint>());
        for (int i = 0; i < dishCount; ++i) dishes.emplace_back(w.Node("Dish " + std::to_string(i), {}));
        queue.SetSlots(slots, dishes);
    }
    Fruit* Park(int slot) {
        Fruit* f = ObjectPool::Spawn<Fruit>(PartsWorld::Template("Fruit"), engine::Vec3{},
                                            engine::Quat::Identity(), ObjectPool::OBJECTS_GROUP);
        slots[static_cast<std::size_t>(slot)]->Attach(*f);
        return f;
    }
};

TEST(DishQueue, ResetKeepsFourEmptySlotsWithTheirDishesAndUnlocksGoToTheEnd) {
    Dishes d(7, 7);
    // Slot 5 lies outside the base four, so this shows that a reset empties locked slots too.
    d.Park(5);  // left over from a level
    d.queue.Reset();
    ASSERT_EQ(d.queue.Queue(), (std::vector<ObjectPoint*>{d.slots[0], d.slots[1], d.slots[2], d.slots[3]}));
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(d.slots[i]->IsEmpty()) << i;
        EXPECT_EQ(d.queue.DishOf(d.slots[i])->ActiveSelf(), i < 4) << i;
    }
    EXPECT_EQ(d.queue.GetExtraFruitQueuePoints(),
              (std::vector<ObjectPoint*>{d.slots[4], d.slots[5], d.slots[6]}));

    // Slot 6 is unlocked ahead of 4 and 5, which gives the queue order 0, 1, 2, 3, 6.
    EXPECT_TRUE(d.queue.UnlockFruitQueuePoint(*d.slots[6]));
    EXPECT_FALSE(d.queue.UnlockFruitQueuePoint(*d.slots[6]));  // once
    ObjectPoint* stranger = d.w.Node("Elsewhere", {})->AddComponent<ObjectPoint>();
    EXPECT_FALSE(d.queue.UnlockFruitQueuePoint(*stranger));  // not a slot of this queue
    EXPECT_EQ(d.queue.Queue().back(), d.slots[6]);
    EXPECT_TRUE(d.queue.DishOf(d.slots[6])->ActiveSelf());
    EXPECT_EQ(d.queue.GetExtraFruitQueuePoints(), (std::vector<ObjectPoint*>{d.slots[4], d.slots[5]}));

    // Free and held slots are looked for in queue order: the unlocked slot comes last.
    for (int i : {0, 2}) d.Park(i);
    EXPECT_EQ(d.queue.GetEmptyQueuePoint(), d.slots[1]);
    EXPECT_EQ(d.queue.FirstHoldingFruit(), d.slots[0]);
    for (int i : {1, 3}) d.Park(i);
    // Slots 4 and 5 are empty as well, but they are still locked and so are passed over.
    EXPECT_EQ(d.queue.GetEmptyQueuePoint(), d.slots[6]);
    d.slots[0]->Detach();
    EXPECT_EQ(d.queue.GetEmptyQueuePoint(), d.slots[0]);
    EXPECT_EQ(d.queue.FirstHoldingFruit(), d.slots[1]);

    d.queue.Reset();
    EXPECT_EQ(d.queue.Queue().size(), DishQueue::BASE_QUEUE_SLOTS);
    EXPECT_FALSE(d.queue.DishOf(d.slots[6])->ActiveSelf());
}

TEST(DishQueue, FitsOnlyWithFourSlotsAndADishForEach) {
    struct Case {
        int slots, dishes;
        bool dropDish;
        const char* says;  // empty: it fits
    } cases[] = {
        {4, 4, false, ""},
        {3, 3, false, "the scene has 3 queue slots, at least 4 are needed"},
        {7, 6, false, "there are 7 queue slots but only 6 dishes"},
        {5, 5, true, "queue slot 2 has no dish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slots) + " slots, " + std::to_string(c.dishes) + " dishes");
        Dishes d(c.slots, c.dishes);
        if (c.dropDish) {
            // The list keeps five entries, so the counts still match and only the empty entry at
            // index 2 can be reported.
            d.dishes[2].Reset();
            d.queue.SetSlots(d.slots, d.dishes);
        }
        std::string why;
        EXPECT_EQ(d.queue.Fits(&why), std::string(c.says).empty());
        // For the row that fits, this also requires the message to stay empty.
        EXPECT_EQ(why, c.says);
    }
}

}  // namespace
}  // namespace fruitcup::test
