// The order line on its own: begin orders, completion and the next order's arrival, the progress
// it reports, the extra cup point, and the one report of the last order's way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board/OrderLine.h"
#include "tests/game/board/BoardFixture.h"

namespace fruitcup::test {
namespace {

struct Line {
    PartsWorld w;
    OrderLine line;
    std::vector<ObjectPoint*> points;
    ObjectPoint* extra = nullptr;
    std::vector<Order*> arrived;
    std::vector<float> progress;
    int lastOut = 0;

    Line() {
        for (int i = 0; i < 2; ++i)
            points.push_back(
                w.Node("Point " + std::to_string(i), {-1.0f + 2.0f * static_cast<float>(i), 3.75f})
                    ->AddComponent<ObjectPoint>());
        extra = w.Node("Extra", {2.4f, 3.75f})->AddComponent<ObjectPoint>();
        line.SetPoints(points, extra, w.Node("In", {5, 3.75f}), w.Node("Out", {-5, 3.75f}));
        line.SetHandlers([this](Order& o) { arrived.push_back(&o); }, [this] { ++lastOut; },
                         [this](float p) { progress.push_back(p); });
        line.SetOrderTemplate(PartsWorld::Template("Order_1"));
    }
    // Sends and lands three fruits in `order`, then runs until it has completed.
    void Complete(Order& order) {
        for (int i = 0; i < Order::PIECES; ++i) order.AddFruit();
        for (int i = 0; i < Order::PIECES; ++i) order.Fill();
        const std::size_t before = progress.size();
        for (int i = 0; i < 600 && progress.size() == before; ++i) w.world.Frames(1);
        ASSERT_GT(progress.size(), before) << "the order never completed";
    }
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            w.world.Frames(1);
        }
        return done();
    }
};

TEST(OrderLine, ACompletedOrderMakesWayForTheNextWhichArrivesReadyAndTheLastIsReportedOnceOut) {
    Line l;
    l.line.CreateRandomOrders({3, 3});
    l.line.CreateBeginOrder();
    l.line.OnOrderFilled(nullptr);
    ASSERT_EQ(l.line.Orders().size(), 2u);
    EXPECT_EQ(l.line.OrderLeft(), 1);
    EXPECT_EQ(l.progress, std::vector<float>{1.0f});
    for (std::size_t i = 0; i < 2; ++i) {
        Order* o = l.line.Orders()[i].Get();
        EXPECT_EQ(o->Point(), l.points[i]);
        EXPECT_TRUE(o->ReadyForFill());
        EXPECT_EQ(l.line.GetOrderReadyForFill(o->Id()), o);  // three orders of three kinds: all differ
    }
    EXPECT_EQ(l.line.MissingPieces(), 6);

    Order* first = l.line.Orders()[0].Get();
    const int pendingKind = l.line.PendingOrders()[0];
    l.Complete(*first);
    // The first slides out; the pending one takes its point at once and slides in.
    ASSERT_EQ(l.line.Orders().size(), 2u);
    Order* next = l.line.Orders()[1].Get();
    EXPECT_EQ(next->Id(), pendingKind);
    EXPECT_EQ(l.points[0]->GetObject<Order>(), next);
    EXPECT_FALSE(next->ReadyForFill());
    EXPECT_FLOAT_EQ(l.progress.back(), 2.0f / 3.0f);
    ASSERT_TRUE(l.RunUntil([&] { return !l.arrived.empty(); }));
    EXPECT_EQ(l.arrived, std::vector<Order*>{next});
    EXPECT_TRUE(next->ReadyForFill());
    EXPECT_EQ(next->GetTransform().Position(), l.points[0]->position());

    l.Complete(*l.line.Orders()[0]);
    l.Complete(*l.line.Orders()[0]);
    EXPECT_TRUE(l.line.Orders().empty());
    EXPECT_FLOAT_EQ(l.progress.back(), 0.0f);
    EXPECT_EQ(l.lastOut, 0);  // not before the last order is out
    ASSERT_TRUE(l.RunUntil([&] { return l.lastOut > 0; }));
    l.w.world.Frames(60);
    EXPECT_EQ(l.lastOut, 1);
    EXPECT_EQ(l.arrived.size(), 1u);
}

TEST(OrderLine, TheExtraCupPointBringsThePendingOrderOnceAndLeavesWithTheClear) {
    Line l;
    EXPECT_FALSE(l.line.AddExtraOrderPoint());  // no level yet
    l.line.CreateRandomOrders({3, 1});
    l.line.CreateBeginOrder();
    ASSERT_TRUE(l.line.AddExtraOrderPoint());
    EXPECT_FALSE(l.line.AddExtraOrderPoint());
    EXPECT_EQ(l.line.OrderPoints().size(), 3u);
    EXPECT_EQ(l.line.BaseOrderPointCount(), 2u);
    EXPECT_EQ(l.line.OrderLeft(), 0);
    ASSERT_TRUE(l.RunUntil([&] { return !l.arrived.empty(); }));
    EXPECT_EQ(l.arrived[0]->GetTransform().Position(), l.line.GetExtraOrderPosition());
    l.line.Clear();
    EXPECT_EQ(l.line.OrderPoints(), l.points);
    EXPECT_TRUE(l.line.Orders().empty());
    EXPECT_FALSE(l.line.HasLevel());
}

}  // namespace
}  // namespace fruitcup::test
