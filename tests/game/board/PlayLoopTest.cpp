// The play loop on small boards made for each rule: who gets a tapped fruit, the uncovering
// rule, queued fruits pulled into arriving orders, the loss, the progress and the win.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/ObjectPool.h"
#include "tests/game/board/BoardFixture.h"

namespace fruitcup::test {
namespace {

using engine::Vec2;

BoardShape OnePoint(std::vector<std::vector<Vec2>> layers) {
    BoardShape s{std::move(layers)};
    s.orderPoints = {{-0.8f, 3.75f}};
    return s;
}

// Fruits of `kind` still on the board, in creation order.
std::vector<Fruit*> OfKind(const LevelManager& b, int kind) {
    std::vector<Fruit*> out;
    for (auto& f : b.Fruits())
        if (f->IdOrder() == kind) out.push_back(f.Get());
    return out;
}

TEST(Uncovering, TwoOverlappingLayerTwoFruitsUnderOneLayerOneFruitBothUncover) {
    // Layer 2: two fruits touching each other, both under the layer-1 fruit; a third far away.
    BoardWorld w{OnePoint({{{0, -2}}, {{-0.3f, -2}, {0.3f, -2}}, {{2.5f, -4}, {-2.5f, -4}, {0, -5}}}),
                 {{2, 1}}};
    ASSERT_TRUE(w.Load(1));
    Fruit* top = w.FruitAt(1, 0);
    Fruit* left = w.FruitAt(2, 0);
    Fruit* right = w.FruitAt(2, 1);
    Fruit* far = w.FruitAt(3, 0);
    ASSERT_TRUE(top && left && right && far);
    EXPECT_FALSE(left->IsEnable());
    EXPECT_FALSE(right->IsEnable());
    w.Tap(*top);
    EXPECT_TRUE(top->IsMoving());
    EXPECT_TRUE(left->IsEnable());  // its neighbour on the same layer does not cover it
    EXPECT_TRUE(right->IsEnable());
    EXPECT_FALSE(far->IsEnable());  // overlaps nothing: stays covered
}

TEST(Uncovering, ALayerTwoFruitUnderTwoLayerOneFruitsWaitsForBoth) {
    BoardWorld w{OnePoint({{{-0.4f, -2}, {0.4f, -2}}, {{0, -2}}, {{2.5f, -4}, {-2.5f, -4}, {0, -5}}}),
                 {{2, 1}}};
    ASSERT_TRUE(w.Load(1));
    Fruit* a = w.FruitAt(1, 0);
    Fruit* b = w.FruitAt(1, 1);
    Fruit* under = w.FruitAt(2, 0);
    ASSERT_TRUE(a && b && under);
    w.Tap(*a);
    EXPECT_TRUE(a->IsMoving());
    EXPECT_FALSE(under->IsEnable());
    w.Tap(*under);  // still covered: the tap does nothing
    EXPECT_FALSE(under->IsMoving());
    w.Tap(*b);
    EXPECT_TRUE(under->IsEnable());
}

TEST(Taps, GoToTheFirstReadyOrderOfTheKindThenTheNext) {
    // Three orders all of kind 1, nine fruits far apart.
    BoardWorld w{BoardShape{{Grid(5, 2, 1.2f, {0, -2})}}, {{3, 1}}};
    ASSERT_TRUE(w.Load(1));
    Order* first = w.OrderAt(0);
    Order* second = w.OrderAt(1);
    const int sent[][2] = {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}};
    for (const auto& expect : sent) {
        w.Tap(*w.board->Fruits()[0]);
        EXPECT_EQ(first->TotalPieces(), expect[0]);
        EXPECT_EQ(second->TotalPieces(), expect[1]);
    }
    for (ObjectPoint* p : w.board->Queue()) EXPECT_TRUE(p->IsEmpty());
}

TEST(Taps, AFruitNoReadyOrderWantsGoesToTheFirstFreeDish) {
    BoardWorld w{BoardShape{{Grid(5, 2, 1.2f, {0, -2})}}, {{3, 1}}};
    ASSERT_TRUE(w.Load(1));
    w.Run(1);
    (void)w.TakeSounds();
    Fruit* f = w.board->Fruits()[0].Get();
    BoardWorld::SetKind(*f, 2);
    w.Tap(*f);
    EXPECT_EQ(w.QueueFruits()[0], f);  // taken before it lands
    EXPECT_EQ(f->Owner().Parent(), &w.board->Queue()[0]->Owner());
    EXPECT_EQ(w.TakeSounds(), std::vector<std::string>{"Pickup"});
    ASSERT_TRUE(w.RunUntil([&] { return !f->IsMoving(); }, 3));
    EXPECT_EQ(f->GetTransform().Position(), w.board->Queue()[0]->position());
    EXPECT_FALSE(f->AttachCollider()->IsSwitchedOn());
    w.Tap(*f);  // a queued fruit is never tapped again
    EXPECT_EQ(w.QueueFruits()[0], f);
    EXPECT_FALSE(f->IsMoving());
}

TEST(Taps, ATapThatNothingTakesDoesNothingAndPlaysNoSound) {
    BoardWorld w{BoardShape{{Grid(5, 2, 1.2f, {0, -2})}}, {{3, 1}}};
    ASSERT_TRUE(w.Load(1));
    // The queue is full of kind 2 and the tapped fruit is kind 3.
    for (int i = 0; i < 4; ++i) {
        Fruit* f = w.board->Fruits()[0].Get();
        BoardWorld::SetKind(*f, 2);
        w.board->MoveFruitToQueue(*f, *w.board->Queue()[static_cast<std::size_t>(i)], 0);
    }
    w.Run(1);
    (void)w.TakeSounds();
    Fruit* f = w.board->Fruits()[0].Get();
    BoardWorld::SetKind(*f, 3);
    const std::size_t left = w.board->Fruits().size();
    w.Tap(*f);
    EXPECT_FALSE(f->IsMoving());
    EXPECT_EQ(w.board->Fruits().size(), left);
    EXPECT_TRUE(w.TakeSounds().empty());
    w.TapWorld({3.2f, -5.5f});  // empty board
    EXPECT_EQ(w.board->Fruits().size(), left);
}

TEST(Taps, PointerOverTheUiIsIgnored) {
    BoardWorld w{BoardShape{{Grid(5, 2, 1.2f, {0, -2})}}, {{3, 1}}};
    ASSERT_TRUE(w.Load(1));
    struct Everywhere : engine::UiHitSource {
        engine::Object* hit;
        void Raycast(engine::Vec2, std::vector<engine::Object*>& hits) override { hits.push_back(hit); }
    } ui;
    ui.hit = w.world.scene().CreateObject("Panel");
    auto* events = engine::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    events->AddSource(&ui);
    Fruit* f = w.board->Fruits()[0].Get();
    w.Tap(*f);
    EXPECT_FALSE(f->IsMoving());
    events->RemoveSource(&ui);
    w.Tap(*f);
    EXPECT_TRUE(f->IsMoving());
}

// One order point, two orders: the one on the point and the one that slides in after it.
class ArrivingOrder : public ::testing::Test {
  protected:
    BoardWorld w{OnePoint({Grid(6, 1, 1.0f, {0, -2})}), {{2, 2}}};
    int first = 0, next = 0;
    Order* incoming = nullptr;

    void SetUp() override {
        ASSERT_TRUE(w.Load(1));
        first = w.OrderAt(0)->Id();
        ASSERT_EQ(w.board->PendingOrders().size(), 1u);
        next = w.board->PendingOrders()[0];
        if (first == next) GTEST_SKIP() << "both orders of one kind";
    }
    // Serves the order on the point; returns once the next one has started to slide in.
    void ServeFirst() {
        for (Fruit* f : OfKind(*w.board, first)) w.Tap(*f);
        ASSERT_TRUE(w.RunUntil([&] { return w.board->OrderLeft() == 0; }, 5));
        incoming = w.board->Orders().back().Get();
        ASSERT_TRUE(incoming->IsMoving());
    }
};

TEST_F(ArrivingOrder, AFruitOfTheSlidingOrdersKindWaitsInTheQueueAndLeaves03sAfterItArrives) {
    ServeFirst();
    Fruit* f = OfKind(*w.board, next)[0];
    w.Tap(*f);
    EXPECT_EQ(w.QueueFruits()[0], f);  // the sliding order is not ready
    ASSERT_TRUE(w.RunUntil([&] { return !incoming->IsMoving(); }, 5));
    const double arrived = w.world.time().time;
    EXPECT_TRUE(w.board->Queue()[0]->IsEmpty());  // freed at once
    EXPECT_EQ(incoming->TotalPieces(), 1);
    EXPECT_EQ(incoming->bubble->CurrentState(), "FadeIn");
    const engine::Vec3 waiting = f->GetTransform().Position();
    ASSERT_TRUE(w.RunUntil([&] { return f->GetTransform().Position() != waiting; }, 2));
    EXPECT_NEAR(w.world.time().time - arrived, 0.3 + 1.0 / 60, 1.5 / 60);
    ASSERT_TRUE(w.RunUntil([&] { return incoming->FilledPieces() == 1; }, 3));
    EXPECT_FALSE(f->Owner().ActiveSelf());  // back in its pool
}

TEST_F(ArrivingOrder, AFruitStillFlyingToTheQueueGoesStraightOnToTheArrivingOrder) {
    ServeFirst();
    Fruit* f = OfKind(*w.board, next)[0];
    f->movementSpeed = 0.5f;  // a slow fruit: still on its way when the order arrives
    w.Tap(*f);
    ASSERT_TRUE(f->IsMoving());
    ASSERT_TRUE(w.RunUntil([&] { return !incoming->IsMoving(); }, 5));
    EXPECT_TRUE(f->IsMoving());
    EXPECT_TRUE(w.board->Queue()[0]->IsEmpty());
    EXPECT_EQ(incoming->TotalPieces(), 1);
    // No delay: it turns towards the order in the next frame already.
    const engine::Vec3 before = f->GetTransform().Position();
    const float toOrder = engine::Vec3::Distance(before, incoming->FillPosition());
    w.Frames(1);
    EXPECT_LT(engine::Vec3::Distance(f->GetTransform().Position(), incoming->FillPosition()), toOrder);
    ASSERT_TRUE(w.RunUntil([&] { return incoming->FilledPieces() == 1; }, 30));
    EXPECT_FALSE(f->Owner().ActiveSelf());
}

TEST_F(ArrivingOrder, QueuedFruitsArePulledInQueueOrderThreeAtMost03sApart) {
    ServeFirst();
    // The three fruits of the next kind wait in the queue while it slides in.
    auto wanted = OfKind(*w.board, next);
    ASSERT_EQ(wanted.size(), 3u);
    for (Fruit* f : wanted) w.Tap(*f);
    ASSERT_TRUE(w.RunUntil(
        [&] { return std::none_of(wanted.begin(), wanted.end(), [](Fruit* f) { return f->IsMoving(); }); },
        3));
    ASSERT_TRUE(w.RunUntil([&] { return !incoming->IsMoving(); }, 5));
    const double arrived = w.world.time().time;
    std::vector<double> left(3, -1);
    std::vector<engine::Vec3> at;
    for (Fruit* f : wanted) at.push_back(f->GetTransform().Position());
    w.RunUntil(
        [&] {
            for (std::size_t i = 0; i < 3; ++i)
                if (left[i] < 0 && wanted[i]->GetTransform().Position() != at[i])
                    left[i] = w.world.time().time - arrived;
            return std::all_of(left.begin(), left.end(), [](double t) { return t >= 0; });
        },
        3);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(left[i], 0.3 * static_cast<double>(i + 1) + 1.0 / 60, 1.5 / 60) << i;
    EXPECT_EQ(incoming->TotalPieces(), 3);
}

// Four base dishes, three orders of kind 1; the tapped fruits are of other kinds.
TEST(Loss, TheFourthQueuedFruitEndsTheLevelWhenItLands) {
    // Layer 1: four fruits to tap; layer 2: five covered fruits that overlap nothing.
    BoardWorld w{BoardShape{{Grid(4, 1, 1.2f, {0, -1}), Grid(5, 1, 1.2f, {0, -4.5f})}}, {{3, 1}}};
    ASSERT_TRUE(w.Load(1));
    std::vector<Fruit*> top;
    for (int i = 0; i < 4; ++i) {
        top.push_back(w.FruitAt(1, i));
        BoardWorld::SetKind(*top.back(), 2 + i);
    }
    for (int i = 0; i < 3; ++i) {
        w.Tap(*top[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(w.RunUntil([&] { return !top[static_cast<std::size_t>(i)]->IsMoving(); }, 3));
    }
    EXPECT_TRUE(w.results.empty());
    w.Tap(*top[3]);
    EXPECT_TRUE(w.results.empty());  // not at the tap
    ASSERT_TRUE(w.RunUntil([&] { return !top[3]->IsMoving(); }, 3));
    EXPECT_EQ(w.results, std::vector<bool>{false});
    EXPECT_EQ(w.board->LastResult(), false);
    // Reported once; the board keeps its pieces.
    w.Run(2);
    EXPECT_EQ(w.results.size(), 1u);
    EXPECT_EQ(w.board->Fruits().size(), 5u);
    EXPECT_EQ(w.board->Orders().size(), 3u);
}

TEST(Loss, NoneWhileAnUncoveredFruitOrAQueuedFruitFitsAnOrder) {
    BoardWorld w{BoardShape{{Grid(5, 1, 1.2f, {0, -1}), Grid(4, 1, 1.2f, {0, -4.5f})}}, {{3, 1}}};
    ASSERT_TRUE(w.Load(1));
    for (int i = 0; i < 4; ++i) BoardWorld::SetKind(*w.FruitAt(1, i), 2 + i);
    // The fifth uncovered fruit is of kind 1, which every order wants.
    for (int i = 0; i < 4; ++i) w.Tap(*w.FruitAt(1, i));
    w.Run(2);
    EXPECT_TRUE(w.results.empty());
}

TEST(Loss, NoneWhileAnOrderSlidesThenDeclaredWhenItArrives) {
    // Four orders of kind 1 on three points. Layer 1: three fruits of kind 1 and four others;
    // layer 2: five covered fruits.
    BoardWorld w{BoardShape{{Grid(7, 1, 0.95f, {0, -1}), Grid(5, 1, 1.2f, {0, -4.5f})}}, {{4, 1}}};
    ASSERT_TRUE(w.Load(1));
    for (int i = 3; i < 7; ++i) BoardWorld::SetKind(*w.FruitAt(1, i), i - 1);
    Order* served = w.OrderAt(0);
    std::vector<Fruit*> wanted{w.FruitAt(1, 0), w.FruitAt(1, 1), w.FruitAt(1, 2)};
    for (Fruit* f : wanted) w.Tap(*f);
    EXPECT_EQ(served->TotalPieces(), 3);
    ASSERT_TRUE(w.RunUntil([&] { return w.board->OrderLeft() == 0; }, 5));
    Order* incoming = w.board->Orders().back().Get();
    ASSERT_NE(incoming, served);
    ASSERT_TRUE(incoming->IsMoving());
    std::vector<Fruit*> others;
    for (int i = 3; i < 7; ++i) others.push_back(w.FruitAt(1, i));
    for (Fruit* f : others) w.Tap(*f);
    ASSERT_TRUE(w.RunUntil(
        [&] { return std::none_of(others.begin(), others.end(), [](Fruit* f) { return f->IsMoving(); }); },
        3));
    EXPECT_TRUE(incoming->IsMoving()) << "the slide should outlast the flights";
    EXPECT_TRUE(w.results.empty());
    ASSERT_TRUE(w.RunUntil([&] { return !incoming->IsMoving(); }, 5));
    EXPECT_EQ(w.results, std::vector<bool>{false});
}

TEST(Progress, StartsAtOneAndFallsByOneOrderInTen) {
    BoardWorld w{BoardShape{{Grid(6, 5, 0.9f, {0, -2})}}, {{10, 1}}};
    std::vector<float> seen;
    auto sub = w.board->onProgressChanged.Subscribe([&](float p) { seen.push_back(p); });
    ASSERT_TRUE(w.Load(1));
    EXPECT_FLOAT_EQ(w.board->LastProgress(), 1.0f);
    for (int i = 0; i < 3; ++i) w.Tap(*w.board->Fruits()[0]);
    ASSERT_TRUE(w.RunUntil([&] { return w.board->OrderLeft() == 6; }, 5));
    EXPECT_FLOAT_EQ(w.board->LastProgress(), 0.9f);
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 0.9f}));
    sub.Unsubscribe();
}

TEST(Win, IsReportedOnlyAfterTheLastOrderHasSlidOut) {
    BoardWorld w{BoardShape{{Grid(5, 2, 1.2f, {0, -2})}}, {{3, 1}}};
    ASSERT_TRUE(w.Load(1));
    std::vector<Order*> orders;
    for (auto& o : w.board->Orders()) orders.push_back(o.Get());
    while (!w.board->Fruits().empty()) w.Tap(*w.board->Fruits()[0]);
    // The last order to leave the screen, and when it left.
    Order* last = nullptr;
    ASSERT_TRUE(w.RunUntil(
        [&] {
            if (w.board->Orders().size() == 1) last = w.board->Orders()[0].Get();
            return w.board->Orders().empty();
        },
        10));
    ASSERT_NE(last, nullptr);
    const double left = w.world.time().time;
    EXPECT_TRUE(w.results.empty());  // it is on its way out
    EXPECT_TRUE(last->IsMoving());
    EXPECT_FLOAT_EQ(w.board->LastProgress(), 0.0f);
    ASSERT_TRUE(w.RunUntil([&] { return !w.results.empty(); }, 5));
    EXPECT_EQ(w.results, std::vector<bool>{true});
    const engine::Vec3 out = w.board->orderOutPoint->GetTransform().Position();
    EXPECT_EQ(last->GetTransform().Position(), out);
    const double slide = engine::Vec3::Distance(last->Point()->position(), out) / last->movementSpeed;
    EXPECT_GE(w.world.time().time - left, slide - 1.0 / 60);
    for (Order* o : orders) EXPECT_FALSE(o->Owner().ActiveSelf());
    EXPECT_TRUE(w.board->IsGameEnded());
    w.Run(2);
    EXPECT_EQ(w.results.size(), 1u);
}

TEST(Win, OnceTheBoardIsEmptyTapsAndTheTimerStopButQueuedFruitsStillGoToTheirOrders) {
    // Four orders of kind 1 on three points: the last three fruits wait in the queue.
    BoardWorld w{BoardShape{{Grid(6, 2, 1.0f, {0, -2})}}, {{4, 1}}};
    ASSERT_TRUE(w.Load(1));
    while (!w.board->Fruits().empty()) w.Tap(*w.board->Fruits()[0]);
    EXPECT_EQ(std::count_if(w.board->Queue().begin(), w.board->Queue().end(),
                            [](ObjectPoint* p) { return !p->IsEmpty(); }),
              3);
    EXPECT_TRUE(w.board->IsGameEnded());
    const float timer = w.board->TimePlay();
    EXPECT_GT(timer, 0.0f);
    w.Run(1);
    EXPECT_EQ(w.board->TimePlay(), timer);
    ASSERT_TRUE(w.RunUntil([&] { return !w.results.empty(); }, 15));
    EXPECT_EQ(w.results, std::vector<bool>{true});
    EXPECT_EQ(w.board->TimePlay(), timer);
    for (ObjectPoint* p : w.board->Queue()) EXPECT_TRUE(p->IsEmpty());
}

}  // namespace
}  // namespace fruitcup::test
