// The extension helpers: scheduling on scaled or real time, adding a component once, view-item
// lists, transform resets, seeded shuffles and draws, and culling masks by layer name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/foundation/GameExtensions.h"
#include "tests/common/TestWorld.h"
#include "tests/game/foundation/FoundationFixture.h"

using fruitcup::GameExtensions;
using fruitcup::Space;
using fruitcup::test::Host;
using fruitcup::test::kStep;
using fruitcup::test::TestWorld;

namespace {

// A minimal component whose single value can be followed through a copy. Each test sets or
// compares `tag` to tell one item from another.
struct Item : engine::CloneableComponent<Item> {
    ENGINE_COMPONENT(Item)
  public:
    int tag = 0;
    // The visitor is given `tag` by reference under its name. The copy test below expects a
    // changed `tag` to arrive in the clone, so a new field that should be copied belongs in this
    // list too.
    template <class V>
    void Fields(V& v) {
        v("tag", tag);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// GameExtensions: scheduling

TEST(GameExtensions, ScheduleRunsOnScaledOrRealTime) {
    TestWorld w;
    auto* host = w.scene().CreateObject("host")->AddComponent<Host>();
    // -1 marks a task that has not run. It lies well outside the tolerance around 1.0 and 2.0, so
    // a callback that never fires fails the checks at the end.
    double scaledAt = -1, defaultAt = -1, realAt = -1;
    // At half speed one second of game time takes two real seconds, so a 1 s task is due at 2.0 on
    // the unscaled clock when scaled and at 1.0 when on real time.
    w.time().timeScale = 0.5f;
    // The overload without a flag must behave like the one given false, which is why both are
    // expected at 2.0.
    EXPECT_TRUE(GameExtensions::Schedule(*host, 1.0f, [&] { defaultAt = w.time().unscaledTime; }).Running());
    EXPECT_TRUE(
        GameExtensions::Schedule(*host, 1.0f, false, [&] { scaledAt = w.time().unscaledTime; }).Running());
    EXPECT_TRUE(
        GameExtensions::Schedule(*host, 1.0f, true, [&] { realAt = w.time().unscaledTime; }).Running());
    w.Run(2.5);
    // A task can only run when a frame runs, so it may land up to one step away from its due time.
    // The extra 1e-6 absorbs rounding in the summed clock.
    EXPECT_NEAR(realAt, 1.0, kStep + 1e-6);
    EXPECT_NEAR(scaledAt, 2.0, kStep + 1e-6);
    EXPECT_NEAR(defaultAt, 2.0, kStep + 1e-6);
}

TEST(GameExtensions, AScheduledTaskStoppedByItsHandleNeverRuns) {
    TestWorld w;
    auto* host = w.scene().CreateObject("host")->AddComponent<Host>();
    int stopped = 0, kept = 0;
    auto h = GameExtensions::Schedule(*host, 0.5f, [&] { ++stopped; });
    // The second task has the same delay and is left alone. Its count of 1 proves that the later
    // run really passed the due time, so the 0 for the stopped task means something.
    GameExtensions::Schedule(*host, 0.5f, [&] { ++kept; });
    // A quarter second is half the delay, so the handle is stopped while its task is still
    // waiting.
    w.Run(0.25);
    h.Stop();
    EXPECT_FALSE(h.Running());
    w.Run(1.0);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(kept, 1);
}

TEST(GameExtensions, ScheduleIsRefusedOnAnInactiveObjectAndStopsWhenItsObjectIsDeactivated) {
    TestWorld w;
    engine::Object* obj = w.scene().CreateObject("host");
    auto* host = obj->AddComponent<Host>();
    int ran = 0;
    obj->SetActive(false);
    // With a delay of zero the task would be due almost at once, so if it were merely held back it
    // would show up in the run after reactivation.
    auto refused = GameExtensions::Schedule(*host, 0.0f, [&] { ++ran; });
    EXPECT_FALSE(refused.Running());
    obj->SetActive(true);
    w.Run(1.0);
    EXPECT_EQ(ran, 0) << "a refused task does not wait for the object to come back";

    auto h = GameExtensions::Schedule(*host, 0.5f, true, [&] { ++ran; });
    // One frame passes first, so the object is switched off with the task already under way.
    w.Frames(1);
    // The object goes off and on again with no frame between. The task must therefore be ended by
    // the deactivation itself; something that only looked at the active state once per frame would
    // miss it.
    obj->SetActive(false);
    obj->SetActive(true);
    w.Run(1.0);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(ran, 0);
}

// ---------------------------------------------------------------------------------------------
// GameExtensions: components and view-item lists

TEST(GameExtensions, TryAddComponentReturnsTheExistingOneOrAddsOne) {
    TestWorld w;
    engine::Object* obj = w.scene().CreateObject("obj");
    Item* added = GameExtensions::TryAddComponent<Item>(*obj);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(obj->ComponentCount(), 1u);
    // The second call has to give back the very same pointer and leave the count at 1, so values
    // already set on the component survive repeated calls.
    EXPECT_EQ(GameExtensions::TryAddComponent<Item>(*obj), added);
    EXPECT_EQ(obj->ComponentCount(), 1u);
    // The lookup goes by component type: an Item on the object does not stand in for a Host, so
    // this call adds a second component.
    EXPECT_NE(GameExtensions::TryAddComponent<Host>(*obj), nullptr);
    EXPECT_EQ(obj->ComponentCount(), 2u);
}

namespace {

// Three active rows under one parent, with a second parent placed and scaled differently. `w` is
// declared first because the objects below it are created from its scene while the members are
// being initialised.
struct ListFixture : ::testing::Test {
    TestWorld w;
    engine::Object* oldParent = w.scene().CreateObject("old");
    engine::Object* parent = w.scene().CreateObject("content");
    std::vector<Item*> list;

    void SetUp() override {
        oldParent->GetTransform().SetLocalPosition({100, 0, 0});
        parent->GetTransform().SetLocalPosition({10, 20, 0});
        // The scale of 2 and the offset make world and local placement differ. Row 1 sits at (101,
        // 1, 0) in the world; to stay there under `parent` it needs local position (45.5, -9.5, 0)
        // and local scale 0.5.
        parent->GetTransform().SetLocalScale({2, 2, 2});
        for (int i = 0; i < 3; ++i) {
            engine::Object* o = w.scene().CreateObject("Row", oldParent);
            o->GetTransform().SetLocalPosition({static_cast<float>(i), 1, 0});
            Item* item = o->AddComponent<Item>();
            item->tag = i;
            list.push_back(item);
        }
    }
};

// Compares axis by axis with a small tolerance, because world positions and scales pass through
// parent transforms and pick up rounding.
void ExpectNear(engine::Vec3 a, engine::Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

}  // namespace

TEST_F(ListFixture, CloneObjectInListReusesInactiveItemsFirstInListOrder) {
    GameExtensions::DeactivateObjectInList(list);
    for (Item* item : list) EXPECT_FALSE(item->Owner().ActiveSelf());
    list[0]->Owner().SetActive(true);  // a shown item is skipped

    // The position is read before the call, since the item is about to change parent.
    engine::Vec3 world = list[1]->GetTransform().Position();
    Item* a = GameExtensions::CloneObjectInList(list, *list[0], parent);
    // The same call gives a different item this time: the first call activated `list[1]`, so the
    // next inactive one in order is `list[2]`.
    Item* b = GameExtensions::CloneObjectInList(list, *list[0], parent);
    EXPECT_EQ(a, list[1]);
    EXPECT_EQ(b, list[2]);
    // Reuse must not grow the list. A copy is made only once no inactive item is left.
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(a->Owner().ActiveSelf());
    EXPECT_EQ(a->Owner().Parent(), parent);
    ExpectNear(a->GetTransform().Position(), world, "reused item keeps its world position");
    ExpectNear(a->GetTransform().LossyScale(), {1, 1, 1}, "reused item keeps its world scale");
}

TEST_F(ListFixture, CloneObjectInListAddsOneCopyOfTheTemplateWhenEveryItemIsShown) {
    // The tag and the name are changed from what SetUp gave, so a copy showing 42 and "Template
    // Row" can only have taken them from this template and not from a default or another row.
    list[1]->tag = 42;
    list[1]->Owner().SetName("Template Row");
    engine::Vec3 world = list[1]->GetTransform().Position();
    std::size_t objects = w.scene().ObjectCount();

    // All three rows are active, so there is nothing to reuse and the call has to make a copy and
    // append it.
    Item* copy = GameExtensions::CloneObjectInList(list, *list[1], parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list.back(), copy);
    // Exactly one object is added to the scene, so no helper object is left behind by the copying.
    EXPECT_EQ(w.scene().ObjectCount(), objects + 1);
    EXPECT_NE(&copy->Owner(), &list[1]->Owner());
    EXPECT_EQ(copy->Owner().Name(), "Template Row");
    EXPECT_EQ(copy->tag, 42);
    EXPECT_EQ(copy->Owner().Parent(), parent);
    EXPECT_TRUE(copy->Owner().ActiveSelf());
    ExpectNear(copy->GetTransform().Position(), world, "copy keeps the template's world position");
    ExpectNear(copy->GetTransform().LossyScale(), {1, 1, 1}, "copy keeps the template's world scale");
    EXPECT_EQ(list[1]->Owner().Parent(), oldParent) << "the template stays where it was";
}

TEST_F(ListFixture, ACopyOfAnInactiveTemplateStartsInactive) {
    Item* hidden = list[0];
    // The template is kept out of the list, and both listed items are shown. The hidden template
    // is therefore not picked for reuse, and a copy is made.
    std::vector<Item*> shown{list[1], list[2]};
    hidden->Owner().SetActive(false);
    Item* copy = GameExtensions::CloneObjectInList(shown, *hidden, parent);
    EXPECT_EQ(shown.size(), 3u);
    // The copy takes over the template's own active state, so a caller with a hidden template has
    // to activate the result to show it.
    EXPECT_FALSE(copy->Owner().ActiveSelf());
}

// ---------------------------------------------------------------------------------------------
// GameExtensions: transform resets

TEST(GameExtensions, ResetPutsATransformBackToANeutralPlacement) {
    struct Case {
        const char* name;
        Space space;
        engine::Vec3 parentScale;
        engine::Vec3 wantWorldPos;
        engine::Vec3 wantLocalScale;
        bool rotationNeutral;
    };
    // A world reset needs a local scale that cancels the parent's: for (2, 4, 0.5) that is (1/2,
    // 1/4, 1/0.5) = (0.5, 0.25, 2). A local reset puts the child on its parent's origin, here (5,
    // 5, 0).
    const Case cases[] = {
        {"local", Space::Local, {2, 2, 2}, {5, 5, 0}, {1, 1, 1}, false},
        {"world, uniform", Space::World, {2, 2, 2}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true},
        {"world, per axis", Space::World, {2, 4, 0.5f}, {0, 0, 0}, {0.5f, 0.25f, 2}, true},
        {"none", Space::None, {2, 2, 2}, {}, {3, 3, 3}, false},
    };
    for (const Case& c : cases) {
        TestWorld w;
        engine::Object* p = w.scene().CreateObject("parent");
        p->GetTransform().SetLocalPosition({5, 5, 0});
        // The parent is turned as well, so a neutral local rotation and a neutral world rotation
        // are different results and the two spaces cannot be mixed up.
        p->GetTransform().SetLocalRotation(engine::Quat::FromZDegrees(30));
        p->GetTransform().SetLocalScale(c.parentScale);
        engine::Object* o = w.scene().CreateObject("child", p);
        engine::Transform& t = o->GetTransform();
        t.SetLocalPosition({1, 2, 3});
        t.SetLocalRotation(engine::Quat::FromZDegrees(45));
        // The `None` case starts at scale 3, so a scale left alone can be told from one reset to
        // 1.
        t.SetLocalScale(c.space == Space::None ? engine::Vec3{3, 3, 3} : engine::Vec3{1, 1, 1});
        engine::Vec3 before = t.Position();

        GameExtensions::Reset(t, c.space);
        switch (c.space) {
            case Space::Local:
                EXPECT_EQ(t.LocalPosition(), (engine::Vec3{0, 0, 0})) << c.name;
                EXPECT_EQ(t.LocalRotation(), engine::Quat::Identity()) << c.name;
                ExpectNear(t.Position(), c.wantWorldPos, c.name);
                break;
            case Space::World:
                ExpectNear(t.Position(), c.wantWorldPos, c.name);
                // A quaternion and its negative describe the same rotation, so w may come out as 1
                // or -1 when the transform is unrotated. Comparing the absolute value accepts
                // both.
                EXPECT_NEAR(std::fabs(t.Rotation().w), 1.0f, 1e-5) << c.name;
                ExpectNear(t.LossyScale(), {1, 1, 1}, c.name);
                break;
            case Space::None:
                ExpectNear(t.Position(), before, c.name);
                break;
        }
        ExpectNear(t.LocalScale(), c.wantLocalScale, c.name);
    }
}

// ---------------------------------------------------------------------------------------------
// GameExtensions: shuffling

TEST(GameExtensions, ShuffleGivesEveryOrderAboutEquallyOften) {
    // Fixed seeds make the counts exact for a build; the bounds are many standard deviations
    // wide, so only a biased shuffle can miss them.
    struct Case {
        std::size_t size;
        int runs;
        double slack;  // allowed relative distance from the even share
    };
    // The even shares are 20000 / 2 = 10000, 30000 / 6 = 5000 and 48000 / 24 = 2000. The slack
    // turns them into allowed distances of 500, 400 and 240.
    for (Case c : {Case{2, 20000, 0.05}, Case{3, 30000, 0.08}, Case{4, 48000, 0.12}}) {
        GameExtensions::Seed(20240601u + static_cast<std::uint32_t>(c.size));
        std::map<std::vector<int>, int> seen;
        for (int r = 0; r < c.runs; ++r) {
            // Every run starts from the sorted order again, so the final arrangement is the
            // permutation made by that one shuffle.
            std::vector<int> v(c.size);
            std::iota(v.begin(), v.end(), 0);
            GameExtensions::Shuffle(v);
            ++seen[v];
        }
        // The number of possible orders is the factorial of the size: 4 items give 2 * 3 * 4 = 24.
        int orders = 1;
        for (std::size_t i = 2; i <= c.size; ++i) orders *= static_cast<int>(i);
        // The loop below visits only orders that occurred, so a missing one has to be caught here
        // by the count.
        EXPECT_EQ(static_cast<int>(seen.size()), orders) << c.size << " items: every order occurs";
        const double share = static_cast<double>(c.runs) / orders;
        for (auto& [order, count] : seen) EXPECT_NEAR(count, share, share * c.slack) << c.size << " items";
    }
}

TEST(GameExtensions, SeededShufflesRepeat) {
    // Two shuffles follow one seed, so the comparison also covers the generator's state carried
    // from the first shuffle into the second.
    auto run = [](std::uint32_t seed) {
        GameExtensions::Seed(seed);
        std::vector<int> v(20);
        std::iota(v.begin(), v.end(), 0);
        GameExtensions::Shuffle(v);
        GameExtensions::Shuffle(v);
        return v;
    };
    std::vector<int> a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Sorting the result must give 0 to 19 again, which shows that no value was lost or doubled.
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> ids(20);
    std::iota(ids.begin(), ids.end(), 0);
    EXPECT_EQ(sorted, ids) << "a shuffle only reorders";
}

// A seed must deal the same board wherever the game runs: Below draws the same numbers with any
// standard library (the browser build's included), and the same as GCC's uniform distribution, so
// the desktop's deals (and their golden pictures) are the ones they were.
TEST(GameExtensions, BelowDrawsTheSameNumbersWithEveryLibrary) {
    // The ranges run from 1, where 0 is the only possible draw, up to the largest 32-bit value.
    // All draws come from one seed in sequence, so an expected number belongs to its place in the
    // row as well as to its range.
    const std::uint32_t ranges[] = {1, 2, 3, 7, 40, 1000, 4294967295u};
    const std::uint32_t expected[] = {0, 0, 2, 2, 17, 978, 3107259286u};
    GameExtensions::Seed(7);
    for (std::size_t i = 0; i < std::size(ranges); ++i)
        EXPECT_EQ(GameExtensions::Below(ranges[i]), expected[i]) << "range " << ranges[i];
#if defined(__GLIBCXX__)
    // Both generators start from the same seed and must stay in step. That holds only if each draw
    // uses up as many raw numbers as the library's distribution does, including numbers it
    // rejects.
    std::mt19937 reference(11);
    GameExtensions::Seed(11);
    for (std::uint32_t n = 1; n < 5000; n += 7) {
        // The distribution includes its upper bound, hence n - 1 to match a draw below n.
        std::uniform_int_distribution<std::uint32_t> d(0, n - 1);
        ASSERT_EQ(GameExtensions::Below(n), d(reference)) << "range " << n;
    }
#endif
}

TEST(GameExtensions, ShuffleLeavesEmptyAndOneItemListsAlone) {
    GameExtensions::Seed(1);
    // An empty list is the edge where size() - 1 would wrap round in unsigned arithmetic. The
    // shuffle has to return with the list still empty.
    std::vector<std::string> empty;
    GameExtensions::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<std::string> one{"only"};
    GameExtensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<std::string>{"only"});
}

TEST(GameExtensions, CullingMaskSwitchesOneLayerByName) {
    fruitcup::test::TestWorld w;
    auto* cam = w.scene().CreateObject("cam")->AddComponent<engine::Camera>();
    // Starting from an empty mask, every bit seen afterwards was set by the helper.
    cam->SetCullingMask(0);
    GameExtensions::CullingMaskEnable(*cam, "UI");
    EXPECT_EQ(cam->CullingMask(), 1 << 5);
    GameExtensions::CullingMaskEnable(*cam, "Default");
    // Enabling adds to the mask and does not replace it: 32 for "UI" and 1 for "Default" give 33.
    // Disabling "UI" then clears bit 5 alone and leaves 1.
    EXPECT_EQ(cam->CullingMask(), (1 << 5) | 1);
    GameExtensions::CullingMaskDisable(*cam, "UI");
    EXPECT_EQ(cam->CullingMask(), 1);
}
