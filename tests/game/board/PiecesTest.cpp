// The board's pieces on their own: the fruit's arc and flight, the order's counting, fill,
// completion and slide, the slot, the camera fit and the UI event system.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/data/Template.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/EventSystem.h"
#include "game/board/BoardLayout.h"
#include "game/board/Fruit.h"
#include "game/board/ObjectPoint.h"
#include "game/board/Order.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/GameHelper.h"
#include "tests/game/board/BoardFixture.h"

#include "tests/common/LogLines.h"

namespace fruitcup::test {
namespace {

using engine::Vec3;

// Tolerance for positions that come out of arc arithmetic. Final positions that a flight must hit
// exactly are compared with EXPECT_EQ instead.
constexpr float kEps = 1e-4f;

void ExpectNear(Vec3 a, Vec3 b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// One row of the arc table. `offset` is how far the circle's centre lies below the midpoint of
// start and end, so a positive value bends the path upwards and a negative one downwards.
struct SlerpCase {
    const char* name;
    Vec3 start, end;
    float offset, t;
    Vec3 expected;
};

TEST(FruitSlerp, PointsOnTheArc) {
    // A horizontal flight of length 4: centre 3 below the midpoint, radius √(4 + 9).
    const float bulge = std::sqrt(0.8125f) * 4 - 0.75f * 4;  // 0.1514 × d above the line
    // The last row by hand: the midpoint is the origin and offset 1 puts the centre at (0, -1).
    // Both ends are then √2 away and at a right angle, so the top of the arc is at √2 - 1, about
    // 0.414. In the vertical row the centre is (0, -1), the end distances are 1 and 5, and half
    // way gives 3, which is y = 2.
    const SlerpCase cases[] = {
        {"start at t 0", {-2, 0, 0}, {2, 0, 0}, 3, 0, {-2, 0, 0}},
        {"end at t 1", {-2, 0, 0}, {2, 0, 0}, 3, 1, {2, 0, 0}},
        {"half way bulges up with a positive offset", {-2, 0, 0}, {2, 0, 0}, 3, 0.5f, {0, bulge, 0}},
        {"half way bulges down with a negative offset", {-2, 0, 0}, {2, 0, 0}, -3, 0.5f, {0, -bulge, 0}},
        {"t below 0 is the start", {-2, 0, 0}, {2, 0, 0}, 3, -1, {-2, 0, 0}},
        {"t above 1 is the end", {-2, 0, 0}, {2, 0, 0}, 3, 2, {2, 0, 0}},
        {"straight up: centre on the line, the length changes linearly",
         {0, 0, 0},
         {0, 4, 0},
         3,
         0.5f,
         {0, 2, 0}},
        {"no distance stays put", {1, 1, 0}, {1, 1, 0}, 0, 0.5f, {1, 1, 0}},
        {"a quarter turn of an even arc", {-1, 0, 0}, {1, 0, 0}, 1, 0.5f, {0, std::sqrt(2.0f) - 1, 0}},
    };
    for (const SlerpCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(Fruit::Slerp(c.start, c.end, c.offset, c.t), c.expected);
    }
}

// With a sloping flight the two ends are not equally far from the centre, so the path is no true
// circle. Here the centre is about (-0.5, -4.04) and the distances are about 5.62 and 3.94; the
// distance must blend evenly between them while the direction turns.
TEST(FruitSlerp, KeepsTheDistanceToTheCentreLinear) {
    const Vec3 a{-3, 1, 0}, b{2, -1, 0};
    const float offset = 0.75f * Vec3::Distance(a, b);
    // Rebuilds the centre as the arc is expected to place it: straight down from the midpoint
    // whatever the slope, not perpendicular to the line of flight.
    const Vec3 c = (a + b) * 0.5f - Vec3{0, 1, 0} * offset;
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
        float expected = engine::Lerp(Vec3::Distance(a, c), Vec3::Distance(b, c), t);
        EXPECT_NEAR(Vec3::Distance(Fruit::Slerp(a, b, offset, t), c), expected, 1e-4f) << t;
    }
}

// A fruit and an order from the repository's templates, on a board with nothing loaded.
class PiecesTest : public ::testing::Test {
  protected:
    BoardWorld w{BoardShape{{Grid(3, 1, 1, {0, -2})}}};

    // Gives a fruit on layer 1 straight from the template. It is not on the board's list of
    // fruits, so a test drives it by direct calls.
    Fruit* MakeFruit(int kind = 2) {
        engine::Object* o = w.world.scene().Instantiate(*GameAssets::Current().GetObject("Fruit"));
        Fruit* f = o->GetComponent<Fruit>();
        f->Initialise(kind, 1);
        return f;
    }
    // Gives an order already attached to a fresh point. A second call in one test would overwrite
    // `point`, so a test needing two orders has to keep the first point itself.
    Order* MakeOrder(int kind = 3) {
        engine::Object* o = w.world.scene().Instantiate(*GameAssets::Current().GetObject("Order_1"));
        Order* order = o->GetComponent<Order>();
        point = w.world.scene().CreateObject("Point")->AddComponent<ObjectPoint>();
        order->Initialise(kind, *point, [this](Order& done) { completed.push_back(&done); });
        return order;
    }
    ObjectPoint* point = nullptr;
    // Filled by the completion callback, so its size tells both whether an order reported and
    // whether it did so more than once.
    std::vector<Order*> completed;
};

TEST_F(PiecesTest, FruitInitialiseSetsKindSpriteLayerAndColliderOnly) {
    Fruit* f = MakeFruit(4);
    // The fruit is first put in the covered, untouchable state, so the checks below can tell what
    // Initialise resets (the collider) from what it leaves (the covered look).
    f->Enable(false);
    f->Interactive(false);
    f->Initialise(7, 3);
    EXPECT_EQ(f->IdOrder(), 7);
    EXPECT_EQ(f->Layer(), 3);
    EXPECT_EQ(f->spriteRenderer->SpriteName(), "Fruit_7");
    EXPECT_TRUE(f->AttachCollider()->Enabled());
    EXPECT_FALSE(f->IsEnable());  // the covered look stays
    EXPECT_EQ(f->spriteRenderer->GetColor(), Fruit::DISABLED_TINT);
}

TEST_F(PiecesTest, FruitEnableTintsAndLeavesTheColliderAlone) {
    Fruit* f = MakeFruit();
    f->Enable(false);
    EXPECT_EQ(f->spriteRenderer->GetColor(), (engine::Color{0.45f, 0.45f, 0.45f, 1}));
    // Covering is a matter of look and the IsEnable flag. A covered fruit keeps a live collider,
    // so code that handles taps has to ask IsEnable as well.
    EXPECT_TRUE(f->AttachCollider()->IsSwitchedOn());
    f->Enable(true);
    EXPECT_EQ(f->spriteRenderer->GetColor(), engine::Color::White());
    EXPECT_TRUE(f->IsEnable());
}

TEST_F(PiecesTest, FlightStartsInTheFrameButMovesFromTheNext) {
    Fruit* f = MakeFruit();
    f->GetTransform().SetPosition({0, -2, 0});
    int ends = 0;
    f->MoveTo(0, {0, 3, 0}, [&] { ++ends; });
    // The moving flag and the collider change inside the MoveTo call itself, even though the
    // position waits for the next frame. That closes the gap in which a second tap could pick the
    // same fruit.
    EXPECT_TRUE(f->IsMoving());
    EXPECT_FALSE(f->AttachCollider()->IsSwitchedOn());
    ExpectNear(f->GetTransform().Position(), {0, -2, 0});
    w.Frames(1);
    EXPECT_GT(f->GetTransform().Position().y, -2.0f);
    EXPECT_EQ(ends, 0);
}

TEST_F(PiecesTest, FlightEndsExactlyAtTheTargetUprightAndFullSizeThenCallsBack) {
    Fruit* f = MakeFruit();
    engine::Transform& t = f->GetTransform();
    // Position, scale and rotation all start off their final values, and the target has its own
    // depth, so the landing has to set each of them.
    t.SetPosition({-1, -2, 0});
    t.SetLocalScale({0.5f, 0.5f, 0.5f});
    t.SetLocalRotation(engine::Quat::FromZDegrees(90));
    const Vec3 target{1.5f, 3, -0.5f};
    int ends = 0;
    double landedAt = -1;
    f->MoveTo(0, target, [&] {
        ++ends;
        landedAt = w.world.time().time;
    });
    const double start = w.world.time().time;
    ASSERT_TRUE(w.RunUntil([&] { return ends > 0; }, 5));
    EXPECT_EQ(ends, 1);
    // Compared exactly on purpose: the landing must assign the target, since interpolation alone
    // could stop a rounding error short of it.
    EXPECT_EQ(t.Position(), target);
    EXPECT_EQ(t.LocalScale(), Vec3::One());
    EXPECT_EQ(t.LocalRotation(), engine::Quat::Identity());
    EXPECT_FALSE(f->IsMoving());
    EXPECT_FALSE(f->AttachCollider()->IsSwitchedOn());  // a landed fruit stays untappable
    // The flight lasts as long as the straight line would at movementSpeed, although the arc is
    // longer. Here the distance is √(2.5² + 5² + 0.5²), about 5.61. The check allows two and a
    // half frames of slack.
    const double expected = Vec3::Distance({-1, -2, 0}, target) / f->movementSpeed;
    EXPECT_NEAR(landedAt - start, expected, 2.5 / 60);
}

TEST_F(PiecesTest, FlightIsUprightByHalfWay) {
    Fruit* f = MakeFruit();
    engine::Transform& t = f->GetTransform();
    t.SetPosition({0, -3, 0});
    t.SetLocalRotation(engine::Quat::FromZDegrees(120));
    const Vec3 target{0, 3, 0};
    const double start = w.world.time().time;
    f->MoveTo(0, target, {});
    // Until half way (by straight-line distance) the fruit is still turning.
    w.RunUntil([&] { return t.LocalRotation() == engine::Quat::Identity(); }, 5);
    // Still moving proves that the turn finished during the flight and was not just the upright
    // pose set at landing.
    EXPECT_TRUE(f->IsMoving());
    // Half of the 6 unit flight is 3. The slack is the distance covered in one frame, because the
    // rotation is sampled once a frame.
    EXPECT_NEAR(f->movementSpeed * (w.world.time().time - start), 3.0, f->movementSpeed / 60.0 + 1e-3);
}

TEST_F(PiecesTest, FlightOfNoDistanceEndsAtTheTargetAfterOneFrame) {
    Fruit* f = MakeFruit();
    engine::Transform& t = f->GetTransform();
    t.SetPosition({1, 1, 0});
    t.SetLocalScale({0.3f, 0.3f, 0.3f});
    t.SetLocalRotation(engine::Quat::FromZDegrees(45));
    int ends = 0;
    f->MoveTo(0, {1, 1, 0}, [&] { ++ends; });
    // Even with nowhere to go, the callback must not run inside MoveTo; callers can finish their
    // own bookkeeping first.
    EXPECT_EQ(ends, 0);
    w.Frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(t.Position(), (Vec3{1, 1, 0}));
    EXPECT_EQ(t.LocalScale(), Vec3::One());
    EXPECT_EQ(t.LocalRotation(), engine::Quat::Identity());
    // A share of the way worked out as travelled over total would be 0 / 0 here, and the resulting
    // NaN would spread into the transform.
    EXPECT_FALSE(std::isnan(t.Position().x));
}

TEST_F(PiecesTest, ASecondFlightStopsTheFirstWhereItIs) {
    Fruit* f = MakeFruit();
    f->GetTransform().SetPosition({0, -3, 0});
    int first = 0, second = 0;
    f->MoveTo(0, {0, 3, 0}, [&] { ++first; });
    w.Frames(5);
    const Vec3 there = f->GetTransform().Position();
    // The new flight replaces the old one at the call, before its delay has passed. Ten frames are
    // about 0.17 s of the 0.5 s delay, so the fruit must stand still, and the first callback is
    // dropped for good.
    f->MoveTo(0.5f, {2, -3, 0}, [&] { ++second; });
    w.Frames(10);  // inside the new delay: the fruit waits where it was stopped
    ExpectNear(f->GetTransform().Position(), there);
    ASSERT_TRUE(w.RunUntil([&] { return second > 0; }, 5));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(f->GetTransform().Position(), (Vec3{2, -3, 0}));
}

TEST_F(PiecesTest, ADelayedFlightStartsFromWhereTheFruitIsWhenTheDelayEnds) {
    Fruit* f = MakeFruit();
    f->GetTransform().SetPosition({0, 0, 0});
    f->MoveTo(0.3f, {0, 4, 0}, {});
    w.Run(0.1);
    f->GetTransform().SetPosition({-2, 0, 0});  // moved by someone else during the delay
    // Brings the total to 0.29 s, just short of the 0.3 s delay; the two frames that follow carry
    // it past the end.
    w.Run(0.19);
    ExpectNear(f->GetTransform().Position(), {-2, 0, 0});
    w.Frames(2);
    const Vec3 p = f->GetTransform().Position();
    // A start remembered at the MoveTo call would put the fruit near the origin, about 2 units
    // from here, and fail this limit.
    EXPECT_LT(Vec3::Distance(p, {-2, 0, 0}), 1.0f);
    EXPECT_GT(Vec3::Distance(p, {-2, 0, 0}), 0.0f);
}

TEST_F(PiecesTest, AboutHalfTheFlightsArcUpAndHalfDown) {
    // A fixed seed makes the random choice of arc side repeat from run to run.
    GameExtensions::Seed(11);
    int up = 0;
    const int flights = 400;
    Fruit* f = MakeFruit();
    for (int i = 0; i < flights; ++i) {
        f->GetTransform().SetPosition({-2, 0, 0});
        // Each call cuts off the flight before it, so one fruit serves for the whole sample. The
        // line is level at y = 0, so the sign of y tells the side of the arc.
        f->MoveTo(0, {2, 0, 0}, {});
        w.Frames(8);  // well inside the flight
        up += f->GetTransform().Position().y > 0 ? 1 : 0;
    }
    // For an even chance the spread over 400 flights is √(400 × 0.5 × 0.5) = 10, so the limits of
    // 160 and 240 lie four spreads from the mean of 200.
    EXPECT_GT(up, flights * 4 / 10);
    EXPECT_LT(up, flights * 6 / 10);
}

TEST_F(PiecesTest, PuttingTheFruitAwayStopsTheFlightWithoutItsEnd) {
    Fruit* f = MakeFruit();
    int ends = 0;
    f->MoveTo(0, {0, 3, 0}, [&] { ++ends; });
    w.Frames(2);
    f->Owner().SetActive(false);
    EXPECT_FALSE(f->IsMoving());
    // Switching the fruit back on must not resume the old flight; otherwise a reused fruit would
    // run the end action of its former use.
    f->Owner().SetActive(true);
    w.Run(2);
    EXPECT_EQ(ends, 0);
}

TEST_F(PiecesTest, PreparingAFlightChangesNothing) {
    Fruit* f = MakeFruit();
    f->GetTransform().SetPosition({1, -1, 0});
    f->PrepareFlight();
    EXPECT_FALSE(f->IsMoving());
    EXPECT_TRUE(f->AttachCollider()->IsSwitchedOn());
    // Repeated with the collider off, since preparing must not switch it back on either.
    f->Interactive(false);
    f->PrepareFlight();
    EXPECT_FALSE(f->AttachCollider()->Enabled());
    w.Run(1);
    EXPECT_EQ(f->GetTransform().Position(), (Vec3{1, -1, 0}));
    // A real flight afterwards runs as usual.
    int ends = 0;
    f->MoveTo(0, {0, 0, 0}, [&] { ++ends; });
    w.Run(1);
    EXPECT_EQ(ends, 1);
}

TEST_F(PiecesTest, TrailFollowsItsTargetAndForgetsItWhenPutAway) {
    engine::Object* trailObj = w.world.scene().Instantiate(*engine::Resources::LoadTemplate("Objects/Trail"));
    FruitTrail* trail = trailObj->GetComponent<FruitTrail>();
    ASSERT_NE(trail, nullptr);
    Fruit* f = MakeFruit();
    f->GetTransform().SetPosition({1, 2, 0});
    trail->Follow(&f->Owner());
    w.Frames(1);
    EXPECT_EQ(trailObj->GetTransform().Position(), (Vec3{1, 2, 0}));
    trailObj->SetActive(false);
    // Dropping the target matters for reuse: a trail taken out again would otherwise jump to the
    // fruit it followed before.
    EXPECT_FALSE(trail->target);
}

TEST_F(PiecesTest, OrderCountsSentFruitsUpToThree) {
    Order* o = MakeOrder();
    EXPECT_TRUE(o->ReadyForFill());
    // Four are sent to a three-piece order. The extra call is ignored, so the count stays at 3,
    // and a full count is what closes the order to further fruits.
    for (int i = 0; i < 4; ++i) o->AddFruit();
    EXPECT_EQ(o->TotalPieces(), 3);
    EXPECT_FALSE(o->ReadyForFill());
}

TEST_F(PiecesTest, OrderFillWithNothingSentChangesNothing) {
    Order* o = MakeOrder();
    w.Run(1);  // sounds are throttled by real time since the start
    (void)w.TakeSounds();
    // Fill answers a landing, and a landing needs an earlier AddFruit. With 0 sent there is
    // nothing to count, so no mark lights and no sound plays.
    o->Fill();
    EXPECT_EQ(o->FilledPieces(), 0);
    EXPECT_TRUE(w.TakeSounds().empty());
    for (auto& m : o->progressFilleds) EXPECT_FALSE(m->ActiveSelf());
}

TEST_F(PiecesTest, OrderInitialiseAttachesTintsAndShowsTheKind) {
    Order* o = MakeOrder(5);
    EXPECT_EQ(point->GetObject<Order>(), o);
    EXPECT_EQ(o->Point(), point);
    EXPECT_EQ(o->icon->SpriteName(), "Fruit_5");
    for (auto& r : o->fillRenderers) EXPECT_EQ(r->GetColor(), GameConfig::Current().GetFruit(5).color);
    // An empty order shows its fill at the low end of fillRange; x is the empty level and y the
    // full one.
    EXPECT_EQ(o->fillNode->GetTransform().LocalPosition().y, o->fillRange.x);
    EXPECT_EQ(o->bubble->CurrentState(), "Idle");
}

TEST_F(PiecesTest, OrderFillRisesToEachLandingsLevelAndCompletesAfterTheLast) {
    Order* o = MakeOrder();
    // A range of 1.5 over three pieces gives steps of 0.5, so the targets are 0.5, 1.0 and 1.5,
    // and the whole rise takes 1.5 s at one unit per second.
    o->fillRange = {0, 1.5f};
    o->OnReset();
    w.Run(1);  // sounds are throttled by real time since the start
    (void)w.TakeSounds();
    for (int i = 0; i < 3; ++i) o->AddFruit();
    const double first = w.world.time().time;
    o->Fill();
    // FillRectValue is the level being aimed at and changes at the call; the fill node itself
    // climbs there over the following frames.
    EXPECT_FLOAT_EQ(o->FillRectValue(), 0.5f);
    o->Fill();
    EXPECT_FLOAT_EQ(o->FillRectValue(), 1.0f);
    w.Frames(3);
    o->Fill();
    EXPECT_FLOAT_EQ(o->FillRectValue(), 1.5f);
    EXPECT_EQ(w.TakeSounds(), (std::vector<std::string>{"Collect_1", "Collect_2", "Collect_3"}));
    for (auto& m : o->progressFilleds) EXPECT_TRUE(m->ActiveSelf());
    // One routine follows the latest target at one unit per second; the bubble fades out only
    // once it is there.
    engine::Object* fill = o->fillNode.Get();
    ASSERT_TRUE(w.RunUntil([&] { return o->bubble->CurrentState() == "FadeOut"; }, 5));
    // Timed from the first landing: later landings raise the target without restarting the climb.
    // One frame of slack is allowed.
    EXPECT_GE(w.world.time().time - first, 1.5 - 1.0 / 60);
    EXPECT_FLOAT_EQ(fill->GetTransform().LocalPosition().y, 1.5f);
    // Completion frees the point and reports 0.4 s later, not before.
    const double fadeOut = w.world.time().time;
    w.RunUntil([&] { return !completed.empty(); }, 2);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_NEAR(w.world.time().time - fadeOut, 0.4, 1.5 / 60);
    EXPECT_TRUE(point->IsEmpty());
}

TEST_F(PiecesTest, OrderWithAFruitStillFlyingIsNotComplete) {
    Order* o = MakeOrder();
    for (int i = 0; i < 3; ++i) o->AddFruit();
    // Three are sent but two land. Completion goes by landed pieces, so three seconds pass with no
    // report and the point stays taken until the third Fill.
    o->Fill();
    o->Fill();
    w.Run(3);
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(o->bubble->CurrentState(), "Idle");
    EXPECT_FALSE(point->IsEmpty());
    o->Fill();
    w.Run(2);
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(PiecesTest, OrderSlideIsNotReadyUntilItArrives) {
    Order* o = MakeOrder();
    o->GetTransform().SetPosition({5, 3, 0});
    int arrived = 0;
    o->MoveTo({0, 3, 0}, [&] { ++arrived; });
    // No piece has been counted yet, so it is the slide alone that closes the order. It opens
    // again on arrival.
    EXPECT_FALSE(o->ReadyForFill());
    EXPECT_EQ(arrived, 0);
    ASSERT_TRUE(w.RunUntil([&] { return arrived > 0; }, 5));
    EXPECT_EQ(o->GetTransform().Position(), (Vec3{0, 3, 0}));
    EXPECT_TRUE(o->ReadyForFill());
}

TEST_F(PiecesTest, OrderTakenAgainAfterBeingPutAwayMidwayIsReadyAndCompletes) {
    Order* o = MakeOrder();
    o->GetTransform().SetPosition({5, 3, 0});
    o->MoveTo({0, 3, 0}, {});
    o->AddFruit();
    o->Fill();
    w.Frames(3);
    o->Owner().SetActive(false);  // put away in the middle of the slide and the fill
    o->Owner().SetActive(true);
    // Initialise has to clear what the interrupted use left behind: the slide, the sent count and
    // the landed count. A leftover piece would make the next three fruits miscount.
    o->Initialise(2, *point, [this](Order& done) { completed.push_back(&done); });
    EXPECT_TRUE(o->ReadyForFill());
    EXPECT_EQ(o->TotalPieces(), 0);
    for (int i = 0; i < 3; ++i) {
        o->AddFruit();
        o->Fill();
    }
    w.Run(3);
    // Exactly one report also shows that the fill cut off earlier did not carry on beside the new
    // one.
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(PiecesTest, ObjectPointHoldsOnePieceAndAnswersNoneForAnotherType) {
    Fruit* f = MakeFruit();
    ObjectPoint* p = w.world.scene().CreateObject("Slot")->AddComponent<ObjectPoint>();
    EXPECT_TRUE(p->IsEmpty());
    p->Attach(*f);
    EXPECT_EQ(p->GetObject<Fruit>(), f);
    {
        LogLines quiet;
        EXPECT_EQ(p->GetObject<Order>(), nullptr);
    }
    Fruit* g = MakeFruit();
    // Attaching to an occupied point replaces the piece; no Detach is needed first.
    p->Attach(*g);
    EXPECT_EQ(p->GetObject<Fruit>(), g);
    p->Detach();
    EXPECT_TRUE(p->IsEmpty());
    p->Attach(*g);
    // The point is not told about the destruction. It must notice by itself that its piece is
    // gone, once the frame has passed.
    w.world.scene().Destroy(&g->Owner());
    w.Frames(1);
    EXPECT_TRUE(p->IsEmpty());  // a destroyed piece reads as none
}

struct FitCase {
    float aspect;
    float size;
};

// The size is 3.43125 / aspect with a floor of 6.1. Aspect 0.5 gives 6.8625; 0.5625 lands exactly
// on the floor; 0.75 would give 4.575 and is raised to it. Aspect 0 must give the floor instead of
// dividing by zero.
TEST(CameraStretch, FitsTheWidthWithAFloorOnTheHeight) {
    const FitCase cases[] = {{0.5f, 6.8625f}, {0.75f, 6.1f}, {0.5625f, 6.1f}, {0.4f, 8.578125f}, {0, 6.1f}};
    for (const FitCase& c : cases)
        EXPECT_NEAR(CameraStretch::FitSize(CameraStretch::DEFAULT_FIXED_WIDTH, c.aspect), c.size, 1e-5f)
            << c.aspect;
}

TEST(CameraStretch, SetsTheMainCameraWhenCreated) {
    TestWorld world;
    world.backend.SetScreen(500, 1000);
    engine::Object* cam = world.scene().CreateObject("Main Camera");
    // Kept inactive while the parts are added, so that activation finds the camera and the stretch
    // both in place. The 500 by 1000 screen is aspect 0.5, hence 6.8625.
    cam->SetActive(false);
    auto* camera = cam->AddComponent<engine::Camera>();
    auto* stretch = cam->AddComponent<CameraStretch>();
    cam->SetActive(true);
    EXPECT_EQ(stretch->mainCamera.Get(), camera);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 6.8625f);
}

TEST(EventSystem, MakesThePointerCountAsOverTheUiOnlyWhereASourceHits) {
    TestWorld world;
    // Without an event system the answer is yes, so board taps are blocked until one exists.
    EXPECT_TRUE(GameHelper::IsPointerOverUI({10, 10}));  // no event system at all
    auto* events = world.scene().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    EXPECT_EQ(engine::UiRaycaster::Current(), events);
    EXPECT_FALSE(GameHelper::IsPointerOverUI({10, 10}));

    struct Button : engine::UiHitSource {
        engine::Object* hit;
        void Raycast(engine::Vec2 screen, std::vector<engine::Object*>& hits) override {
            if (screen.x < 100) hits.push_back(hit);
        }
    } button;
    button.hit = world.scene().CreateObject("Button");
    events->AddSource(&button);
    EXPECT_TRUE(GameHelper::IsPointerOverUI({10, 10}));
    EXPECT_FALSE(GameHelper::IsPointerOverUI({300, 10}));
    // The source is registered by address and lives on this test's stack, so it is taken out while
    // it still exists.
    events->RemoveSource(&button);
    EXPECT_FALSE(GameHelper::IsPointerOverUI({10, 10}));

    // Current follows the component's enabled state, and destruction clears it after a frame, so
    // no stale pointer is left for the next lookup.
    events->SetEnabled(false);
    EXPECT_EQ(engine::UiRaycaster::Current(), nullptr);
    events->SetEnabled(true);
    EXPECT_EQ(engine::UiRaycaster::Current(), events);
    world.scene().Destroy(&events->Owner());
    world.Frames(1);
    EXPECT_EQ(engine::UiRaycaster::Current(), nullptr);
}

}  // namespace
}  // namespace fruitcup::test
