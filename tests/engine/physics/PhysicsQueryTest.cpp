// Point and overlap queries: what they find, in which order, and what they never find.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/TestWorld.h"

using namespace engine;
using fruitcup::test::TestWorld;

namespace {

// Runs for each test, as a member initialiser of the fixture, so the same index and name are
// registered repeatedly in one process. The index is read back by name, which also checks that the
// registration took.
int FruitLayer() {
    RegisterLayer(8, "Fruit");
    return NameToLayer("Fruit");
}

// The world is declared first, so it exists before the layer is registered and before any collider
// is made. At and Touching share found and overwrite it, but they return copied names, so an
// earlier result stays usable after the next query.
struct PhysicsQuery : ::testing::Test {
    TestWorld w;
    int fruit = FruitLayer();
    std::vector<Collider2D*> found;

    // Objects rank in creation order by the order of these calls, which the expected name lists
    // rely on. The position is local, so with a parent it is relative to that parent. The radius
    // is set after the component is added, so queries have to read the shape as it is when they
    // run.
    CircleCollider2D* Circle(const char* name, Vec3 pos, float radius, int layer = kDefaultLayer,
                             Object* parent = nullptr) {
        Object* o = w.scene().CreateObject(name, parent);
        o->SetLayer(layer);
        o->GetTransform().SetLocalPosition(pos);
        auto* c = o->AddComponent<CircleCollider2D>();
        c->radius = radius;
        return c;
    }
    // Keeps the order of the list and any repeats, so comparing names also checks the order of the
    // hits and that no collider is reported twice.
    static std::vector<std::string> NamesOf(const std::vector<Collider2D*>& list) {
        std::vector<std::string> names;
        for (auto* c : list) names.push_back(c->Owner().Name());
        return names;
    }
    std::vector<std::string> At(Vec2 p, int mask = Physics2D::kAllLayers) {
        Physics2D::OverlapPointAll(p, found, mask);
        return NamesOf(found);
    }
    std::vector<std::string> Touching(const Collider2D& c, int mask = Physics2D::kAllLayers) {
        Physics2D::OverlapColliderAll(c, mask, found);
        return NamesOf(found);
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(PhysicsQuery, PointQueriesReportNearestZFirstThenCreationOrderOnTheAskedLayers) {
    // The default layer is 0, so a fruit index of 0 would make both masks below the same and the
    // layer cases would prove nothing. Stop here in that case.
    ASSERT_GT(fruit, 0);
    // Creation order differs from z order on purpose: "far" is made first but has the largest z,
    // so it must come last. midA and midB share z 0, which leaves creation order to separate them.
    Circle("far", {0, 0, 2}, 1);
    Circle("near", {0.5f, 0, -1}, 1, fruit);
    Circle("midA", {0, 0.5f, 0}, 1, fruit);
    Circle("midB", {0.2f, 0, 0}, 1);
    const int fruitMask = Physics2D::LayerMask("Fruit");
    const int defaultMask = Physics2D::LayerMask("Default");
    struct Case {
        Vec2 point;
        int mask;
        Names expected;
    };
    // With radius 1, (0.3, 0.1) lies in all four circles. (-0.9, 0) is 0.9 from "far" but about
    // 1.03 from midA, 1.1 from midB and 1.4 from "near". (0.6, -0.5) is about 1.17 from midA, so
    // that one alone drops out. A mask of 0 selects no layer and finds nothing.
    const Case cases[] = {
        {{0.3f, 0.1f}, Physics2D::kAllLayers, {"near", "midA", "midB", "far"}},
        {{0.3f, 0.1f}, fruitMask, {"near", "midA"}},
        {{0.3f, 0.1f}, defaultMask, {"midB", "far"}},
        {{0.3f, 0.1f}, fruitMask | defaultMask, {"near", "midA", "midB", "far"}},
        {{0.3f, 0.1f}, 0, {}},
        {{-0.9f, 0}, Physics2D::kAllLayers, {"far"}},
        {{0.6f, -0.5f}, Physics2D::kAllLayers, {"near", "midB", "far"}},
        {{5, 5}, Physics2D::kAllLayers, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(At(c.point, c.mask), c.expected) << c.point.x << "," << c.point.y << " mask " << c.mask;
        // The single query must agree with the front of the full list, and give null exactly when
        // that list is empty.
        Collider2D* first = Physics2D::OverlapPoint(c.point, c.mask);
        EXPECT_EQ(first ? first->Owner().Name() : "", c.expected.empty() ? "" : c.expected.front());
    }
}

TEST_F(PhysicsQuery, OrderIgnoresRegistrationHistoryAndFollowsZAsItIsNow) {
    // All three start at the same place and z, so creation order is the only thing that can
    // separate them.
    auto* a = Circle("a", {}, 1);
    auto* b = Circle("b", {}, 1);
    auto* c = Circle("c", {}, 1);
    // Switching a off and on moves it around inside the registry; the reported order must not care.
    a->SetEnabled(false);
    a->SetEnabled(true);
    b->Owner().SetActive(false);
    b->Owner().SetActive(true);
    EXPECT_EQ(At({}), (Names{"a", "b", "c"}));
    // No frame runs between the move and the query, so z has to be read at query time. A z
    // remembered from registration would still give a, b, c.
    c->GetTransform().SetLocalPosition({0, 0, -5});
    EXPECT_EQ(At({}), (Names{"c", "a", "b"}));
    a->GetTransform().SetLocalPosition({0, 0, 3});
    EXPECT_EQ(At({}), (Names{"c", "b", "a"}));
}

TEST_F(PhysicsQuery, SwitchedOffCollidersAreGoneAtOnceAndComeBackWhenSwitchedOn) {
    struct Case {
        const char* name;
        // Destroying goes through the scene, so off receives it. The parent is passed as well,
        // because a collider must also vanish when only an object above it changes.
        std::function<void(Scene&, Collider2D&, Object& parent)> off;
        std::function<void(Collider2D&, Object& parent)> on;  // none: gone for good
    };
    const Case cases[] = {
        {"component disabled", [](Scene&, Collider2D& c, Object&) { c.SetEnabled(false); },
         [](Collider2D& c, Object&) { c.SetEnabled(true); }},
        {"object deactivated", [](Scene&, Collider2D& c, Object&) { c.Owner().SetActive(false); },
         [](Collider2D& c, Object&) { c.Owner().SetActive(true); }},
        {"parent deactivated", [](Scene&, Collider2D&, Object& p) { p.SetActive(false); },
         [](Collider2D&, Object& p) { p.SetActive(true); }},
        {"component destroyed", [](Scene& s, Collider2D& c, Object&) { s.Destroy(&c); }, nullptr},
        {"object destroyed", [](Scene& s, Collider2D& c, Object&) { s.Destroy(&c.Owner()); }, nullptr},
        {"parent destroyed", [](Scene& s, Collider2D&, Object& p) { s.Destroy(&p); }, nullptr},
    };
    // Lives through all the cases, so each one must end with exactly this collider registered.
    Circle("other", {}, 1);
    for (const auto& c : cases) {
        Object* parent = w.scene().CreateObject("parent");
        // The raw parent pointer dangles once the "parent destroyed" case has run its frame. The
        // Ref can still be asked then and gives null, which the clean-up below depends on.
        Ref<Object> parentRef = parent;
        auto* target = Circle("target", {}, 1, kDefaultLayer, parent);
        // Its centre is 0.5 from the origin and its radius is 1, so the probe covers the point
        // asked about and also overlaps both other circles. It can therefore witness the target's
        // absence in point and overlap queries alike.
        auto* probe = Circle("probe", {0.5f, 0, 0}, 1);
        std::size_t before = Physics2D::ColliderCount();
        ASSERT_EQ(At({}), (Names{"other", "target", "probe"})) << c.name;

        c.off(w.scene(), *target, *parent);
        EXPECT_EQ(At({}), (Names{"other", "probe"})) << c.name << ": same frame";
        EXPECT_EQ(Touching(*probe), (Names{"other"})) << c.name << ": same frame";
        // Has to come before the frame below. In the three destroying cases the target is still
        // used here within the same frame, but it must not be touched after that.
        EXPECT_TRUE(Touching(*target).empty()) << c.name << ": a switched-off collider overlaps nothing";
        w.Frames(1);
        EXPECT_EQ(At({}), (Names{"other", "probe"})) << c.name << ": next frame";
        // One collider fewer than before, in the disabling cases too: a collider that is switched
        // off leaves the registry instead of being skipped by each query.
        EXPECT_EQ(Physics2D::ColliderCount(), before - 1) << c.name;
        // The destroying cases hold nullptr here, which makes the std::function empty and this
        // test false. That also keeps the destroyed target from being used after its frame.
        if (c.on) {
            c.on(*target, *parent);
            EXPECT_EQ(At({}), (Names{"other", "target", "probe"})) << c.name << ": switched on again";
        }
        if (Object* p = parentRef.Get()) w.scene().Destroy(p);  // gone already when the case destroyed it
        // The target needs no call of its own because it is a child and goes with its parent.
        // "component destroyed" leaves its object behind without a collider, and that object goes
        // the same way.
        w.scene().Destroy(&probe->Owner());
        w.Frames(1);
        EXPECT_EQ(Physics2D::ColliderCount(), 1u) << c.name;
    }
}

TEST_F(PhysicsQuery, OverlapQueriesLeaveTheAskerOutAndKeepToTheLayerMask) {
    // One top fruit over two deeper ones that do not touch each other, a far fruit, and a
    // decoration on the default layer over the top fruit.
    auto* top = Circle("top", {0, 0, 0}, 0.5f, fruit);
    // Centres of top and left are 0.6 apart and the radii add up to 1, so they overlap although
    // their z differs: z sets the order of hits, not whether shapes meet. left and right are 1.2
    // apart and do not.
    auto* left = Circle("left", {-0.6f, 0, 1}, 0.5f, fruit);
    auto* right = Circle("right", {0.6f, 0, 1}, 0.5f, fruit);
    Circle("far", {5, 0, 1}, 0.5f, fruit);
    Circle("decor", {0, 0.2f, -1}, 0.5f);
    const int fruitMask = Physics2D::LayerMask("Fruit");

    EXPECT_EQ(Touching(*top, fruitMask), (Names{"left", "right"}));
    // decor comes first for its z of -1, then left and right, which tie at z 1 and follow creation
    // order.
    EXPECT_EQ(Touching(*top), (Names{"decor", "left", "right"}));
    // decor also reaches left, at a centre distance of about 0.63, so it is the mask that keeps it
    // out of this answer.
    EXPECT_EQ(Touching(*left, fruitMask), (Names{"top"}));
    EXPECT_EQ(Touching(*right, fruitMask), (Names{"top"}));

    // The top fruit flies away: its collider goes off, and the deeper ones no longer meet it.
    top->SetEnabled(false);
    EXPECT_TRUE(Touching(*left, fruitMask).empty());
    // The asker counts too: a collider that is off finds nothing, even with its neighbours still
    // on.
    EXPECT_TRUE(Touching(*top, fruitMask).empty());
    top->SetEnabled(true);
    right->Owner().SetActive(false);  // returned to the pool
    EXPECT_EQ(Touching(*top, fruitMask), (Names{"left"}));
}

TEST_F(PhysicsQuery, LayerMasksComeFromLayerNames) {
    EXPECT_EQ(Physics2D::LayerMask("Fruit"), 1 << fruit);
    EXPECT_EQ(Physics2D::LayerMask("Default"), 1);
    // An unknown name adds no bit. Alone it gives a mask that selects nothing, and in a list it
    // leaves the bits of the other names as they are.
    EXPECT_EQ(Physics2D::LayerMask("No Such Layer"), 0);
    EXPECT_EQ(Physics2D::LayerMask({"Default", "UI", "No Such Layer"}), 1 | (1 << kUILayer));
    // The top layer's bit is the sign bit; it must still select layer 31.
    Circle("top layer", {}, 1, 31);
    // The shift is done on an unsigned 1 and then cast, which gives a negative int. A query that
    // tests the masked bits with "greater than zero" would miss this layer. The complement below
    // selects layers 0 to 30, where this scene has nothing.
    EXPECT_EQ(At({}, static_cast<int>(1u << 31)), (Names{"top layer"}));
    EXPECT_TRUE(At({}, ~static_cast<int>(1u << 31)).empty());
}

TEST_F(PhysicsQuery, QueriesSeeOnlyTheCurrentEnginesScene) {
    Circle("outer", {}, 1);
    {
        TestWorld inner;  // current while it lives
        inner.scene().CreateObject("inner")->AddComponent<CircleCollider2D>();
        EXPECT_EQ(At({}), (Names{"inner"}));
    }
    // Destroying the inner world has to make the outer one current again, with its colliders still
    // registered.
    EXPECT_EQ(At({}), (Names{"outer"}));
}

TEST_F(PhysicsQuery, QueriesAllocateNothingOnceWarm) {
    std::vector<Collider2D*> board;
    // Builds 3 layers of 34 circles, 102 in all, in rows of 6 with the last row holding 4. The
    // spacing is 0.4 and the diameter 0.9, so neighbours overlap and each query has several hits
    // to collect.
    for (int layer = 0; layer < 3; ++layer)
        for (int i = 0; i < 34; ++i)
            board.push_back(Circle("fruit",
                                   {0.4f * static_cast<float>(i % 6), 0.4f * static_cast<float>(i / 6),
                                    static_cast<float>(layer)},
                                   0.45f, fruit));
    std::vector<Collider2D*> under;
    // A query can return at most all 102 colliders, so with this room the result lists need not
    // grow during the sweeps. What the counter sees is then the queries' own allocations.
    found.reserve(board.size());
    under.reserve(board.size());
    auto sweep = [&] {
        std::size_t hits = 0;
        for (Collider2D* c : board) {
            hits += Physics2D::OverlapPointAll(c->GetTransform().Position().xy(), found);
            hits += Physics2D::OverlapColliderAll(*c, Physics2D::LayerMask("Fruit"), under);
            hits += Physics2D::OverlapPoint(c->GetTransform().Position().xy()) != nullptr;
        }
        return hits;
    };
    // The first sweep gives any working storage inside the queries the chance to grow to size. The
    // second repeats the same questions and is the one measured, with no test macro between the
    // two counter readings that matter.
    std::size_t warm = sweep();
    std::size_t before = fruitcup::test::AllocationCount();
    std::size_t again = sweep();
    EXPECT_EQ(fruitcup::test::AllocationCount() - before, 0u);
    EXPECT_EQ(again, warm);
    EXPECT_GT(warm, 3 * board.size());  // the sweep did find overlaps, so it did real work
}

TEST_F(PhysicsQuery, TemplatesReadShapesAndCopiesAreQueriedButTemplatesNever) {
    RegisterPhysicsComponents();
    ReadResult r;
    Json j = Json::parse(R"({"name": "Piece", "layer": "Fruit", "components": [
        {"type": "CircleCollider2D", "radius": 0.25, "offset": {"x": 1, "y": 0}},
        {"type": "BoxCollider2D", "size": {"x": 0.5, "y": 2}, "enabled": false}]})");
    Object* tmpl = Resources::BuildTemplate(w.scene(), j, "Piece", r);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(r.Clean()) << (r.problems.empty() ? r.error : r.problems.front());
    // (1, 0) is the centre of the template's enabled circle, through its offset, so an ordinary
    // object with this data would be hit here.
    EXPECT_TRUE(At({1, 0}).empty());  // the template itself never takes part

    // The copy sits at x = 3 and its circle is offset by 1, so the circle is centred on (4, 0),
    // where the masked query below looks. The copy is activated explicitly before it is asked
    // about.
    Object* copy = w.scene().Instantiate(*tmpl);
    copy->SetActive(true);
    copy->GetTransform().SetLocalPosition({3, 0, 0});
    auto* circle = copy->GetComponent<CircleCollider2D>();
    auto* box = copy->GetComponent<BoxCollider2D>();
    ASSERT_TRUE(circle && box);
    EXPECT_EQ(circle->radius, 0.25f);
    EXPECT_EQ(box->size, (Vec2{0.5f, 2}));
    EXPECT_EQ(circle->PhysicsLayer(), fruit);
    Physics2D::OverlapPointAll({4, 0}, found, Physics2D::LayerMask("Fruit"));
    // Compares pointers and not names, which proves that the hit is the copy's own circle.
    EXPECT_EQ(found, (std::vector<Collider2D*>{circle}));
    // The box spans x from 2.75 to 3.25 and y from -1 to 1, so it would contain this point if
    // enabled. The circle around (4, 0) is too far away to answer in its place.
    EXPECT_TRUE(At({3, 0.9f}).empty());  // the box came disabled from data
    box->SetEnabled(true);
    EXPECT_EQ(At({3, 0.9f}), (Names{"Piece"}));
    // Components of one object follow the order of the data list. Both share the object's z, so
    // this number decides which is reported first.
    EXPECT_GT(box->CreationOrder(), circle->CreationOrder());
}

TEST_F(PhysicsQuery, BadShapeFieldsAreReportedAndKeepTheirValues) {
    RegisterPhysicsComponents();
    ReadResult r;
    // Two numbers out of range and one value of the wrong type. Each gives one problem, in
    // component order, and the template is still built.
    Json j = Json::parse(R"({"name": "Bad", "components": [
        {"type": "CircleCollider2D", "radius": -1},
        {"type": "BoxCollider2D", "size": {"x": 1, "y": -2}},
        {"type": "CircleCollider2D", "radius": "big"}]})");
    Object* tmpl = Resources::BuildTemplate(w.scene(), j, "Bad", r);
    ASSERT_NE(tmpl, nullptr);
    ASSERT_EQ(r.problems.size(), 3u);
    EXPECT_NE(r.problems[0].find("radius"), std::string::npos) << r.problems[0];
    EXPECT_NE(r.problems[1].find("size"), std::string::npos) << r.problems[1];
    EXPECT_NE(r.problems[2].find("radius"), std::string::npos) << r.problems[2];
    std::vector<CircleCollider2D*> circles;
    tmpl->GetComponents(circles);
    ASSERT_EQ(circles.size(), 2u);
    // 0.5 and (1, 1) are the values the components had before reading. The box is skipped when
    // circles are collected, so index 1 is the third component of the data.
    EXPECT_EQ(circles[0]->radius, 0.5f);
    EXPECT_EQ(circles[1]->radius, 0.5f);
    EXPECT_EQ(tmpl->GetComponent<BoxCollider2D>()->size, (Vec2{1, 1}));
}
