// Building a level: the pending kinds, the deal onto the layers, the begin orders, clearing,
// loading twice, and refusing a level that does not fit the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "game/config/GameAssets.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/ObjectPool.h"
#include "tests/game/board/BoardFixture.h"

#include "tests/common/LogLines.h"

namespace fruitcup::test {
namespace {

// Tallies how often each kind occurs. A kind that never occurs gets no entry, so comparing two
// tallies also catches a kind that should not be there at all.
std::map<int, int> CountKinds(std::span<const int> kinds) {
    std::map<int, int> n;
    for (int k : kinds) ++n[k];
    return n;
}

// One call of CreateRandomOrders and what it must leave behind: expected maps a kind to its number
// of pending orders, and hard is the answer wanted from IsHardLevel.
struct OrdersCase {
    int orders, kinds;
    std::map<int, int> expected;
    bool hard;
};

// CreateRandomOrders is called straight on the board, with no level loaded, so no begin orders are
// taken off the pending list. The cases share one board, so each call must also replace what the
// call before it left.
TEST(LevelBuild, PendingKindsGoRoundTheLevelsKindsAndAreShuffled) {
    BoardWorld w{BoardShape{{Grid(12, 9, 0.5f, {0, -1})}}};
    // Kinds are numbered from 1 and dealt in turn, so the remainder goes to the lowest ones: 10
    // orders of 4 kinds give two full rounds plus one more for kinds 1 and 2, hence 3, 3, 2, 2.
    // With fewer orders than kinds the later kinds stay out, and a count of 0 or below acts as one
    // kind. The 33, 34 and 35 rows pin the hard level to exactly 34 of these.
    const OrdersCase cases[] = {
        {5, 10, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}, false},
        {4, 1, {{1, 4}}, false},
        {4, 0, {{1, 4}}, false},
        {4, -3, {{1, 4}}, false},
        {10, 4, {{1, 3}, {2, 3}, {3, 2}, {4, 2}}, false},
        {33, 7, {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 4}, {7, 4}}, false},
        {34, 7, {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 4}}, true},
        {35, 7, {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}, false},
    };
    for (const OrdersCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.orders) + " orders of " + std::to_string(c.kinds) + " kinds");
        w.board->CreateRandomOrders({c.orders, c.kinds});
        // Compared as tallies because the list is shuffled and its order cannot be predicted.
        EXPECT_EQ(CountKinds(w.board->PendingOrders()), c.expected);
        EXPECT_EQ(w.board->OrderLeft(), c.orders);
        EXPECT_EQ(w.board->IsHardLevel(), c.hard);
    }
    // The same level comes out in different orders.
    std::set<std::vector<int>> seen;
    // Ten orders of ten kinds hold each kind once, so there are 10! = 3,628,800 possible
    // arrangements. Repeats among 20 draws are very unlikely, and asking for more than 10 distinct
    // ones keeps the test steady while a missing shuffle would give just 1.
    for (int i = 0; i < 20; ++i) {
        w.board->CreateRandomOrders({10, 10});
        auto p = w.board->PendingOrders();
        seen.emplace(p.begin(), p.end());
    }
    EXPECT_GT(seen.size(), 10u);
}

// The numbers fit exactly: 10 orders need 30 fruits and the grid has 6 x 5 = 30 slots. Three
// orders go to the order points, which leaves 7 pending.
TEST(LevelBuild, LoadedLevelHasEveryFruitOneOrderPerPointAndFullProgress) {
    BoardWorld w{BoardShape{{Grid(6, 5, 0.9f, {0, -2})}}, {{10, 4}}};
    ASSERT_TRUE(w.Load(1));
    const LevelManager& b = *w.board;
    EXPECT_TRUE(b.graphic->ActiveSelf());
    EXPECT_EQ(b.Fruits().size(), 30u);
    ASSERT_EQ(b.Orders().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        Order* o = w.OrderAt(static_cast<int>(i));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o, b.Orders()[i].Get());                                        // in order-point order
        EXPECT_EQ(o->GetTransform().Position(), b.OrderPoints()[i]->position());  // in place, ready
        EXPECT_TRUE(o->ReadyForFill());
        EXPECT_EQ(o->bubble->CurrentState(), "FadeIn");
    }
    EXPECT_EQ(b.OrderLeft(), 7);
    // Orders already on screen do not count as progress until they are completed, so the value is
    // still full here.
    EXPECT_FLOAT_EQ(b.LastProgress(), 1.0f);
    EXPECT_EQ(b.TimePlay(), 0.0f);
    // Three fruits per order, of the orders' kinds.
    std::vector<int> all(b.PendingOrders().begin(), b.PendingOrders().end());
    // Pending orders and those on screen together make up the level's 10. Over 4 kinds that is 3,
    // 3, 2, 2 orders, so 9, 9, 6 and 6 fruits; with the total of 30 checked above, no fruit of
    // another kind can be left over.
    for (auto& o : b.Orders()) all.push_back(o->Id());
    std::map<int, int> fruitKinds;
    for (auto& f : b.Fruits()) ++fruitKinds[f->IdOrder()];
    for (auto& [kind, n] : CountKinds(all)) EXPECT_EQ(fruitKinds[kind], 3 * n) << kind;
    // The queue is the four base slots, with their dishes shown.
    ASSERT_EQ(b.Queue().size(), 4u);
    for (std::size_t i = 0; i < b.FruitPoints().size(); ++i)
        EXPECT_EQ(b.DishOf(b.FruitPoints()[i])->ActiveSelf(), i < 4) << i;
}

// A level of the given number of orders dealt onto layers with the given slot counts. Layer
// numbers start at 1, and uncovered needs an entry for each layer that receives fruits, because
// the test reads it with at(), which throws on a missing key.
struct DealCase {
    const char* name;
    std::vector<int> slotsPerLayer;
    int orders;
    // Expected fruits per layer number, and whether each layer's fruits start uncovered.
    std::map<int, int> perLayer;
    std::map<int, bool> uncovered;
};

// Each order brings three fruits, so 6 orders make 18: 12 fill layer 1 and 6 go on to the next
// layer that has slots.
TEST(LevelBuild, DealFillsLayerOneFirstAndCoversEverythingBelow) {
    const DealCase cases[] = {
        {"more slots on layer 1 than fruits", {12, 12}, 3, {{1, 9}}, {{1, true}}},
        {"layer 1 full, the rest on layer 2", {12, 12}, 6, {{1, 12}, {2, 6}}, {{1, true}, {2, false}}},
        {"an empty container is skipped", {12, 0, 12}, 6, {{1, 12}, {3, 6}}, {{1, true}, {3, false}}},
        {"deeper layers start covered too",
         {3, 3, 3, 3},
         4,
         {{1, 3}, {2, 3}, {3, 3}, {4, 3}},
         {{1, true}, {2, false}, {3, false}, {4, false}}},
    };
    for (const DealCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A single order point is enough here, and keeps the number of orders in each case from
        // falling below the number of points, which would refuse the level.
        BoardShape shape;
        shape.orderPoints = {{-1, 3.75f}};
        for (std::size_t i = 0; i < c.slotsPerLayer.size(); ++i)
            shape.layers.push_back(Grid(c.slotsPerLayer[i], 1, 0.1f, {0, -1.0f - static_cast<float>(i)}));
        BoardWorld w{shape, {{c.orders, 3}}};
        ASSERT_TRUE(w.Load(1));
        std::map<int, int> perLayer;
        for (std::size_t i = 0; i < w.board->Fruits().size(); ++i) {
            const Fruit& f = *w.board->Fruits()[i];
            ++perLayer[f.Layer()];
            EXPECT_EQ(f.IsEnable(), c.uncovered.at(f.Layer())) << "layer " << f.Layer();
            // Slot by slot in child order: fruit i lies in the i-th slot taken.
            EXPECT_EQ(f.Owner().Parent()->Parent(), w.LayerNode(f.Layer()));
        }
        // An empty container keeps its number: in the third case the map has keys 1 and 3, and a
        // fruit on layer 2 would add a key and fail.
        EXPECT_EQ(perLayer, c.perLayer);
        // The first fruits of each layer sit in its first slots.
        for (auto& [layer, n] : c.perLayer)
            for (int s = 0; s < n; ++s) EXPECT_NE(w.FruitAt(layer, s), nullptr) << layer << "/" << s;
    }
}

TEST(LevelBuild, ClearEmptiesAndHidesTheBoardAndPutsEverythingAway) {
    // Four orders of one kind, so whichever fruit is tapped below matches the orders on screen.
    BoardWorld w{BoardShape{{Grid(6, 2, 0.9f, {0, -2})}}, {{4, 1}}};
    ASSERT_TRUE(w.Load(1));
    // Something in the queue, something flying, the extra point in use.
    w.board->MoveFruitToQueue(*w.board->Fruits()[0], *w.board->Queue()[0], 0);
    w.Tap(*w.board->Fruits()[0]);
    w.board->Clear();
    EXPECT_FALSE(w.board->graphic->ActiveSelf());
    EXPECT_TRUE(w.board->Fruits().empty());
    EXPECT_TRUE(w.board->Orders().empty());
    EXPECT_FALSE(w.board->HasEndEvent());
    EXPECT_EQ(w.board->Queue().size(), 4u);
    for (ObjectPoint* p : w.board->FruitPoints()) EXPECT_TRUE(p->IsEmpty());
    EXPECT_EQ(engine::Physics2D::ColliderCount(), 0u);
    EXPECT_EQ(ObjectPool::Get(GameAssets::Current().GetObject("Fruit"), "")->ActiveCount(), 0u);
    // Time enough for a leftover flight or end event to go off; none may report a result for a
    // cleared level.
    w.Run(3);
    EXPECT_TRUE(w.results.empty());
}

TEST(LevelBuild, LoadingTwiceLeavesNothingOfTheFirstBuild) {
    BoardWorld w{BoardShape{{Grid(6, 3, 0.9f, {0, -2})}}, {{6, 2}}};
    ASSERT_TRUE(w.Load(1));
    // Mid play: a fruit in the queue, one flying to an order, one flying to the queue.
    LevelManager& b = *w.board;
    b.MoveFruitToQueue(*b.Fruits()[0], *b.Queue()[0], 0);
    w.Run(1);
    // These two flights start after the first has had a second to land, and only two frames
    // follow, so the reload catches them in the air.
    b.MoveFruitToOrder(*b.Fruits()[0], *b.Orders()[0], 0);
    b.MoveFruitToQueue(*b.Fruits()[0], *b.Queue()[1], 0);
    w.Frames(2);
    std::vector<engine::Object*> before;
    for (auto& f : b.Fruits()) before.push_back(&f->Owner());

    ASSERT_TRUE(w.Load(1));
    EXPECT_EQ(b.Fruits().size(), 18u);
    EXPECT_EQ(b.Orders().size(), 3u);
    for (ObjectPoint* p : b.FruitPoints()) EXPECT_TRUE(p->IsEmpty());
    // Handed out now: exactly the new build, and no effect at all.
    const Pool* fruits = ObjectPool::Get(GameAssets::Current().GetObject("Fruit"), "");
    const Pool* orders = ObjectPool::Get(GameAssets::Current().GetObject("Order_1"), "");
    const Pool* trails = ObjectPool::Get(b.trailParticle.Get(), "");
    EXPECT_EQ(fruits->ActiveCount(), 18u);
    EXPECT_EQ(orders->ActiveCount(), 3u);
    EXPECT_EQ(trails->ActiveCount(), 0u);
    EXPECT_EQ(engine::Physics2D::ColliderCount(), 18u);
    for (auto& f : b.Fruits()) {
        EXPECT_TRUE(f->IsEnable() || f->Layer() > 1);
        EXPECT_FALSE(f->IsMoving());
    }
    // The old flights never land.
    w.Run(3);
    for (auto& o : b.Orders()) EXPECT_EQ(o->FilledPieces(), 0);
}

struct RefusalCase {
    const char* name;
    BoardShape shape;
    TestLevel level;
    int cup = 1;
    const char* says;
    bool sceneFits = true;  // level 1 can be built before level 2 is refused
};

// Each case should break one requirement only. For example, 14 orders of 13 kinds need 42 fruits
// and get 48 slots, so the kinds are what is refused, while 5 orders need 15 fruits and the 12
// slots are too few.
TEST(LevelBuild, RefusesALevelThatDoesNotFitAndLeavesTheBoardCleared) {
    const auto slots = Grid(6, 2, 0.9f, {0, -2});
    BoardShape noDish{{slots}};
    noDish.dishes = 6;
    BoardShape fewSlots{{slots}};
    fewSlots.queueSlots = 3;
    fewSlots.dishes = 3;
    BoardShape noEffects{{slots}};
    noEffects.effects = false;
    const RefusalCase cases[] = {
        {"fewer slots than fruits", BoardShape{{slots}}, {5, 2}, 1, "need 15 fruit slots"},
        {"fewer orders than order points", BoardShape{{slots}}, {2, 2}, 1, "fewer than the 3 order points"},
        {"a queue slot without a dish", noDish, {3, 2}, 1, "only 6 dishes", false},
        {"fewer than four queue slots", fewSlots, {3, 2}, 1, "at least 4", false},
        {"no template for the cup in use", BoardShape{{slots}}, {3, 2}, 9, "Order_9"},
        {"more kinds than the configuration has",
         BoardShape{{Grid(12, 4, 0.5f, {0, -2})}},
         {14, 13},
         1,
         "uses 13 fruit kinds"},
        {"no effect templates", noEffects, {3, 2}, 1, "effect template", false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoardWorld w{c.shape, {{3, 1}, c.level}};
        std::string logged;
        // Level 1 puts fruits and orders on the board first, so the emptiness checked below shows
        // that a refusal clears the earlier build. Where the scene itself is at fault, level 1
        // would be refused too and is skipped.
        if (c.sceneFits) {
            ASSERT_TRUE(w.Load(1));
        }
        // Capture starts after level 1, so the text searched comes from the refused load. The cup
        // is also changed only now, as level 1 has to find its order template.
        LogLines log;
        w.session->gameData().collection.id = c.cup;
        EXPECT_FALSE(w.Load(2));
        log.Stop();
        logged += log.Joined();
        EXPECT_NE(logged.find(c.says), std::string::npos) << logged;
        EXPECT_NE(logged.find("cannot be built on this board"), std::string::npos) << logged;
        EXPECT_FALSE(w.board->graphic->ActiveSelf());
        EXPECT_TRUE(w.board->Fruits().empty());
        EXPECT_TRUE(w.board->Orders().empty());
        EXPECT_EQ(w.board->OrderLeft(), 0);
        EXPECT_FALSE(w.board->HasEndEvent());
        EXPECT_EQ(engine::Physics2D::ColliderCount(), 0u);
    }
}

}  // namespace
}  // namespace fruitcup::test
