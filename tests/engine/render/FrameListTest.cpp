// The frame's list: what it holds and in which order, when a frame is built at all, and the
// safety net that names what changed without a draw version bump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameList.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/TestWorld.h"

using namespace engine;
using fruitcup::test::TestWorld;

namespace {

// A draw version the test moves by hand (the scene's, as the setters would bump it).
std::uint64_t g_version = 1;
std::uint64_t TestVersion() {
    return g_version;
}

struct FrameListTest : ::testing::Test {
    TestWorld w;
    Camera* camera = nullptr;
    FrameList frame;
    const FrameSize size{360, 640, 720, 1280};  // half the logical screen's pixels
    std::vector<std::string> reports;
    std::uint64_t (*sceneVersion)() = FrameList::DrawVersionSource();

    void SetUp() override {
        SpriteLibrary::Clear();
        ASSERT_TRUE(SpriteLibrary::Add({"Fruit_1", "sprites/Fruit_1.svg", 120, 100, 100, {0.5f, 0.5f}}));
        Object* o = w.scene().CreateObject("Main Camera");
        camera = o->AddComponent<Camera>();
        camera->SetOrthographicSize(6.4f);  // 12.8 world units tall: 100 logical pixels a unit
        camera->SetBackgroundColor({0.25f, 0.5f, 0.75f, 1});
        g_version = 1;
        FrameList::SetDrawVersionSource(&TestVersion);
        FrameList::SetUnbumpedHandler([this](const std::string& m) { reports.push_back(m); });
        frame.SetChecking(false);
    }
    void TearDown() override {
        FrameList::SetDrawVersionSource(sceneVersion);
        FrameList::SetUnbumpedHandler(nullptr);
        SpriteLibrary::Clear();
    }
    SpriteRenderer* Sprite(const char* name, Vec3 pos, int order = 0) {
        Object* o = w.scene().CreateObject(name);
        o->GetTransform().SetLocalPosition(pos);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSortingOrder(order);
        r->SetSprite("Fruit_1");
        return r;
    }
    // One frame as a backend runs it: whether it drew.
    bool Frame(std::uint64_t cache = 0, bool force = false) {
        if (!frame.Prepare(size, cache, force)) return false;
        const bool changed = frame.Build(size);
        if (changed) frame.Drawn(cache);
        return changed;
    }
};

}  // namespace

TEST_F(FrameListTest, HoldsTheBackgroundAndSpritesInDrawingOrderPlacedInOutputPixels) {
    Sprite("Top", {1, 2, 0}, 5);
    Sprite("Bottom", {0, 0, 0}, 1)->SetFlipX(true);
    frame.Build(size);
    const auto& items = frame.Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, FrameItemKind::Background);
    EXPECT_EQ(items[0].color, (Color{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(items[1].source->Owner().Name(), "Bottom");
    EXPECT_EQ(items[2].source->Owner().Name(), "Top");
    // 120 × 100 pixels at 100 per unit is 1.2 × 1 units, 60 × 50 output pixels at 50 a unit;
    // the pivot in the middle.
    const FrameItem& top = items[2];
    EXPECT_FLOAT_EQ(top.w, 60);
    EXPECT_FLOAT_EQ(top.h, 50);
    EXPECT_FLOAT_EQ(top.cx, 30);
    EXPECT_FLOAT_EQ(top.cy, 25);
    EXPECT_FLOAT_EQ(top.x, 180 + 50 - 30);   // one unit right of the centre
    EXPECT_FLOAT_EQ(top.y, 320 - 100 - 25);  // two units up, y down
    EXPECT_TRUE(items[1].flipX);
}

TEST_F(FrameListTest, AFrameIsBuiltOnlyWhenAVersionOrTheSizeSaysSo) {
    FrameList::SetDrawVersionSource(sceneVersion);  // the scene's own draw version
    ASSERT_NE(sceneVersion, nullptr);
    SpriteRenderer* fruit = Sprite("Fruit", {0, 0, 0});
    ASSERT_TRUE(Frame());  // the first picture
    struct Case {
        const char* what;
        void (*change)(SpriteRenderer&);
        bool built;
    };
    const Case cases[] = {
        {"nothing", [](SpriteRenderer&) {}, false},
        {"a new colour",
         [](SpriteRenderer& r) {
             r.SetColor({1, 0, 0, 1});
         },
         true},
        {"the same colour again",
         [](SpriteRenderer& r) {
             r.SetColor({1, 0, 0, 1});
         },
         false},
        {"a move",
         [](SpriteRenderer& r) {
             r.GetTransform().SetLocalPosition({0.5f, 0, 0});
         },
         true},
        {"a move to where it is",
         [](SpriteRenderer& r) {
             r.GetTransform().SetLocalPosition({0.5f, 0, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        const std::uint64_t builds = frame.Builds();
        c.change(*fruit);
        Frame();
        EXPECT_EQ(frame.Builds() - builds, c.built ? 1u : 0u) << c.what;
    }
    // A new cache version or a forced redraw draws even an unchanged list; a new size too.
    EXPECT_TRUE(Frame(1)) << "the cache moved";
    EXPECT_FALSE(Frame(1)) << "and stays";
    EXPECT_TRUE(Frame(1, true)) << "forced";
    const std::uint64_t skipped = frame.Skipped();
    EXPECT_FALSE(Frame(1));
    EXPECT_EQ(frame.Skipped(), skipped + 1);
}

TEST_F(FrameListTest, ARebuiltListDrawsOnlyWhenSomethingDrawnReallyChanged) {
    SpriteRenderer* fruit = Sprite("Fruit", {0, 0, 0});
    ASSERT_TRUE(Frame());
    ++g_version;
    EXPECT_FALSE(Frame()) << "a version bump with the same picture draws nothing";
    fruit->GetTransform().SetLocalPosition({1, 0, 0});
    ++g_version;
    EXPECT_TRUE(Frame()) << "the sprite moved";
}

TEST_F(FrameListTest, TheSafetyNetNamesWhatChangedWithoutAVersionBump) {
    Sprite("Still", {0, 0, 0});
    SpriteRenderer* sneaky = Sprite("Sneaky", {1, 1, 0});
    frame.SetChecking(true);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(reports.empty()) << "an unchanged frame checks clean";

    // Planted through the test's hook: the frame list's draw version source is frozen (as a
    // setter that forgot to bump would leave it), so the colour changes with no bump seen.
    sneaky->SetColor({1, 0, 0, 1});
    Frame();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("'Sneaky'"), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find("'Still'"), std::string::npos) << reports[0];

    // With the bump the same kind of change is fine.
    sneaky->SetColor({0, 1, 0, 1});
    ++g_version;
    Frame();
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(FrameListTest, WithoutAVersionSourceEveryFrameIsBuiltAndCompared) {
    FrameList::SetDrawVersionSource(nullptr);
    SpriteRenderer* fruit = Sprite("Fruit", {0, 0, 0});
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(Frame());
    fruit->SetColor({1, 0, 0, 1});
    EXPECT_TRUE(Frame()) << "found by comparing the lists";
    EXPECT_EQ(frame.Skipped(), 0u);
}

TEST_F(FrameListTest, BuildingASteadyFrameAllocatesNothing) {
    for (int i = 0; i < 20; ++i) Sprite("Fruit", {static_cast<float>(i) * 0.1f, 0, 0}, i % 3);
    frame.Build(size);
    frame.Build(size);
    EXPECT_EQ(fruitcup::test::AllocationsIn([&] { frame.Build(size); }), 0u);
}
