// Shape tests through colliders on scene objects: containment, overlap, rotation, scale, offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "tests/common/TestWorld.h"

using namespace engine;
using fruitcup::test::TestWorld;

namespace {

// A collider on its own object: a circle of radius `a`, or a box of a × b, turned `degrees`.
struct ShapeSpec {
    bool box;
    // For a circle a is the radius. For a box a and b are full width and height, so Box(0, 0, 2,
    // 2) reaches from -1 to 1 on both axes.
    float x, y, degrees, a, b;
};
ShapeSpec Circle(float x, float y, float r) {
    return {false, x, y, 0, r, 0};
}
ShapeSpec Box(float x, float y, float w, float h, float degrees = 0) {
    return {true, x, y, degrees, w, h};
}

// The object belongs to the scene, so the returned pointer is good until that object is destroyed.
// The size is set after the component is added, so shape tests must use the current fields.
Collider2D* Make(Scene& scene, const ShapeSpec& s) {
    Object* o = scene.CreateObject(s.box ? "box" : "circle");
    o->GetTransform().SetLocalPosition({s.x, s.y, 0});
    o->GetTransform().SetLocalRotation(Quat::FromZDegrees(s.degrees));
    if (s.box) {
        auto* c = o->AddComponent<BoxCollider2D>();
        c->size = {s.a, s.b};
        return c;
    }
    auto* c = o->AddComponent<CircleCollider2D>();
    c->radius = s.a;
    return c;
}

// overlap is the answer for both directions, whichever of the two shapes does the asking.
struct OverlapCase {
    const char* name;
    ShapeSpec a, b;
    bool overlap;
};

// Shapes that just touch do not overlap. A circle at (1.4, 1.4) is about 0.57 from the corner (1,
// 1), so radius 0.5 misses it; from (1.3, 1.3) it is about 0.42 and hits. A 2 × 2 box turned 45
// degrees has its tip at about 1.41. Centred on (2.3, 2.3) its bounds start at 0.89, inside the
// square, yet along the diagonal the centres are 3.25 apart and the shapes reach only 2.41. At
// (1.6, 1.6) the distance is 2.26 and they meet.
const OverlapCase kOverlapCases[] = {
    {"circles apart", Circle(0, 0, 0.5f), Circle(1.5f, 0, 0.5f), false},
    {"circles touching", Circle(0, 0, 0.5f), Circle(1, 0, 0.5f), false},
    {"circles reaching in", Circle(0, 0, 0.5f), Circle(0.99f, 0, 0.5f), true},
    {"circle inside circle", Circle(0, 0, 1), Circle(0.1f, 0, 0.2f), true},
    {"circle over a box edge", Box(0, 0, 2, 2), Circle(1.4f, 0, 0.5f), true},
    {"circle touching a box edge", Box(0, 0, 2, 2), Circle(1.5f, 0, 0.5f), false},
    {"circle off a box corner", Box(0, 0, 2, 2), Circle(1.4f, 1.4f, 0.5f), false},
    {"circle over a box corner", Box(0, 0, 2, 2), Circle(1.3f, 1.3f, 0.5f), true},
    {"small circle inside a box", Box(0, 0, 2, 2), Circle(0.2f, -0.3f, 0.1f), true},
    {"circle beside a square", Box(0, 0, 2, 2), Circle(1.8f, 0, 0.5f), false},
    {"circle at the tip of a diamond", Box(0, 0, 2, 2, 45), Circle(1.8f, 0, 0.5f), true},
    {"boxes apart", Box(0, 0, 1, 1), Box(1.5f, 0, 1, 1), false},
    {"boxes touching", Box(0, 0, 1, 1), Box(1, 0, 1, 1), false},
    {"boxes overlapping", Box(0, 0, 1, 1), Box(0.9f, 0.2f, 1, 1), true},
    {"diamond off a square corner, bounds overlapping", Box(0, 0, 2, 2), Box(2.3f, 2.3f, 2, 2, 45), false},
    {"diamond into a square corner", Box(0, 0, 2, 2), Box(1.6f, 1.6f, 2, 2, 45), true},
    {"flat bar below a square", Box(0, 0, 4, 0.5f), Box(0, 1.5f, 0.5f, 0.5f), false},
    {"bar turned upright reaches the square", Box(0, 0, 4, 0.5f, 90), Box(0, 1.5f, 0.5f, 0.5f), true},
    {"bar turned 60 degrees passes beside the square", Box(0, 0, 4, 0.2f, 60), Box(0, 1.5f, 0.5f, 0.5f),
     false},
};

}  // namespace

TEST(Collider2DShapes, OverlapTableBothWaysRound) {
    TestWorld w;
    for (const auto& c : kOverlapCases) {
        Collider2D* a = Make(w.scene(), c.a);
        Collider2D* b = Make(w.scene(), c.b);
        EXPECT_EQ(a->Overlaps(*b), c.overlap) << c.name;
        EXPECT_EQ(b->Overlaps(*a), c.overlap) << c.name << " (reversed)";
        w.scene().Destroy(&a->Owner());
        w.scene().Destroy(&b->Owner());
        // No frame runs in this loop, so the destroyed pair is removed here before the next row is
        // built.
        w.scene().FlushDestroyed();
    }
}

TEST(Collider2DShapes, PointsOnTheOutlineAreInside) {
    TestWorld w;
    Collider2D* circle = Make(w.scene(), Circle(0, 0, 0.5f));
    Collider2D* box = Make(w.scene(), Box(0, 0, 1, 2));
    // A point on the outline counts as inside, unlike two shapes that merely touch in the table
    // above. At (0.5, 0.01) the squared distance is 0.2501 against 0.25, which is just outside.
    EXPECT_TRUE(circle->OverlapPoint({0.5f, 0}));
    EXPECT_FALSE(circle->OverlapPoint({0.5f, 0.01f}));
    // The box corner itself, the outermost point on both axes at once.
    EXPECT_TRUE(box->OverlapPoint({0.5f, 1}));
    EXPECT_FALSE(box->OverlapPoint({0.51f, 0}));
}

namespace {

// A 2 × 0.5 box: long along its own x axis.
struct RotationCase {
    const char* name;
    // Both turns are about z, so they add up: 45 on the parent and 45 on the child must act like
    // 90 on the child alone.
    float parentDegrees, childDegrees;
    Vec2 point;
    bool inside;
};

// The box reaches 1 along its own x and 0.25 along its own y. Turned 45 degrees, (0.6, 0.6)
// becomes about (0.85, 0) in box space and is inside, while (0.6, -0.6) becomes about (0, -0.85)
// and is outside.
const RotationCase kRotationCases[] = {
    {"unturned: along x", 0, 0, {0.9f, 0}, true},
    {"unturned: along y", 0, 0, {0, 0.9f}, false},
    {"turned 90: along x", 0, 90, {0.9f, 0}, false},
    {"turned 90: along y", 0, 90, {0, 0.9f}, true},
    {"turned -90: along y", 0, -90, {0, -0.9f}, true},
    {"parent 45 + child 45: along y", 45, 45, {0, 0.9f}, true},
    {"parent 45 + child 45: along x", 45, 45, {0.9f, 0}, false},
    {"turned 45: on the diagonal", 0, 45, {0.6f, 0.6f}, true},
    {"turned 45: off the diagonal", 0, 45, {0.6f, -0.6f}, false},
    {"turned 180: along x", 0, 180, {-0.9f, 0.2f}, true},
};

}  // namespace

TEST(Collider2DShapes, BoxesTurnWithTheirObjectAndItsParents) {
    TestWorld w;
    Object* parent = w.scene().CreateObject("parent");
    Object* child = w.scene().CreateObject("child", parent);
    auto* box = child->AddComponent<BoxCollider2D>();
    box->size = {2, 0.5f};
    // One box serves all rows. Each row sets both rotations, so nothing carries over from the row
    // before, and the answer must follow the transforms without a frame in between.
    for (const auto& c : kRotationCases) {
        parent->GetTransform().SetLocalRotation(Quat::FromZDegrees(c.parentDegrees));
        child->GetTransform().SetLocalRotation(Quat::FromZDegrees(c.childDegrees));
        EXPECT_EQ(box->OverlapPoint(c.point), c.inside) << c.name;
    }
}

TEST(Collider2DShapes, LossyScaleSizesShapesAndOffsetsFollowTheTransform) {
    TestWorld w;
    Object* parent = w.scene().CreateObject("parent");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalScale({2, 1, 1});
    Object* child = w.scene().CreateObject("child", parent);
    auto* box = child->AddComponent<BoxCollider2D>();
    box->size = {1, 1};
    EXPECT_TRUE(box->OverlapPoint({10.9f, 0}));  // 2 wide after the parent's scale
    // The parent's scale stretches x alone. Half the height is still 0.5, so 0.6 is outside.
    EXPECT_FALSE(box->OverlapPoint({10, 0.6f}));

    auto* circle = child->AddComponent<CircleCollider2D>();
    circle->radius = 0.5f;
    child->GetTransform().SetLocalScale({1, 3, 1});  // world scale (2, 3): the radius takes the larger
    // The radius becomes 0.5 × 3 = 1.5, and the two points lie just inside and just outside it.
    EXPECT_TRUE(circle->OverlapPoint({10, 1.45f}));
    EXPECT_FALSE(circle->OverlapPoint({10, 1.55f}));

    // Mirroring by a negative scale keeps the size.
    child->GetTransform().SetLocalScale({-1, -1, 1});
    // World scale is now (-2, -1). By magnitude the box still reaches 1 to the side, and the
    // circle's radius is 0.5 × 2 = 1.
    EXPECT_TRUE(box->OverlapPoint({10.9f, 0}));
    EXPECT_TRUE(circle->OverlapPoint({10, 0.95f}));

    // The offset is scaled and turned with the object.
    child->GetTransform().SetLocalScale({1, 1, 1});
    parent->GetTransform().SetLocalScale({1, 1, 1});
    // After the 90 degree turn the offset (1, 0) points along y, which puts the centre at (10, 1).
    // The small radius keeps the unturned place (11, 0) clearly outside.
    circle->offset = {1, 0};
    circle->radius = 0.1f;
    child->GetTransform().SetLocalRotation(Quat::FromZDegrees(90));
    EXPECT_TRUE(circle->OverlapPoint({10, 1}));
    EXPECT_FALSE(circle->OverlapPoint({11, 0}));
}
