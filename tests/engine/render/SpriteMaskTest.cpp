// Sprite masks: which shapes a mask takes, which renderers it cuts, and how templates set both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/common/TestWorld.h"

using namespace engine;
using fruitcup::test::TestWorld;

namespace {

using Points = std::vector<Vec2>;

// Masks are found by walking up from a renderer, so the tests build small parent chains in a fresh
// world. The sprite library is static and is emptied on both sides of a test, and the render
// components are registered because two of the tests build their objects from JSON.
struct SpriteMaskTest : ::testing::Test {
    TestWorld w;
    Camera* camera = nullptr;
    RenderQueue queue;

    void SetUp() override {
        SpriteLibrary::Clear();
        ASSERT_TRUE(SpriteLibrary::Add({"CupFill", "sprites/CupFill.svg", 160, 200, 160, {0.5f, 0.5f}}));
        camera = w.scene().CreateObject("Main Camera")->AddComponent<Camera>();
        RegisterRenderComponents();
    }
    void TearDown() override { SpriteLibrary::Clear(); }

    // The parent decides which masks can apply, since the search goes upward from the new object.
    // The position is left alone because these tests look at which mask is chosen, not at where
    // the sprite lies.
    SpriteRenderer* Fill(Object* parent, SpriteMaskInteraction interaction) {
        Object* o = w.scene().CreateObject("Fill", parent);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite("CupFill");
        r->SetMaskInteraction(interaction);
        return r;
    }
    // Two units wide, centred on the origin and already counter-clockwise.
    static Points Square() { return {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}; }
};

}  // namespace

TEST(SpriteMask, TakesConvexShapesWithAnAreaAndKeepsThemCounterClockwise) {
    struct Case {
        const char* what;
        Points points;
        bool taken;
        const char* why;  // part of the reason given when refused
    };
    const float nan = std::nanf("");
    // Several rows pin down more than their own rule. The seventeen points are all equal, yet the
    // count is the reason given, so it is checked before repeated points. The star turns the same
    // way at each corner, so comparing turn directions would not refuse it; it goes round twice,
    // which takes a check of its own. The point at (0.5, 0) lies on a straight edge, where the
    // turn is zero, and that is allowed.
    const Case cases[] = {
        {"a triangle", {{0, 0}, {1, 0}, {0, 1}}, true, ""},
        {"a square the other way round", {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}, true, ""},
        {"a straight run of points on an edge", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}}, true, ""},
        {"two points", {{0, 0}, {1, 0}}, false, "needs 3 to 16 points"},
        {"seventeen points", Points(17, Vec2{0, 0}), false, "needs 3 to 16 points"},
        {"an arrow head", {{0, 0}, {2, 1}, {0, 2}, {1, 1}}, false, "not convex"},
        {"a star drawn in one line",
         {{0, 1}, {0.588f, -0.809f}, {-0.951f, 0.309f}, {0.951f, 0.309f}, {-0.588f, -0.809f}},
         false,
         "crosses itself"},
        {"three points in a line", {{0, 0}, {1, 0}, {2, 0}}, false, "no area"},
        {"a point twice", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, false, "two equal points"},
        {"a point not a number", {{0, 0}, {1, nan}, {0, 1}}, false, "finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteMask mask;
        // Each case starts with a valid triangle in place, so an empty shape after a refusal shows
        // that the old one was dropped.
        ASSERT_TRUE(mask.SetPoints(Points{{0, 0}, {1, 0}, {1, 1}}));
        std::string why;
        EXPECT_EQ(mask.SetPoints(c.points, &why), c.taken);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        if (!c.taken) {
            EXPECT_TRUE(mask.Points().empty()) << "a refused shape leaves no shape, not the old one";
            continue;
        }
        const Points& p = mask.Points();
        // The count is unchanged even for the straight run: points may be reordered, but none is
        // merged away.
        ASSERT_EQ(p.size(), c.points.size());
        float area = 0;
        // Adds up the cross products of neighbouring points, the last paired with the first, which
        // gives twice the signed area. The square listed the other way round sums to -8 as given,
        // and has to sum to +8 as kept.
        for (std::size_t i = 0; i < p.size(); ++i)
            area += p[i].x * p[(i + 1) % p.size()].y - p[i].y * p[(i + 1) % p.size()].x;
        EXPECT_GT(area, 0) << "counter-clockwise";
    }
}

// Two masks are nested, one on the cup and one on its child, and both fills hang below the inner
// one. Both masks have a valid shape, so only distance and the enabled flag decide between them.
TEST_F(SpriteMaskTest, ARendererInsideAMaskIsCutToTheNearestEnabledMaskAboveIt) {
    Object* cup = w.scene().CreateObject("Cup");
    cup->GetTransform().SetLocalPosition({2, 3, 0});
    cup->GetTransform().SetLocalScale({2, 2, 1});
    auto* outer = cup->AddComponent<SpriteMask>();
    ASSERT_TRUE(outer->SetPoints(Square()));
    Object* inner = w.scene().CreateObject("Inner", cup);
    inner->GetTransform().SetLocalPosition({1, 0, 0});
    auto* near = inner->AddComponent<SpriteMask>();
    ASSERT_TRUE(near->SetPoints(Square()));

    SpriteRenderer* plain = Fill(inner, SpriteMaskInteraction::None);
    SpriteRenderer* cut = Fill(inner, SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(plain->Mask(), nullptr) << "a renderer that does not ask pays masks no heed";
    EXPECT_EQ(cut->Mask(), near);

    queue.Collect(*camera);
    ASSERT_EQ(queue.size(), 2u);
    // The loop tells the two items apart by their renderer and does not rely on their order in the
    // queue.
    for (const RenderItem& item : queue) {
        if (item.renderer == plain) {
            EXPECT_EQ(item.mask, nullptr);
            continue;
        }
        EXPECT_EQ(item.mask, near);
        // The mask's object's world pose: (2, 3) + 2 × (1, 0), twice the size.
        EXPECT_EQ(item.maskPose.position, (Vec3{4, 3, 0}));
        EXPECT_EQ(item.maskPose.scale, (Vec3{2, 2, 1}));
    }

    // Switching a mask off lets the search go on to the next one above. Mask() answers at once,
    // without a new collection in between.
    near->SetEnabled(false);
    EXPECT_EQ(cut->Mask(), outer);
    outer->SetEnabled(false);
    EXPECT_EQ(cut->Mask(), nullptr);
    queue.Collect(*camera);
    // The plain fill is still drawn, which shows that a missing mask matters only to a renderer
    // that asked for one.
    ASSERT_EQ(queue.size(), 1u) << "inside no mask, a sprite that shows only inside one is not drawn";
    EXPECT_EQ(queue.Items()[0].renderer, plain);
}

TEST_F(SpriteMaskTest, TemplatesSetTheShapeAndTheInteractionAndCopiesKeepThem) {
    ReadResult r;
    // The four points are listed clockwise. Only their number is checked below; the direction in
    // which a mask keeps them is covered by the shape test above.
    Json j = Json::parse(R"({"name": "Order", "components": [
        {"type": "SpriteMask", "points": [{"x": -0.3, "y": 0.3}, {"x": 0.3, "y": 0.3}, {"x": 0.2, "y": -0.3},
                                          {"x": -0.2, "y": -0.3}]}],
      "children": [{"name": "Fill", "components": [
        {"type": "SpriteRenderer", "sprite": "CupFill", "maskInteraction": "VisibleInsideMask"}]}]})");
    Object* tmpl = Resources::BuildTemplate(w.scene(), j, "Order", r);
    ASSERT_NE(tmpl, nullptr);
    ASSERT_TRUE(r.Clean()) << (r.problems.empty() ? r.error : r.problems.front());
    Object* copy = w.scene().Instantiate(*tmpl);
    copy->SetActive(true);
    const auto* mask = copy->GetComponent<SpriteMask>();
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->Points().size(), 4u);
    const auto* fill = copy->Children()[0]->GetComponent<SpriteRenderer>();
    EXPECT_EQ(fill->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
    // The mask is found through the parents of the copied fill, so it is the one on the copied
    // root.
    EXPECT_EQ(fill->Mask(), mask) << "the copy is cut to its own mask, not the template's";
}

TEST_F(SpriteMaskTest, BadShapesAndUnknownInteractionsAreReportedWithTheirField) {
    struct Case {
        const char* what;
        const char* json;
        // Looked for anywhere within a problem's text, so the wording and the path in front of the
        // component may change without breaking the test.
        const char* field;
    };
    const Case cases[] = {
        {"no points", R"({"type": "SpriteMask"})", "(SpriteMask).points"},
        {"an arrow head",
         R"({"type": "SpriteMask", "points": [{"x": 0, "y": 0}, {"x": 2, "y": 1}, {"x": 0, "y": 2}, {"x": 1, "y": 1}]})",
         "(SpriteMask).points"},
        {"points that are not points", R"({"type": "SpriteMask", "points": 3})", "(SpriteMask).points"},
        {"an interaction of another engine",
         R"({"type": "SpriteRenderer", "sprite": "CupFill", "maskInteraction": "VisibleOutsideMask"})",
         "(SpriteRenderer).maskInteraction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadResult r;
        Json j = Json::parse(std::string(R"({"name": "Order", "components": [)") + c.json + "]}");
        // The returned object is ignored; what counts is the report gathered in r.
        Resources::BuildTemplate(w.scene(), j, "Order", r);
        // Has to be an ASSERT: the last check of the loop reads the first problem, and front() on
        // an empty vector is undefined.
        ASSERT_FALSE(r.problems.empty());
        bool named = false;
        // One problem naming the field is enough, and others may be reported beside it.
        for (const auto& p : r.problems) named = named || p.find(c.field) != std::string::npos;
        EXPECT_TRUE(named) << r.problems.front();
    }
}
