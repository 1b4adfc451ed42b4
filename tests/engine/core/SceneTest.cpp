/*
 * Builds small scenes and checks what the engine does with them: when components get their
 * callbacks, when destroyed things vanish, how placement, paths and copies work, and how
 * components are looked up. Most life-cycle tests share one pattern: components append a line to
 * the global g_log, the test runs frames or ticks, then compares the log with an exact sequence.
 * Because the log is shared, the fixture empties it before each test, and tests clear it again
 * midway to look at one step alone. The lookup tests compare pointers instead, asking the same
 * questions repeatedly so that remembered answers are tested as well as first ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "tests/common/TestWorld.h"

using namespace engine;
using fruitcup::test::TestWorld;

namespace {

// Global because components have no link to the running test. It outlives each test, so whatever
// is not cleared leaks into the next comparison.
std::vector<std::string> g_log;

// Writes "tag.Callback" for each life-cycle call, so one vector shows both who ran and in what
// order.
struct Probe : CloneableComponent<Probe> {
    std::string tag;
    Ref<Object> target;
    // The default argument lets a Probe be made without a tag. A copy gets its tag from the source
    // because tag is a declared field.
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void Awake() override { g_log.push_back(tag + ".Awake"); }
    void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
    void Start() override { g_log.push_back(tag + ".Start"); }
    void Update() override { g_log.push_back(tag + ".Update"); }
    void LateUpdate() override { g_log.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
    template <class V>
    void Fields(V& v) {
        v("tag", tag);
        v("target", target);
    }
};

struct SceneTest : ::testing::Test {
    TestWorld w;
    void SetUp() override { g_log.clear(); }
};

}  // namespace

TEST_F(SceneTest, LifeCycleRunsInTheDocumentedOrder) {
    Object* o = w.scene().CreateObject("a");
    o->AddComponent<Probe>("a");
    // Awake and OnEnable run inside AddComponent, before any frame. Start waits for the first
    // frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_log.clear();
    w.Frames(2);
    // Start appears once, ahead of the first Update. The second frame goes straight to Update.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(SceneTest, UpdatesRunInCreationOrderAndNewComponentsWaitForTheNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            g_log.push_back("spawner");
            // Without the flag a new object would appear in each frame and the expected list would
            // not hold.
            if (!done) {
                done = true;
                // Adds a component while the scene is in the middle of its updates, so the
                // newcomer must not disturb the pass under way.
                GetScene().CreateObject("late")->AddComponent<Probe>("late");
            }
        }
    };
    w.scene().CreateObject("b")->AddComponent<Probe>("b");
    w.scene().CreateObject("s")->AddComponent<Spawner>();
    w.scene().CreateObject("c")->AddComponent<Probe>("c");
    w.Frames(1);
    // Drops the frame in which the spawning happened. Only the following one is compared, where
    // late takes its turn after b and c.
    g_log.clear();
    w.Frames(1);
    std::vector<std::string> updates;
    // "LateUpdate" contains "Update", so it needs the second test. The search is case-sensitive,
    // which keeps "late.Update" in, and the bare "spawner" line falls out.
    for (auto& l : g_log)
        if (l.find("Update") != std::string::npos && l.find("Late") == std::string::npos)
            updates.push_back(l);
    EXPECT_EQ(updates, (std::vector<std::string>{"b.Update", "c.Update", "late.Update"}));
}

TEST_F(SceneTest, InactiveObjectsAwakeOnlyWhenFirstActivated) {
    Object* parent = w.scene().CreateObject("parent");
    parent->SetActive(false);
    Object* child = w.scene().CreateObject("child", parent);
    // The child's own flag is on, but its parent is inactive, so adding the component triggers no
    // callback.
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(g_log.empty());
    // ActiveSelf is the object's own flag, while ActiveInHierarchy also needs the parents to be
    // active.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    g_log.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(SceneTest, DestructionIsDeferredToTheEndOfTheFrameAndRefsReadNone) {
    Object* o = w.scene().CreateObject("doomed");
    Probe* p = o->AddComponent<Probe>("d");
    Object* child = w.scene().CreateObject("child", o);
    // One reference each to the object, its child and its component: destroying the object must
    // empty all three.
    Ref<Object> ro = o, rc = child;
    Ref<Probe> rp = p;
    w.scene().Destroy(o);
    EXPECT_TRUE(ro);  // still there until the frame ends
    EXPECT_EQ(rp.Get(), p);
    w.Frames(1);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rp);
    // The count reaches zero because the child goes with its parent, though only the parent was
    // passed to Destroy.
    EXPECT_EQ(w.scene().ObjectCount(), 0u);
    EXPECT_EQ(g_log.back(), "d.OnDestroy");
}

TEST_F(SceneTest, RefToAReusedSlotDoesNotMatchTheNewObject) {
    Object* a = w.scene().CreateObject("a");
    Ref<Object> ra = a;
    // Read now, because the pointer must not be used once the object is gone.
    const auto slot = a->SlotIndex();
    w.scene().Destroy(a);
    // Carries out the pending destruction at once, so the slot is free without running a frame.
    w.scene().FlushDestroyed();
    Object* b = w.scene().CreateObject("b");  // takes the freed slot
    // If the slot were not reused, the check on ra would prove nothing.
    ASSERT_EQ(b->SlotIndex(), slot);
    // The slot is occupied again, so the reference must compare more than the index to know that
    // its object is gone.
    EXPECT_FALSE(ra);
    EXPECT_EQ(Ref<Object>(b).Get(), b);
}

TEST_F(SceneTest, DestroyingAComponentLeavesTheObject) {
    Object* o = w.scene().CreateObject("o");
    Probe* p = o->AddComponent<Probe>("p");
    w.scene().Destroy(p);
    // Lookups stop finding the component as soon as Destroy is called, even though the pending
    // removal is finished by the frame.
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);  // already invisible to lookups
    w.Frames(1);
    EXPECT_EQ(o->ComponentCount(), 0u);
    EXPECT_TRUE(Ref<Object>(o));
}

TEST_F(SceneTest, WorldPlacementFollowsParents) {
    Object* parent = w.scene().CreateObject("parent");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    parent->GetTransform().SetLocalRotation(Quat::FromZDegrees(90));
    Object* child = w.scene().CreateObject("child", parent);
    child->GetTransform().SetLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), turns 90
    // degrees to (0, 2, 0) and moves to (10, 2, 0).
    Vec3 p = child->GetTransform().Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(child->GetTransform().LossyScale().x, 2, 1e-6);

    // With no parent, local and world values are the same, so the local position becomes (10, 2,
    // 0) and the local scale 2.
    child->SetParent(nullptr, true);  // keeps its world placement
    EXPECT_NEAR(child->GetTransform().LocalPosition().y, 2, 1e-4);
    EXPECT_NEAR(child->GetTransform().LocalScale().x, 2, 1e-5);
    // The local position stays (10, 2, 0), so the child moves in the world: doubled to (20, 4, 0),
    // turned to (-4, 20, 0), placed at (6, 20, 0).
    child->SetParent(parent, false);  // keeps its local values
    EXPECT_NEAR(child->GetTransform().LocalPosition().y, 2, 1e-4);
}

TEST_F(SceneTest, SetWorldPositionUnderAScaledParent) {
    Object* parent = w.scene().CreateObject("parent");
    parent->GetTransform().SetLocalPosition({1, 1, 0});
    parent->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    Object* child = w.scene().CreateObject("child", parent);
    // The setter has to undo the parent: (2, 3, 0) less (1, 1, 0) is (1, 2, 0), and dividing by
    // 0.5 gives a local (2, 4, 0).
    child->GetTransform().SetPosition({2, 3, 0});
    Vec3 p = child->GetTransform().Position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    EXPECT_NEAR(child->GetTransform().LocalPosition().x, 2, 1e-5);
}

TEST_F(SceneTest, SiblingOrderAndPathLookup) {
    Object* root = w.scene().CreateObject("Board");
    Object* a = w.scene().CreateObject("A", root);
    Object* b = w.scene().CreateObject("B", root);
    w.scene().CreateObject("Deep", b);
    EXPECT_EQ(a->SiblingIndex(), 0u);
    // A moves from first to last, so B slides down to index 0.
    a->SetAsLastSibling();
    EXPECT_EQ(root->Child(0), b);
    EXPECT_EQ(root->Child(1), a);
    // A scene path begins with the root object's own name, whereas Object::Find starts at the
    // children.
    EXPECT_EQ(w.scene().Find("Board/B/Deep")->Name(), "Deep");
    EXPECT_EQ(w.scene().Find("Board/C"), nullptr);
}

TEST_F(SceneTest, InstantiateCopiesTheTreeAndPointsInnerReferencesAtTheCopy) {
    Object* src = w.scene().CreateObject("Template");
    // Inactive while it is put together, so the probes can be added and wired up without any
    // callback.
    src->SetActive(false);
    Object* inner = w.scene().CreateObject("Inner", src);
    Object* outside = w.scene().CreateObject("Outside");
    auto* p = src->AddComponent<Probe>("t");
    p->target = inner;
    auto* q = inner->AddComponent<Probe>("i");
    q->target = outside;
    EXPECT_TRUE(g_log.empty());

    // Waking the source logs its own callbacks, which are then cleared. What is compared below
    // comes from the copy alone.
    src->SetActive(true);
    g_log.clear();
    Object* copy = w.scene().Instantiate(*src);
    Probe* cp = copy->GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->target.Get(), copy->Find("Inner"));
    EXPECT_NE(cp->target.Get(), inner);
    EXPECT_EQ(copy->Find("Inner")->GetComponent<Probe>()->target.Get(), outside);  // outside stays
    // Life cycle runs once the copy is complete, parent first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"t.Awake", "t.OnEnable", "i.Awake", "i.OnEnable"}));
}

namespace {

// Classes for the component lookups: a base with two classes under it, an interface that is not
// the first base (so that a cast to it moves the pointer), and a class of its own.
struct Shape : Component {
    int sides = 0;
};
struct Square : Shape {};
struct Circle : Shape {};
struct Listener {
    virtual ~Listener() = default;
    // A pointer cast without the needed shift would read some other memory here, so finding 7
    // confirms the address.
    int heard = 7;
};
struct Speaker : Component, Listener {};
struct Lone : Component {};
// Each N makes a separate class, a cheap way to get many component types.
template <int N>
struct Numbered : Component {};

}  // namespace

TEST_F(SceneTest, GetComponentFindsByClassBaseAndInterfaceTheSameEveryTime) {
    Object* o = w.scene().CreateObject("Things");
    auto* square = o->AddComponent<Square>();
    auto* circle = o->AddComponent<Circle>();
    auto* speaker = o->AddComponent<Speaker>();
    Object* empty = w.scene().CreateObject("Empty");
    empty->AddComponent<Lone>();
    // Asked over and over, in turns, so that remembered answers are used.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(o->GetComponent<Square>(), square);
        EXPECT_EQ(o->GetComponent<Circle>(), circle);
        // Both Square and Circle are Shapes. The one added first wins.
        EXPECT_EQ(o->GetComponent<Shape>(), static_cast<Shape*>(square));  // the first one
        EXPECT_EQ(o->GetComponent<Speaker>(), speaker);
        Listener* listener = o->GetComponent<Listener>();
        EXPECT_EQ(listener, static_cast<Listener*>(speaker));
        ASSERT_NE(listener, nullptr);
        EXPECT_EQ(listener->heard, 7);
        // Misses are asked for in each round as well, so a remembered "no" must stay right too.
        EXPECT_EQ(o->GetComponent<Lone>(), nullptr);
        EXPECT_EQ(empty->GetComponent<Shape>(), nullptr);
        EXPECT_EQ(empty->GetComponent<Listener>(), nullptr);
        const Object& view = *o;
        // ComponentAt follows the order of adding: 0 is the Square, 1 the Circle, 2 the Speaker.
        EXPECT_EQ(ComponentCast<const Shape>(view.ComponentAt(1)), static_cast<const Shape*>(circle));
        EXPECT_EQ(ComponentCast<Square>(view.ComponentAt(1)), nullptr);
        EXPECT_EQ(ComponentCast<Component>(view.ComponentAt(2)), view.ComponentAt(2));
        std::vector<Shape*> shapes;
        o->GetComponents(shapes);
        EXPECT_EQ(shapes, (std::vector<Shape*>{square, circle}));
        EXPECT_EQ(w.scene().FindComponent<Listener>(), static_cast<Listener*>(speaker));
    }
}

TEST_F(SceneTest, GetComponentAnswersRightAmongMoreClassesThanItRemembers) {
    // Eighty classes, more than the remembered answers of one lookup hold.
    Object* o = w.scene().CreateObject("Many");
    std::vector<Component*> made;
    // The comma fold runs from left to right, so made[i] holds the component of class Numbered<i>.
    [&]<int... N>(std::integer_sequence<int, N...>) {
        (made.push_back(o->AddComponent<Numbered<N>>()), ...);
    }
    (std::make_integer_sequence<int, 80>{});
    // Added last, so a search for it has to pass all eighty others.
    auto* lone = o->AddComponent<Lone>();
    // The second round asks again after the casts below have brought in more classes than are
    // remembered, so forgotten answers must be worked out afresh.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(o->GetComponent<Lone>(), lone);
        EXPECT_EQ(o->GetComponent<Numbered<0>>(), made[0]);
        EXPECT_EQ(o->GetComponent<Numbered<79>>(), made[79]);
        EXPECT_EQ(o->GetComponent<Shape>(), nullptr);
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(ComponentCast<Lone>(made[i]), nullptr) << i;
            EXPECT_EQ(ComponentCast<Shape>(made[i]), nullptr) << i;
        }
    }
}

namespace {

// Only a LateUpdate, and an Update that comes from the class in between.
struct LateOnly : Component {
    void LateUpdate() override { g_log.push_back("late.LateUpdate"); }
};
struct Middle : Component {
    void Update() override { g_log.push_back("middle.Update"); }
};
// Overrides nothing itself. Deciding whether it needs updates must take inherited overrides into
// account, or middle.Update would be lost.
struct BelowMiddle : Middle {};

}  // namespace

TEST_F(SceneTest, UpdatesSkipComponentsWithoutOneAndKeepTheOrderOfTheOthers) {
    Object* o = w.scene().CreateObject("Mixed");
    o->AddComponent<Lone>();
    o->AddComponent<Probe>("a");
    o->AddComponent<Lone>();
    o->AddComponent<LateOnly>();
    o->AddComponent<BelowMiddle>();
    Probe* b = o->AddComponent<Probe>("b");
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        g_log.clear();
        w.scene().Tick();
        std::vector<std::string> expected;
        // Both Starts come before any Update, not each just ahead of its own component's first
        // Update.
        if (frame == 0) expected = {"a.Start", "b.Start"};
        for (const char* s :
             {"a.Update", "middle.Update", "b.Update", "a.LateUpdate", "late.LateUpdate", "b.LateUpdate"})
            expected.emplace_back(s);
        EXPECT_EQ(g_log, expected);
    }
    // Disabled, enabled again, destroyed: the lists follow.
    b->SetEnabled(false);
    g_log.clear();
    w.scene().Tick();
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"a.Update", "middle.Update", "a.LateUpdate", "late.LateUpdate"}));
    // b had its Start in the first frame, so enabling it again brings back its updates without a
    // second Start.
    b->SetEnabled(true);
    Probe* c = o->AddComponent<Probe>("c");
    // The pending component still gets its LateUpdate in the next tick and is missing from the one
    // after.
    w.scene().Destroy(o->GetComponent<LateOnly>());  // at the end of this frame
    g_log.clear();
    w.scene().Tick();
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"c.Start", "a.Update", "middle.Update", "b.Update", "c.Update",
                                        "a.LateUpdate", "late.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
    g_log.clear();
    w.scene().Tick();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Update", "middle.Update", "b.Update", "c.Update",
                                               "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
    EXPECT_NE(c, nullptr);
}
