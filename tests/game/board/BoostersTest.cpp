// The boosters and the revive on small boards: the magnet's budget, the shuffle's places and
// its refusals, the extra cup and dish, and the trades of a revive.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "game/foundation/ObjectPool.h"
#include "game/foundation/Pool.h"
#include "tests/game/board/BoardFixture.h"

namespace fruitcup::test {
namespace {

using engine::Vec2;

// Taps wanted uncovered fruits (else any uncovered one) until the board reports the end.
bool PlayOut(BoardWorld& w, double seconds = 60) {
    return w.RunUntil(
        [&] {
            if (!w.results.empty()) return true;
            const Fruit* pick = nullptr;
            for (auto& f : w.board->Fruits())
                if (f->IsEnable() && w.board->GetOrderReadyForFill(f->IdOrder())) {
                    pick = f.Get();
                    break;
                }
            if (pick) w.Tap(*pick);
            return !w.results.empty();
        },
        seconds);
}

// ---- magnet ----

struct MagnetCase {
    const char* name;
    int kinds[2];
    int sentBefore[2];
    std::vector<std::pair<int, int>> sent;  // (layer, slot) of the fruits sent, in order
};

TEST(Magnet, BudgetOfThreeAcrossOrdersInBoardOrderCoveredIncludedQueueUntouched) {
    const std::vector<MagnetCase> cases{
        {"one order takes the first three of its kind", {2, 9}, {0, 0}, {{1, 2}, {1, 3}, {2, 1}}},
        {"one to the first order, two covered to the second", {2, 5}, {2, 0}, {{1, 2}, {2, 0}, {2, 2}}},
        {"no wanted kind on the board", {9, 10}, {0, 0}, {}},
    };
    for (const MagnetCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoardShape shape{{Grid(6, 1, 0.9f, {0, -1}), Grid(6, 1, 0.9f, {0, -4.5f})}};
        shape.orderPoints = {{-1.6f, 3.75f}, {0, 3.75f}};
        BoardWorld w{shape, {{4, 2}}};
        ASSERT_TRUE(w.Load(1));
        const int layer1[6] = {5, 8, 2, 2, 8, 8};
        const int layer2[6] = {5, 2, 5, 5, 2, 8};
        for (int i = 0; i < 6; ++i) {
            BoardWorld::SetKind(*w.FruitAt(1, i), layer1[i]);
            BoardWorld::SetKind(*w.FruitAt(2, i), layer2[i]);
        }
        w.SetOrderKind(0, 11);
        w.SetOrderKind(1, 11);
        // Nothing wants kind 5 yet: it goes to a dish.
        Fruit* queued = w.FruitAt(1, 0);
        w.Tap(*queued);
        ASSERT_TRUE(w.RunUntil([&] { return !queued->IsMoving(); }, 3));
        ASSERT_EQ(w.QueueFruits()[0], queued);

        for (int p = 0; p < 2; ++p) {
            w.SetOrderKind(p, c.kinds[p]);
            w.OrderAt(p)->SetTotalPieces(c.sentBefore[p]);
        }
        std::vector<Fruit*> expected;
        for (auto [layer, slot] : c.sent) expected.push_back(w.FruitAt(layer, slot));
        const std::size_t before = w.board->Fruits().size();
        ASSERT_TRUE(w.board->CanUseMagnet());
        EXPECT_EQ(w.board->Magnet(), static_cast<int>(c.sent.size()));
        EXPECT_EQ(w.board->Fruits().size(), before - c.sent.size());
        for (Fruit* f : expected) {
            EXPECT_TRUE(f->IsMoving());  // all leave at once
            EXPECT_TRUE(f->IsEnable());  // bright in flight
            EXPECT_EQ(std::count_if(w.board->Fruits().begin(), w.board->Fruits().end(),
                                    [f](auto& r) { return r.Get() == f; }),
                      0);
        }
        EXPECT_EQ(w.QueueFruits()[0], queued);
        EXPECT_FALSE(queued->IsMoving());
        int total = 0;
        for (int p = 0; p < 2; ++p) total += w.OrderAt(p)->TotalPieces() - c.sentBefore[p];
        EXPECT_EQ(total, static_cast<int>(c.sent.size()));
    }
}

TEST(Magnet, RefusedOnAnEmptyBoard) {
    BoardWorld w{BoardShape{{Grid(3, 1, 1.2f, {0, -1})}}, {{3, 1}}};
    EXPECT_FALSE(w.board->CanUseMagnet());  // nothing loaded
    EXPECT_EQ(w.board->Magnet(), 0);
}

// ---- shuffle ----

// 14 orders of 4 kinds on a 6 × 3 top layer over a 6 × 4 covered one; two fruits are tapped
// away first, leaving 40.
struct ShuffleBoard {
    BoardWorld w{BoardShape{{Grid(6, 3, 0.9f, {0, -1}), Grid(6, 4, 0.9f, {0, -1.4f})}}, {{14, 4}, {3, 1}}};
    ShuffleBoard() {
        EXPECT_TRUE(w.Load(1));
        for (int i = 0; i < 2; ++i) {
            auto& fruits = w.board->Fruits();
            auto f = std::find_if(fruits.begin(), fruits.end(), [](auto& r) { return r->IsEnable(); });
            w.Tap(**f);
        }
        w.Run(1.5);
    }
    // Each occupied place: (slot node, uncovered, layer).
    [[nodiscard]] std::set<std::tuple<const engine::Object*, bool, int>> Places() const {
        std::set<std::tuple<const engine::Object*, bool, int>> out;
        for (auto& f : w.board->Fruits()) out.insert({f->Owner().Parent(), f->IsEnable(), f->Layer()});
        return out;
    }
    [[nodiscard]] std::multiset<int> Kinds() const {
        std::multiset<int> out;
        for (auto& f : w.board->Fruits()) out.insert(f->IdOrder());
        return out;
    }
};

TEST(Shuffle, FortyFruitsKeepTheirPlacesEndAfterTheLastLandingAndRefuseEverythingMeanwhile) {
    ShuffleBoard s;
    BoardWorld& w = s.w;
    ASSERT_EQ(w.board->Fruits().size(), 40u);
    const auto places = s.Places();
    const auto kinds = s.Kinds();
    ASSERT_EQ(places.size(), 40u);
    ASSERT_TRUE(w.board->CanShuffle());
    const double start = w.world.time().time;
    ASSERT_TRUE(w.board->Shuffle());
    EXPECT_TRUE(w.board->ShuffleRunning());
    EXPECT_FALSE(w.board->Shuffle());
    EXPECT_FALSE(w.board->CanShuffle());
    EXPECT_FALSE(w.board->CanUseMagnet());
    EXPECT_EQ(w.board->Magnet(), 0);

    double lastLanding = -1;
    bool tapped = false;
    while (w.board->ShuffleRunning()) {
        ASSERT_LT(w.world.time().time - start, 5) << "the shuffle never ended";
        // A fruit that has landed in an uncovered place does not answer a tap meanwhile.
        if (!tapped)
            for (auto& f : w.board->Fruits())
                if (!f->IsMoving() && f->IsEnable() && f->Owner().Parent() &&
                    f->GetTransform().Position() != w.board->RespawnPosition() &&
                    w.world.time().time - start > 0.5) {
                    const std::size_t n = w.board->Fruits().size();
                    w.Tap(*f);
                    EXPECT_FALSE(f->IsMoving());
                    EXPECT_EQ(w.board->Fruits().size(), n);
                    tapped = true;
                    break;
                }
        const bool moving = std::any_of(w.board->Fruits().begin(), w.board->Fruits().end(),
                                        [](auto& f) { return f->IsMoving(); });
        if (moving) lastLanding = w.world.time().time;
        w.Frames(1);
    }
    EXPECT_TRUE(tapped);
    // The last fruit leaves 39 × 0.025 s after the first, and the shuffle ends within a frame of
    // its landing.
    EXPECT_GE(lastLanding - start, 39 * LevelManager::SHUFFLE_SPACING);
    EXPECT_LE(w.world.time().time - lastLanding, 2.0 / 60 + 1e-6);
    EXPECT_EQ(s.Places(), places);
    EXPECT_EQ(s.Kinds(), kinds);
    for (auto& f : w.board->Fruits())
        EXPECT_EQ(f->GetTransform().Position(), f->Owner().Parent()->GetTransform().Position());
    // The deal gives a wanted kind to at least one uncovered place, so a tap serves an order.
    EXPECT_TRUE(std::any_of(w.board->Fruits().begin(), w.board->Fruits().end(), [&](auto& f) {
        return f->IsEnable() && w.board->GetOrderReadyForFill(f->IdOrder());
    }));
    EXPECT_TRUE(w.board->CanUseMagnet());
}

TEST(Shuffle, ALevelClearMidwayLeavesTheNextLevelFullyPlayable) {
    ShuffleBoard s;
    BoardWorld& w = s.w;
    ASSERT_TRUE(w.board->Shuffle());
    w.Run(0.4);
    ASSERT_TRUE(w.board->ShuffleRunning());
    ASSERT_TRUE(w.Load(2));
    EXPECT_FALSE(w.board->ShuffleRunning());
    ASSERT_EQ(w.board->Fruits().size(), 9u);
    w.Run(1.5);  // nothing of the old shuffle lands on the new board
    for (auto& f : w.board->Fruits()) {
        EXPECT_FALSE(f->IsMoving());
        EXPECT_EQ(f->GetTransform().Position(), f->Owner().Parent()->GetTransform().Position());
    }
    ASSERT_TRUE(PlayOut(w));
    EXPECT_EQ(w.results, std::vector<bool>{true});
}

TEST(Shuffle, RefusedWithNothingCovered) {
    BoardShape shape{{Grid(3, 1, 1.2f, {0, -1})}};
    shape.orderPoints = {{0, 3.75f}};
    BoardWorld w{shape, {{1, 1}}};
    ASSERT_TRUE(w.Load(1));
    EXPECT_FALSE(w.board->CanShuffle());
    EXPECT_FALSE(w.board->Shuffle());
    EXPECT_FALSE(w.board->ShuffleRunning());
}

// ---- extra cup and extra dish ----

TEST(ExtraCup, BringsThePendingOrderOrOnlyThePointAndLeavesWithTheClear) {
    for (int orders : {3, 4}) {
        SCOPED_TRACE(orders);
        BoardWorld w{BoardShape{{Grid(6, 2, 1.0f, {0, -2})}}, {{orders, 1}}};
        ASSERT_TRUE(w.Load(1));
        const bool pending = orders > 3;
        EXPECT_EQ(w.board->GetExtraOrderPosition(), w.board->extraOrderPoint->position());
        ASSERT_TRUE(w.board->AddExtraOrderPoint());
        EXPECT_FALSE(w.board->AddExtraOrderPoint());  // once per level
        EXPECT_EQ(w.board->OrderPoints().size(), 4u);
        EXPECT_EQ(w.board->Orders().size(), pending ? 4u : 3u);
        EXPECT_EQ(w.board->OrderLeft(), 0);
        if (pending) {
            Order* incoming = w.board->Orders().back().Get();
            EXPECT_TRUE(incoming->IsMoving());
            ASSERT_TRUE(w.RunUntil([&] { return !incoming->IsMoving(); }, 5));
            EXPECT_EQ(incoming->GetTransform().Position(), w.board->GetExtraOrderPosition());
            EXPECT_TRUE(incoming->ReadyForFill());
        }
        ASSERT_TRUE(w.Load(1));
        EXPECT_EQ(w.board->OrderPoints().size(), 3u);
    }
}

TEST(ExtraDish, TakenOnlyWhenEveryBaseSlotIsFullAndLockedAgainByTheClear) {
    BoardWorld w{BoardShape{{Grid(6, 1, 0.9f, {0, -1}), Grid(3, 1, 1.2f, {0, -4.5f})}}, {{3, 1}}};
    ASSERT_TRUE(w.Load(1));
    std::vector<ObjectPoint*> extra = w.board->GetExtraFruitQueuePoints();
    ASSERT_EQ(extra.size(), 3u);
    EXPECT_EQ(extra[0], w.board->FruitPoints()[4]);
    EXPECT_FALSE(w.board->DishOf(extra[1])->ActiveSelf());
    ASSERT_TRUE(w.board->UnlockFruitQueuePoint(*extra[1]));
    EXPECT_FALSE(w.board->UnlockFruitQueuePoint(*extra[1]));
    EXPECT_TRUE(w.board->DishOf(extra[1])->ActiveSelf());
    EXPECT_EQ(w.board->Queue().back(), extra[1]);
    EXPECT_EQ(w.board->GetExtraFruitQueuePoints(), (std::vector<ObjectPoint*>{extra[0], extra[2]}));

    for (int i = 0; i < 5; ++i) BoardWorld::SetKind(*w.FruitAt(1, i), 2 + i);
    for (int i = 0; i < 4; ++i) {
        w.Tap(*w.FruitAt(1, i));
        EXPECT_TRUE(extra[1]->IsEmpty()) << "tap " << i;
    }
    Fruit* fifth = w.FruitAt(1, 4);
    w.Tap(*fifth);
    EXPECT_EQ(extra[1]->GetObject<Fruit>(), fifth);

    ASSERT_TRUE(w.Load(1));
    EXPECT_EQ(w.board->Queue().size(), LevelManager::BASE_QUEUE_SLOTS);
    EXPECT_FALSE(w.board->DishOf(extra[1])->ActiveSelf());
}

// ---- revive ----

struct ReviveCase {
    const char* name;
    int sentBefore[3];  // fruits already sent to each order when the player revives
    int trades;
    int staysQueued;
};

TEST(Revive, TradesQueuedFruitsForWantedBoardFruitsPointTwoSecondsApart) {
    const std::vector<ReviveCase> cases{
        {"five missing, four queued", {2, 2, 0}, 4, 0},
        {"two missing, four queued", {2, 3, 2}, 2, 2},
    };
    for (const ReviveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Three orders of kind 1; four other kinds on top fill the dishes; layer 2 holds the five
        // remaining kind-1 fruits, covered.
        BoardWorld w{BoardShape{{Grid(4, 1, 1.2f, {0, -1}), Grid(5, 1, 1.2f, {0, -4.5f})}}, {{3, 1}}};
        ASSERT_TRUE(w.Load(1));
        EXPECT_FALSE(w.board->Revive([](bool) {}));  // nothing lost yet
        std::vector<Fruit*> queued;
        for (int i = 0; i < 4; ++i) {
            queued.push_back(w.FruitAt(1, i));
            BoardWorld::SetKind(*queued.back(), 2 + i);
            w.Tap(*queued.back());
        }
        ASSERT_TRUE(w.RunUntil([&] { return !w.results.empty(); }, 3));
        ASSERT_EQ(w.results, std::vector<bool>{false});
        for (int p = 0; p < 3; ++p) w.OrderAt(p)->SetTotalPieces(c.sentBefore[p]);

        std::vector<Fruit*> board;
        std::vector<engine::Vec3> where;
        for (int i = 0; i < 5; ++i) {
            board.push_back(w.FruitAt(2, i));
            where.push_back(board.back()->GetTransform().Position());
        }
        std::vector<bool> after;
        const double start = w.world.time().time;
        ASSERT_TRUE(w.board->Revive([&](bool r) { after.push_back(r); }));
        EXPECT_FALSE(w.board->LastResult().has_value());
        EXPECT_FALSE(w.board->Revive([](bool) {}));  // not lost any more

        // When each board fruit first leaves its place.
        std::vector<double> left(5, -1);
        w.RunUntil(
            [&] {
                for (std::size_t i = 0; i < 5; ++i)
                    if (left[i] < 0 && board[i]->GetTransform().Position() != where[i])
                        left[i] = w.world.time().time - start;
                return false;
            },
            1.5);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            if (i < c.trades) {
                EXPECT_NEAR(left[static_cast<std::size_t>(i)], i * LevelManager::REVIVE_SPACING, 1.5 / 60);
            } else {
                EXPECT_LT(left[static_cast<std::size_t>(i)], 0);  // still in its place
            }
        }
        // The traded dish fruits lie in the places left, covered and on layer 2, in dish order.
        for (int i = 0; i < c.trades; ++i) {
            Fruit* q = queued[static_cast<std::size_t>(i)];
            EXPECT_EQ(q->Owner().Parent(),
                      &w.LayerNode(2)->Child(static_cast<std::size_t>(i))->GetTransform().Owner());
            EXPECT_EQ(q->GetTransform().Position(), where[static_cast<std::size_t>(i)]);
            EXPECT_FALSE(q->IsEnable());
            EXPECT_EQ(q->Layer(), 2);
            EXPECT_FALSE(q->IsMoving());
        }
        const auto dishes = w.QueueFruits();
        EXPECT_EQ(std::count_if(dishes.begin(), dishes.end(), [](Fruit* f) { return f != nullptr; }),
                  c.staysQueued);
        for (int i = 0; i < c.staysQueued; ++i)
            EXPECT_EQ(dishes[static_cast<std::size_t>(c.trades + i)],
                      queued[static_cast<std::size_t>(c.trades + i)]);
        EXPECT_EQ(w.board->Fruits().size(), 5u);
        EXPECT_EQ(w.results.size(), 1u);  // the old callback is not called again
    }
}

TEST(Revive, ADishFruitTradedIntoACoveredPlaceUncoversOnlyByTheRule) {
    // Whether the fruit covering the place is tapped away after the trade's landing or during its
    // flight (when the traded fruit's collider is off), the traded fruit ends uncovered.
    for (bool duringFlight : {false, true}) {
        SCOPED_TRACE(duringFlight ? "tapped during the flight" : "tapped after the landing");
        BoardWorld w{BoardShape{{{{-1.8f, -1}, {-0.6f, -1}, {0.6f, -1}, {1.8f, -1}, {0, -3}},
                                 {{0, -3}, {-2, -5}, {0, -5}, {2, -5}}}},
                     {{3, 1}}};
        ASSERT_TRUE(w.Load(1));
        std::vector<Fruit*> queued;
        for (int i = 0; i < 4; ++i) {
            queued.push_back(w.FruitAt(1, i));
            BoardWorld::SetKind(*queued.back(), 2 + i);
        }
        Fruit* cover = w.FruitAt(1, 4);
        BoardWorld::SetKind(*cover, 6);
        for (Fruit* f : queued) w.Tap(*f);
        ASSERT_TRUE(w.RunUntil([&] { return !w.results.empty(); }, 3));
        ASSERT_TRUE(w.board->Revive([](bool) {}));
        Fruit* traded = queued[0];
        ASSERT_EQ(traded->Owner().Parent(), w.LayerNode(2)->Child(0));
        if (duringFlight) {
            ASSERT_TRUE(traded->IsMoving());
            w.Tap(*cover);
            ASSERT_TRUE(cover->IsMoving());
            ASSERT_TRUE(w.RunUntil([&] { return !traded->IsMoving(); }, 3));
            EXPECT_TRUE(traded->IsEnable());
        } else {
            ASSERT_TRUE(w.RunUntil([&] { return !traded->IsMoving(); }, 3));
            EXPECT_FALSE(traded->IsEnable());
            w.Tap(*traded);
            EXPECT_FALSE(traded->IsMoving());  // covered: the tap does nothing
            w.Tap(*cover);
            EXPECT_TRUE(traded->IsEnable());
        }
    }
}

// A revive that trades two dish fruits into stacked places. Layer 1: four fruits that fill the
// dishes and C; layer 2: B under C; layer 3: A under B, X under both C and B, and one apart. The
// orders want kinds 1, 7 and 1, so A (kind 1) is traded first and B (kind 7) second: dish fruit
// q0 flies into A, and q1, slowed down, into B above it. C covers B but not A.
struct StackedTrade {
    BoardWorld w{BoardShape{{{{-1.8f, -3}, {-0.6f, -3}, {0.6f, -3}, {1.8f, -3}, {-1, 0}},
                             {{-0.5f, 0}},
                             {{0, 0}, {-0.75f, -0.45f}, {2.5f, -5}}}},
                 {{3, 1}}};
    Fruit* c = nullptr;
    Fruit* x = nullptr;
    Fruit* q0 = nullptr;
    Fruit* q1 = nullptr;
    engine::Object* placeA = nullptr;
    engine::Object* placeB = nullptr;
    std::set<std::tuple<const engine::Object*, bool, int>> placesBefore;

    StackedTrade() {
        EXPECT_TRUE(w.Load(1));
        w.SetOrderKind(1, 7);
        std::vector<Fruit*> dish;
        for (int i = 0; i < 4; ++i) {
            dish.push_back(w.FruitAt(1, i));
            BoardWorld::SetKind(*dish.back(), 2 + i);
        }
        c = w.FruitAt(1, 4);
        BoardWorld::SetKind(*c, 6);
        BoardWorld::SetKind(*w.FruitAt(2, 0), 7);  // B
        BoardWorld::SetKind(*w.FruitAt(3, 0), 1);  // A
        x = w.FruitAt(3, 1);
        BoardWorld::SetKind(*x, 8);
        BoardWorld::SetKind(*w.FruitAt(3, 2), 8);
        placeA = w.LayerNode(3)->Child(0);
        placeB = w.LayerNode(2)->Child(0);
        for (Fruit* f : dish) w.Tap(*f);
        EXPECT_TRUE(w.RunUntil([&] { return !w.results.empty(); }, 3));
        EXPECT_EQ(w.results, std::vector<bool>{false});
        placesBefore = Places();
        q0 = dish[0];
        q1 = dish[1];
        q1->movementSpeed = 2;  // lands well after q0
        EXPECT_TRUE(w.board->Revive([](bool) {}));
        EXPECT_EQ(q0->Owner().Parent(), placeA);
        EXPECT_EQ(q1->Owner().Parent(), placeB);
    }
    // Each occupied place: (slot node, uncovered, layer), the layer taken from the place's node.
    [[nodiscard]] std::set<std::tuple<const engine::Object*, bool, int>> Places() const {
        std::set<std::tuple<const engine::Object*, bool, int>> out;
        for (auto& f : w.board->Fruits()) out.insert({f->Owner().Parent(), f->IsEnable(), f->Layer()});
        return out;
    }
    bool RunUntilLanded(Fruit* f) {
        return w.RunUntil([f] { return !f->IsMoving(); }, 3);
    }
    // With C gone and q1 landed on B's place, only q1 is uncovered; tapped away, it uncovers both
    // what lies under it, q0 on A's place and X.
    void ExpectQ1UncoversTheRest() {
        EXPECT_TRUE(q1->IsEnable());
        EXPECT_FALSE(q0->IsEnable());
        EXPECT_FALSE(x->IsEnable());
        w.Tap(*q1);
        EXPECT_TRUE(q0->IsEnable());
        EXPECT_TRUE(x->IsEnable());
    }
};

TEST(Revive, AFruitTradedUnderAPlaceStillBeingFilledStaysCoveredUntilTheRuleUncoversIt) {
    StackedTrade t;
    BoardWorld& w = t.w;
    // Each keeps its own layer while it flies.
    EXPECT_EQ(t.q0->Layer(), 1);
    EXPECT_EQ(t.q1->Layer(), 1);
    ASSERT_TRUE(t.RunUntilLanded(t.q0));
    ASSERT_TRUE(t.q1->IsMoving());
    EXPECT_EQ(t.q0->Layer(), 3);
    EXPECT_FALSE(t.q0->IsEnable()) << "q1 is on its way to the place above";
    w.Tap(*t.q0);
    EXPECT_FALSE(t.q0->IsMoving());  // covered: the tap does nothing

    ASSERT_TRUE(t.RunUntilLanded(t.q1));
    EXPECT_EQ(t.q1->Layer(), 2);
    EXPECT_FALSE(t.q1->IsEnable());  // C lies on it
    EXPECT_FALSE(t.q0->IsEnable());
    EXPECT_EQ(t.Places(), t.placesBefore);

    // From here the uncovering rule takes over, layer by layer.
    w.Tap(*t.c);
    t.ExpectQ1UncoversTheRest();
}

TEST(Revive, ACoverTappedAwayDuringTheFlightsUncoversOnlyWhatNothingElseCoversOrIsFlyingOnto) {
    StackedTrade t;
    BoardWorld& w = t.w;
    w.Tap(*t.c);  // C leaves while both fly; X lies under C and under B's place
    ASSERT_TRUE(t.c->IsMoving());
    EXPECT_FALSE(t.x->IsEnable()) << "q1 is on its way to B, above X";
    ASSERT_TRUE(t.RunUntilLanded(t.q0));
    ASSERT_TRUE(t.q1->IsMoving());
    EXPECT_FALSE(t.q0->IsEnable());
    ASSERT_TRUE(t.RunUntilLanded(t.q1));
    // B's last cover left during q1's flight: q1 lands uncovered, over A and X.
    t.ExpectQ1UncoversTheRest();
}

TEST(Revive, AFruitFlyingAboveThatTheMagnetTakesUncoversWhatOnlyItWouldHaveCovered) {
    StackedTrade t;
    BoardWorld& w = t.w;
    ASSERT_TRUE(t.RunUntilLanded(t.q0));
    ASSERT_TRUE(t.q1->IsMoving());
    ASSERT_FALSE(t.q0->IsEnable());
    w.SetOrderKind(2, t.q1->IdOrder());
    ASSERT_EQ(w.board->Magnet(), 1);
    EXPECT_TRUE(t.q1->IsMoving());
    EXPECT_TRUE(t.q0->IsEnable());  // nothing lies or lands above A any more
    EXPECT_FALSE(t.x->IsEnable());  // C still lies on X
    w.Run(2);                       // B's place stays empty, and its old flight lands nowhere
    EXPECT_TRUE(std::none_of(w.board->Fruits().begin(), w.board->Fruits().end(),
                             [&](auto& f) { return f.Get() == t.q1 || f->Owner().Parent() == t.placeB; }));
    EXPECT_TRUE(t.q0->IsEnable());
}

TEST(Revive, AShuffleDuringTheFlightsKeepsThePlacesTheyFlyTo) {
    StackedTrade t;
    BoardWorld& w = t.w;
    ASSERT_TRUE(t.q0->IsMoving());
    ASSERT_TRUE(w.board->Shuffle());
    ASSERT_TRUE(w.RunUntil([&] { return !w.board->ShuffleRunning(); }, 5));
    EXPECT_EQ(t.Places(), t.placesBefore);
}

TEST(Revive, ADishFruitStillFlyingToItsDishLeavesNoTrailBehind) {
    BoardWorld w{BoardShape{{Grid(4, 1, 1.2f, {0, -1}), Grid(5, 1, 1.2f, {0, -4.5f})}}, {{3, 1}}};
    ASSERT_TRUE(w.Load(1));
    std::vector<Fruit*> queued;
    for (int i = 0; i < 4; ++i) {
        queued.push_back(w.FruitAt(1, i));
        BoardWorld::SetKind(*queued.back(), 2 + i);
        w.Tap(*queued.back());  // one a frame: the first lands while others still fly
    }
    ASSERT_TRUE(w.RunUntil([&] { return !w.results.empty(); }, 3));
    ASSERT_TRUE(std::any_of(queued.begin(), queued.end(), [](Fruit* f) { return f->IsMoving(); }));
    ASSERT_TRUE(w.board->Revive([](bool) {}));
    w.Run(3);
    const Pool* trails = ObjectPool::Get(w.board->trailParticle.Get(), ObjectPool::PARTICLES_GROUP);
    ASSERT_NE(trails, nullptr);
    EXPECT_EQ(trails->ActiveCount(), 0u);
}

}  // namespace
}  // namespace fruitcup::test
