// The board on its own: dealing onto the layer slots, the uncovering rule, and the places that
// traded fruits fly into, whose covered state counts the fruits still flying to places above.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/foundation/ObjectPool.h"
#include "tests/game/board/BoardFixture.h"

namespace fruitcup::test {
namespace {

// Layer containers with slots at given places; every slot gets a fruit of kind 1, layer 1
// uncovered and the rest covered, as a deal would leave them.
struct Stack {
    PartsWorld w;
    Board board;
    std::vector<std::vector<Fruit*>> fruits;  // [layer - 1][slot]

    explicit Stack(const std::vector<std::vector<engine::Vec2>>& layers, bool fill = true) {
        std::vector<CircleLayout*> containers;
        engine::Object* root = w.Node("Layout", {});
        for (std::size_t i = 0; i < layers.size(); ++i) {
            engine::Object* layer = w.Node("Layer " + std::to_string(i + 1), {}, root);
            containers.push_back(layer->AddComponent<CircleLayout>());
            for (std::size_t s = 0; s < layers[i].size(); ++s) w.Node("Slot", layers[i][s], layer);
        }
        board.SetLayers(containers);
        board.SetFruitTemplate(PartsWorld::Template("Fruit"));
        if (!fill) return;
        for (const Board::LayerSlots& l : board.CreateLayout()) {
            fruits.resize(static_cast<std::size_t>(l.layer));
            for (engine::Object* slot : l.slots)
                fruits.back().push_back(board.CreateFruit(1, l.layer, l.layer == 1, *slot));
        }
    }
    Fruit* At(int layer, int slot) {
        return fruits[static_cast<std::size_t>(layer - 1)][static_cast<std::size_t>(slot)];
    }
    // A fruit waiting in a dish: spawned far off, not on the board, collider off.
    Fruit* DishFruit(int kind) {
        Fruit* f = board.CreateFruit(kind, 1, true, *w.Node("Dish", {0, 5}));
        board.Remove(*f);
        f->Interactive(false);
        return f;
    }
    // What the caller of a trade does next: the board fruit leaves for an order.
    void SendAway(Fruit& f) {
        board.Remove(f);
        f.MoveTo(0, {0, 8, 0}, {});
    }
    bool RunUntilLanded(const Fruit* f) {
        for (int i = 0; i < 600 && f->IsMoving(); ++i) w.world.Frames(1);
        return !f->IsMoving();
    }
};

TEST(Board, DealFillsLayerOneFirstThenCoversTheRestAndCountsItsSlots) {
    Stack s{{{{-1, 0}, {1, 0}}, {}, {{-1, -2}, {0, -2}, {1, -2}}}, false};
    EXPECT_TRUE(s.board.empty());
    EXPECT_EQ(s.board.SlotCount(), 5u);
    const auto map = s.board.CreateLayout();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[1].layer, 3);  // the empty container is skipped, the numbers follow the containers
    s.board.CreateFruitByLayout({4}, map);
    std::map<int, int> perLayer;
    for (auto& f : s.board.Fruits()) {
        EXPECT_EQ(f->IdOrder(), 4);
        EXPECT_EQ(f->IsEnable(), f->Layer() == 1);
        ++perLayer[f->Layer()];
    }
    EXPECT_EQ(perLayer, (std::map<int, int>{{1, 2}, {3, 1}}));
    EXPECT_TRUE(s.board.HasCovered());
    EXPECT_TRUE(s.board.HasUncoveredOfKind(4));
    EXPECT_FALSE(s.board.HasUncoveredOfKind(1));
}

TEST(Board, TheUncoveringRuleLeavesAFruitCoveredWhileAnythingElseOfAHigherLayerOverlapsIt) {
    // Two layer-1 fruits over one layer-2 fruit; a layer-2 neighbour that overlaps it does not
    // cover it.
    Stack s{{{{-0.3f, 0}, {0.3f, 0}}, {{0, -0.2f}, {0.5f, -0.2f}}}};
    Fruit* under = s.At(2, 0);
    ASSERT_FALSE(under->IsEnable());
    s.board.EnableFruitInBackLayer(*s.At(1, 0));
    s.SendAway(*s.At(1, 0));
    EXPECT_FALSE(under->IsEnable());
    EXPECT_TRUE(s.board.IsCovered(*under));
    s.board.EnableFruitInBackLayer(*s.At(1, 1));
    s.SendAway(*s.At(1, 1));
    EXPECT_TRUE(under->IsEnable());
    EXPECT_TRUE(s.At(2, 1)->IsEnable());
    EXPECT_FALSE(s.board.IsCovered(*under));
}

struct TradeCase {
    const char* name;
    bool tradeAbove;       // the fruit above is traded too, its dish fruit flying into its place
    bool aboveLandsFirst;  // (when traded) that dish fruit lands before the one below
    bool aboveLeaves;      // the fruit above leaves for good during the flight instead
    bool coveredAtLanding;
};

TEST(Board, APlaceTradedIntoCountsTheFruitsFlyingToPlacesAboveIt) {
    const TradeCase cases[] = {
        {"the fruit above lies there", false, false, false, true},
        {"the fruit above leaves during the flight", false, false, true, false},
        {"a dish fruit flies above and lands later", true, false, false, true},
        {"a dish fruit flies above and lands first", true, true, false, true},
    };
    for (const TradeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stack s{{{{0, 0}}, {{0.4f, 0}}}};
        Fruit* above = s.At(1, 0);
        Fruit* below = s.At(2, 0);
        Fruit* intoBelow = s.DishFruit(2);
        s.board.Trade(*below, *intoBelow);
        s.SendAway(*below);
        EXPECT_TRUE(s.board.IsReturning(*intoBelow));
        EXPECT_EQ(s.board.PlaceOf(*intoBelow).layer, 2);
        EXPECT_EQ(intoBelow->Layer(), 1);  // its own until it lands
        Fruit* intoAbove = nullptr;
        if (c.tradeAbove) {
            intoAbove = s.DishFruit(3);
            s.board.Trade(*above, *intoAbove);
            s.SendAway(*above);
            (c.aboveLandsFirst ? intoBelow : intoAbove)->movementSpeed = 1;
        } else if (c.aboveLeaves) {
            s.board.EnableFruitInBackLayer(*above);
            s.SendAway(*above);
        }
        ASSERT_TRUE(s.RunUntilLanded(intoBelow));
        if (intoAbove) {
            ASSERT_EQ(intoAbove->IsMoving(), !c.aboveLandsFirst);
        }
        EXPECT_EQ(intoBelow->Layer(), 2);
        EXPECT_EQ(intoBelow->IsEnable(), !c.coveredAtLanding);
        EXPECT_FALSE(s.board.IsReturning(*intoBelow));
        if (intoAbove) {
            ASSERT_TRUE(s.RunUntilLanded(intoAbove));
            EXPECT_TRUE(intoAbove->IsEnable());
            EXPECT_FALSE(intoBelow->IsEnable());
            s.board.EnableFruitInBackLayer(*intoAbove);
            EXPECT_TRUE(intoBelow->IsEnable());
        }
        EXPECT_EQ(s.board.ReturningCount(), 0u);
    }
}

TEST(Board, ADeepPlaceThatNothingCoversStaysCoveredWhenTradedInto) {
    Stack s{{{{-2, 0}}, {{2, 0}}}};
    Fruit* lone = s.At(2, 0);
    Fruit* incoming = s.DishFruit(5);
    s.board.Trade(*lone, *incoming);
    s.SendAway(*lone);
    ASSERT_TRUE(s.RunUntilLanded(incoming));
    EXPECT_FALSE(incoming->IsEnable());
}

}  // namespace
}  // namespace fruitcup::test
