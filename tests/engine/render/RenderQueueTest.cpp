// What a camera draws: the sprite library, renderers, drawing order, culling and placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/TestWorld.h"

using namespace engine;
using fruitcup::test::TestWorld;

namespace {

// Every test here starts from a library of exactly two sprites and a scene whose one camera does
// the collecting. The library is reached through static calls and outlives a test, so it is
// emptied both before and after, and nothing one test adds can be found by the next.
struct RenderQueueTest : ::testing::Test {
    TestWorld w;
    Camera* camera = nullptr;
    RenderQueue queue;

    void SetUp() override {
        SpriteLibrary::Clear();
        // 120 by 100 pixels at 100 pixels per unit make this sprite 1.2 by 1 world units, the
        // figures the size checks below are worked from.
        ASSERT_TRUE(SpriteLibrary::Add({"Fruit_1", "sprites/Fruit_1.svg", 120, 100, 100, {0.5f, 0.5f}}));
        ASSERT_TRUE(SpriteLibrary::Add({"Dish", "sprites/Dish.svg", 200, 50, 50, {0.5f, 0}}));
        camera = w.scene().CreateObject("Main Camera")->AddComponent<Camera>();
    }
    void TearDown() override { SpriteLibrary::Clear(); }

    // Creation order breaks ties in drawing, so the order in which a test calls this helper is
    // part of what it tests. The defaults give sorting order 0, layer 0 and no parent.
    SpriteRenderer* Sprite(const char* name, Vec3 pos, int order = 0, const char* sprite = "Fruit_1",
                           int layer = 0, Object* parent = nullptr) {
        Object* o = w.scene().CreateObject(name, parent);
        o->SetLayer(layer);
        o->GetTransform().SetLocalPosition(pos);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSortingOrder(order);
        r->SetSprite(sprite);
        return r;
    }
    // Collects afresh on each call, so a change made since the last call shows in the names, which
    // come back in drawing order.
    std::vector<std::string> Drawn() {
        queue.Collect(*camera);
        std::vector<std::string> names;
        for (const auto& item : queue) names.push_back(item.renderer->Owner().Name());
        return names;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST(SpriteLibrary, FindsByNameUpdatesInPlaceAndRefusesBadSprites) {
    SpriteLibrary::Clear();
    ASSERT_TRUE(SpriteLibrary::Add({"Bubble", "sprites/Bubble.svg", 64, 64}));
    // The pointer is kept across the second Add, to show that replacing a sprite neither moves its
    // entry nor leaves holders with the old values.
    const engine::Sprite* s = SpriteLibrary::Find("Bubble");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pixelsPerUnit, 100);
    EXPECT_EQ(SpriteLibrary::Find("bubble"), nullptr);  // names are exact

    ASSERT_TRUE(SpriteLibrary::Add({"Bubble", "sprites/Bubble2.svg", 128, 64, 64}));
    EXPECT_EQ(SpriteLibrary::Find("Bubble"), s);  // same entry, new values
    EXPECT_EQ(s->width, 128);
    EXPECT_EQ(SpriteLibrary::size(), 1u);

    // Apart from the first entry, each one breaks a single rule: a negative width, then a pixels
    // per unit of zero and one below zero.
    const engine::Sprite bad[] = {
        {"", "x.svg", 1, 1},
        {"Neg", "x.svg", -1, 1},
        {"Zero ppu", "x.svg", 1, 1, 0},
        {"Neg ppu", "x.svg", 1, 1, -100},
    };
    for (const auto& b : bad) EXPECT_FALSE(SpriteLibrary::Add(b)) << b.name;
    // The count is still 1, so a refused sprite leaves no entry behind.
    EXPECT_EQ(SpriteLibrary::size(), 1u);
    SpriteLibrary::Clear();
    EXPECT_EQ(SpriteLibrary::Find("Bubble"), nullptr);
}

// Sorting order outranks depth: "under" (order -1) comes first although its z of -9 is the
// nearest, and "overlay" (order 10) comes last although its z of 5 is the farthest. Between them,
// at order 0, z runs 2, 0, 0, -1. The twins share a depth and differ only in x, which does not
// count, so the one made first is drawn first.
TEST_F(RenderQueueTest, DrawsBySortingOrderThenFarthestFirstThenCreationOrder) {
    Sprite("front", {0, 0, -1});
    Sprite("back", {0, 0, 2});
    Sprite("overlay", {0, 0, 5}, 10);
    Sprite("twinA", {1, 0, 0});
    Sprite("twinB", {-1, 0, 0});
    Sprite("under", {0, 0, -9}, -1);
    EXPECT_EQ(Drawn(), (Names{"under", "back", "twinA", "twinB", "front", "overlay"}));
}

TEST_F(RenderQueueTest, OnlyShownRenderersWithASpriteOnCulledInLayersAreDrawn) {
    RegisterLayer(8, "Fruit");
    const int fruit = NameToLayer("Fruit");
    Object* board = w.scene().CreateObject("Board");
    Sprite("fruit", {}, 0, "Fruit_1", fruit, board);
    Sprite("ui", {}, 0, "Dish", kUILayer);
    auto* off = Sprite("off", {});
    off->SetEnabled(false);
    Sprite("hidden", {}, 0, "Fruit_1", 0, board)->Owner().SetActive(false);
    Sprite("missing", {}, 0, "No Such Sprite");
    auto* doomed = Sprite("doomed", {}, 0, "Fruit_1", 0, board);
    Object* crate = w.scene().CreateObject("crate");
    Sprite("crated", {}, 0, "Fruit_1", 0, crate);
    Sprite("plain", {});
    // With equal depth and sorting order throughout, the names come in creation order. "off" has a
    // disabled renderer, "hidden" an inactive object and "missing" a sprite name the library does
    // not hold.
    EXPECT_EQ(Drawn(), (Names{"fruit", "ui", "doomed", "crated", "plain"}));

    // Gone the moment it or an ancestor is destroyed, not at the end of the frame.
    w.scene().Destroy(&doomed->Owner());
    w.scene().Destroy(crate);
    EXPECT_EQ(Drawn(), (Names{"fruit", "ui", "plain"}));
    // The frame lets the scene finish the destruction, which must not change what was already left
    // out.
    w.Frames(1);
    EXPECT_EQ(Drawn(), (Names{"fruit", "ui", "plain"}));
    // Layer n is bit n of the mask, so this keeps the fruit layer and layer 0 and drops the UI
    // layer.
    camera->SetCullingMask((1 << fruit) | 1);
    EXPECT_EQ(Drawn(), (Names{"fruit", "plain"}));
    camera->SetCullingMask(1 << kUILayer);
    EXPECT_EQ(Drawn(), (Names{"ui"}));
    camera->SetCullingMask(Camera::kAllLayers);
    // "fruit" is still active itself, but an inactive ancestor is enough to hide it.
    board->SetActive(false);
    EXPECT_EQ(Drawn(), (Names{"ui", "plain"}));

    // A sprite that arrives later is drawn from then on; one that leaves stops being drawn.
    ASSERT_TRUE(SpriteLibrary::Add({"No Such Sprite", "late.svg", 10, 10}));
    // The renderer kept the name it was given, so adding the sprite is enough and SetSprite is not
    // called again. "missing" takes its place by creation order, between "ui" and "plain".
    EXPECT_EQ(Drawn(), (Names{"ui", "missing", "plain"}));
    SpriteLibrary::Clear();
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(RenderQueueTest, ItemsCarryWorldPlacementSizeTintAndFlips) {
    Object* parent = w.scene().CreateObject("slot");
    parent->GetTransform().SetLocalPosition({1, 2, 0});
    parent->GetTransform().SetLocalScale({2, 2, 1});
    parent->GetTransform().SetLocalRotation(Quat::FromZDegrees(90));
    auto* r = Sprite("fruit", {1, 0, 0.5f}, 3, "Fruit_1", 0, parent);
    r->SetColor({0.45f, 0.45f, 0.45f, 1});
    // Multiplied by the parent's 2, the x scale becomes -1. The item splits that in two: the size
    // takes the absolute value, and the sign goes into flipX.
    r->GetTransform().SetLocalScale({-0.5f, 1, 1});
    queue.Collect(*camera);
    ASSERT_EQ(queue.size(), 1u);
    const RenderItem& item = queue.Items()[0];
    EXPECT_NEAR(item.position.x, 1, 1e-5f);  // (1, 0) scaled by 2 and turned 90° from (1, 2)
    EXPECT_NEAR(item.position.y, 4, 1e-5f);
    EXPECT_NEAR(item.position.z, 0.5f, 1e-5f);
    EXPECT_NEAR(item.rotation, 90, 1e-3f);
    EXPECT_NEAR(item.size.x, 1.2f, 1e-5f);  // 120 px / 100 × |2 × −0.5|
    EXPECT_NEAR(item.size.y, 2.0f, 1e-5f);  // 100 px / 100 × 2
    EXPECT_EQ(item.color, (Color{0.45f, 0.45f, 0.45f, 1}));
    EXPECT_TRUE(item.flipX);  // mirrored by the negative scale
    EXPECT_FALSE(item.flipY);
    EXPECT_EQ(item.sortingOrder, 3);
    // The item points at the library's own entry, not at a copy of it.
    EXPECT_EQ(item.sprite, SpriteLibrary::Find("Fruit_1"));
    EXPECT_EQ(r->WorldSize(), item.size);
    // The renderer's flip and the negative scale cancel out, so flipX is true when exactly one of
    // them applies.
    r->SetFlipX(true);  // mirrored twice is unmirrored
    queue.Collect(*camera);
    EXPECT_FALSE(queue.Items()[0].flipX);
}

// Sprites that share parents (a board's layers and slots) are placed from their parents' poses,
// found once per collection: a parent moved, turned or scaled between two collections moves
// every sprite below it, and each lands exactly where its own transform says.
TEST_F(RenderQueueTest, SpritesUnderSharedParentsFollowTheirParentsFromOneCollectionToTheNext) {
    Object* board = w.scene().CreateObject("board");
    std::vector<Object*> layers;
    std::vector<SpriteRenderer*> pieces;
    // Three layers of 40 slots give 120 pieces, in rows of eight: slot 10 is column 2, row 1, at
    // (0.6, 0.4) within its layer.
    for (int l = 0; l < 3; ++l) {
        Object* layer = w.scene().CreateObject("layer", board);
        layer->GetTransform().SetLocalPosition(
            {0.5f * static_cast<float>(l), 0.25f, -0.1f * static_cast<float>(l)});
        layers.push_back(layer);
        for (int s = 0; s < 40; ++s) {
            Object* slot = w.scene().CreateObject("slot", layer);
            slot->GetTransform().SetLocalPosition(
                {0.3f * static_cast<float>(s % 8), 0.4f * static_cast<float>(s / 8), 0});
            pieces.push_back(Sprite("piece", {0, 0.1f, 0}, 0, "Fruit_1", 0, slot));
        }
    }
    // Compares each item with what its transform works out by itself, so a parent pose left over
    // from an earlier collection would show up as a difference. ASSERT_EQ returns from the lambda
    // alone; the steps after it still run.
    auto expectPlaced = [&](const char* when) {
        queue.Collect(*camera);
        ASSERT_EQ(queue.size(), pieces.size()) << when;
        for (const RenderItem& item : queue) {
            const Transform& t = item.renderer->GetTransform();
            // Positions must match exactly, while rotation and size may differ by float rounding.
            EXPECT_EQ(item.position, t.Position()) << when;
            EXPECT_FLOAT_EQ(item.rotation, t.Rotation().ZDegrees()) << when;
            Vec3 scale = t.LossyScale();
            EXPECT_FLOAT_EQ(item.size.x, 1.2f * std::fabs(scale.x)) << when;
        }
    };
    expectPlaced("at first");
    board->GetTransform().SetLocalPosition({-1, 2, 0});
    expectPlaced("board moved");
    // The changes pile up: the board stays where it was moved to, layer 0 keeps its pose, layer 1
    // turns and layer 2 shrinks to half. One collection thus has to tell apart siblings with
    // different poses.
    layers[1]->GetTransform().SetLocalRotation(Quat::FromZDegrees(30));
    layers[2]->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    expectPlaced("layers turned and scaled");
    board->GetTransform().SetLocalRotation(Quat::FromZDegrees(-45));
    expectPlaced("board turned");
}

TEST_F(RenderQueueTest, CollectingAllocatesNothingOnceWarm) {
    // Four sorting orders, three depths and two sprites are mixed, so each collection has real
    // sorting to do.
    for (int i = 0; i < 120; ++i)
        Sprite("piece", {0.1f * static_cast<float>(i), 0, static_cast<float>(i % 3)}, i % 4,
               i % 2 ? "Fruit_1" : "Dish");
    // The first collection may allocate to make room; the sixty counted after it may not.
    queue.Collect(*camera);
    const std::size_t warm = queue.size();
    std::size_t before = fruitcup::test::AllocationCount();
    for (int frame = 0; frame < 60; ++frame) queue.Collect(*camera);
    EXPECT_EQ(fruitcup::test::AllocationCount() - before, 0u);
    EXPECT_EQ(queue.size(), warm);
    // Without this check, a queue that collected nothing would pass as allocating nothing.
    EXPECT_EQ(warm, 120u);
}

TEST_F(RenderQueueTest, TemplatesSetSpriteTintFlipAndOrder) {
    // Comes before BuildTemplate, which has to find the component type that the JSON names.
    RegisterRenderComponents();
    ReadResult r;
    Json j = Json::parse(R"({"name": "Fruit", "components": [
        {"type": "SpriteRenderer", "sprite": "Fruit_1", "color": {"r": 0.5, "g": 1, "b": 1, "a": 0.5},
         "flipX": true, "sortingOrder": 7}]})");
    Object* tmpl = Resources::BuildTemplate(w.scene(), j, "Fruit", r);
    ASSERT_NE(tmpl, nullptr);
    ASSERT_TRUE(r.Clean());
    EXPECT_TRUE(Drawn().empty());  // a template is never drawn
    Object* copy = w.scene().Instantiate(*tmpl);
    copy->SetActive(true);
    queue.Collect(*camera);
    ASSERT_EQ(queue.size(), 1u);
    const RenderItem& item = queue.Items()[0];
    EXPECT_EQ(item.renderer->SpriteName(), "Fruit_1");
    EXPECT_EQ(item.color, (Color{0.5f, 1, 1, 0.5f}));
    EXPECT_TRUE(item.flipX);
    EXPECT_EQ(item.sortingOrder, 7);
    // The copy gets a creation order of its own rather than the template's. Since that number
    // settles ties in drawing, copying it would leave equal copies without a defined order.
    EXPECT_GT(item.renderer->CreationOrder(), tmpl->GetComponent<SpriteRenderer>()->CreationOrder());
}
