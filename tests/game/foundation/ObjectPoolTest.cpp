// The object pool: reuse, parking order, groups, blank group names, placement, adoption of
// strays, double despawns, destruction of pools and groups, instances destroyed elsewhere,
// handlers that despawn while a group is parked, and pools belonging to one scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/foundation/ObjectPool.h"
#include "tests/game/foundation/PoolFixture.h"

#include "tests/common/LogLines.h"

using engine::Object;
using engine::Quat;
using engine::Ref;
using engine::Vec3;
using fruitcup::ObjectPool;
using fruitcup::Pool;
using fruitcup::test::Piece;
using fruitcup::test::PoolFixture;

namespace {

// Drives the pool's static calls against a small live scene and checks what a caller can see
// afterwards: parent, active flag, queue order and counts. An instance that is out sits at the
// scene root or under a given parent; a parked one is inactive under a root container named after
// its group. A pool is matched by the template's name and keeps the group of its first request, so
// tests that need another group use a new name or destroy the pool first. Destruction takes effect
// at FlushDestroyed, so tests hold a Ref, flush, and then look.
constexpr std::string_view OBJECTS = ObjectPool::OBJECTS_GROUP;
constexpr std::string_view PARTICLES = ObjectPool::PARTICLES_GROUP;

// The three templates are built by member initialisers, which run after both base classes, so the
// world and the holder already exist when Template is called.
struct ObjectPoolTest : ::testing::Test, PoolFixture {
    Object* fruit = Template("Fruit");
    Object* order = Template("Order_1");
    Object* impact = Template("Impact");
};

// The tolerance absorbs the float rounding of placements that are worked out through a rotated and
// scaled parent.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

}  // namespace

TEST_F(ObjectPoolTest, SpawnAfterDespawnHandsOutTheSameInstanceActiveAndOffTheContainer) {
    Object* a = ObjectPool::Spawn(fruit, OBJECTS);
    ASSERT_NE(a, nullptr);
    // Spawn hands out a copy; the template itself stays asleep under its holder.
    EXPECT_NE(a, fruit);
    EXPECT_EQ(a->Name(), "Fruit");
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_TRUE(a->ActiveInHierarchy());
    // Asking again with the same template finds the pool that Spawn made, so this pointer can be
    // read for the counts through the rest of the test.
    Pool* pool = ObjectPool::Get(fruit, OBJECTS);
    EXPECT_EQ(pool->ActiveCount(), 1u);

    ObjectPool::Despawn(a);
    EXPECT_FALSE(a->ActiveSelf());
    ASSERT_NE(Container(OBJECTS), nullptr);
    EXPECT_EQ(a->Parent(), Container(OBJECTS));
    EXPECT_EQ(pool->ActiveCount(), 0u);
    EXPECT_EQ(pool->InactiveCount(), 1u);

    Object* b = ObjectPool::Spawn(fruit, OBJECTS);
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->ActiveInHierarchy());
    EXPECT_EQ(b->Parent(), nullptr);
    // Reuse takes the instance out from under the container, but the empty container stays in the
    // scene for the next parking.
    EXPECT_EQ(Container(OBJECTS)->ChildCount(), 0u);
    EXPECT_EQ(pool->ActiveCount(), 1u);
    EXPECT_EQ(pool->InactiveCount(), 0u);
    // Two enables come from the two spawns and one disable from the parking between them, so
    // neither call switches the instance on or off an extra time.
    EXPECT_EQ(b->GetComponent<Piece>()->enables, 2);
    EXPECT_EQ(b->GetComponent<Piece>()->disables, 1);
    EXPECT_EQ(scene().ObjectCount(), 6u) << "holder, 3 templates, 1 instance, 1 container";
}

TEST_F(ObjectPoolTest, ParkedInstancesComeBackInTheOrderTheyWereParked) {
    Object* a = ObjectPool::Spawn(fruit, OBJECTS);
    Object* b = ObjectPool::Spawn(fruit, OBJECTS);
    Object* c = ObjectPool::Spawn(fruit, OBJECTS);
    // The second row differs from the order of creation, so only a first-in, first-out queue
    // passes both: after c, a, b are parked, c must come out first. A stack would return b.
    const std::vector<Object*> parked[] = {{a, b, c}, {c, a, b}};
    for (const auto& order : parked) {
        // In this loop `order` is the row of the table and hides the fixture's template of the
        // same name.
        for (Object* o : order) ObjectPool::Despawn(o);
        EXPECT_EQ(Container(OBJECTS)->Children(), order);
        // Taking all three out again empties the queue, so the next row starts with every instance
        // handed out.
        for (Object* expected : order) EXPECT_EQ(ObjectPool::Spawn(fruit, OBJECTS), expected);
    }
}

TEST_F(ObjectPoolTest, DespawningAGroupParksOnlyThatGroup) {
    // The pieces come from two pools, Fruit and Order_1, that share one group, so a group call has
    // to reach more than one pool.
    std::vector<Object*> pieces, effects;
    for (int i = 0; i < 3; ++i) pieces.push_back(ObjectPool::Spawn(fruit, OBJECTS));
    for (int i = 0; i < 2; ++i) pieces.push_back(ObjectPool::Spawn(order, OBJECTS));
    for (int i = 0; i < 2; ++i)
        effects.push_back(ObjectPool::Spawn(impact, {1, 1, 0}, Quat::Identity(), PARTICLES));

    ObjectPool::DespawnPoolGroup("objects");  // group names are exact
    for (Object* o : pieces) EXPECT_TRUE(o->ActiveSelf());

    ObjectPool::DespawnPoolGroup(OBJECTS);
    for (Object* o : pieces) {
        EXPECT_FALSE(o->ActiveSelf());
        EXPECT_EQ(o->Parent(), Container(OBJECTS));
    }
    for (Object* o : effects) {
        EXPECT_TRUE(o->ActiveInHierarchy());
        EXPECT_EQ(o->Parent(), nullptr);
    }
    EXPECT_EQ(ObjectPool::Get(impact, PARTICLES)->ActiveCount(), 2u);
    // The container is made by the first parking in its group, not by a spawn, so its absence
    // shows that the call above did not touch this group.
    EXPECT_EQ(Container(PARTICLES), nullptr) << "nothing was parked there yet";

    ObjectPool::DespawnPoolGroup(PARTICLES);
    for (Object* o : effects) EXPECT_EQ(o->Parent(), Container(PARTICLES));
    EXPECT_EQ(ObjectPool::Get(impact, PARTICLES)->ActiveCount(), 0u);
}

TEST_F(ObjectPoolTest, ABlankGroupNameParksUnderAContainerNamedAfterTheTemplate) {
    const std::string blanks[] = {"", " ", "\t \n"};
    int n = 0;
    for (const std::string& blank : blanks) {
        SCOPED_TRACE("\"" + blank + "\"");
        // With only a group name, Get looks up a container and does not make one; a blank name
        // finds none.
        EXPECT_EQ(ObjectPool::Get(blank), nullptr);
        // Each round needs a name of its own, Coin0 to Coin2, because a second request for one
        // name would find the earlier pool with its group already settled.
        const std::string name = "Coin" + std::to_string(n++);
        Object* coin = Template(name);
        Object* a = ObjectPool::Spawn(coin, blank);
        // Blank means empty or only whitespace, so "\t \n" gives the group Coin2 just as "" gives
        // Coin0.
        EXPECT_EQ(ObjectPool::Get(coin, blank)->GroupName(), name);
        ObjectPool::Despawn(a);
        ASSERT_NE(a->Parent(), nullptr);
        EXPECT_EQ(a->Parent()->Name(), name);
        EXPECT_EQ(a->Parent()->Parent(), nullptr);
    }
}

TEST_F(ObjectPoolTest, SpawnPutsTheInstanceAtItsWorldPlacementAndThenUnderItsParent) {
    Object* slot = scene().CreateObject("Slot");
    // The parent is moved, turned and enlarged so that mixing up local and world values cannot
    // pass. To stand at world (1, 2, 0) under this slot the instance needs local position (1, 4.5,
    // 0), a local turn of -60 degrees and a local scale of 0.5.
    slot->GetTransform().SetLocalPosition({10, 0, 0});
    slot->GetTransform().SetLocalRotation(Quat::FromZDegrees(90));
    slot->GetTransform().SetLocalScale({2, 2, 2});
    engine::Transform* parent = &slot->GetTransform();
    const Vec3 pos{1, 2, 0};
    const Quat rot = Quat::FromZDegrees(30);

    // Each row is one form of Spawn with the world placement it must give. A form without a
    // position means the world origin with no turn, even under a parent, and not the parent's own
    // place.
    struct Case {
        const char* form;
        std::function<Object*()> spawn;
        Vec3 position;
        float degrees;
        Object* parent;
    };
    const Case cases[] = {
        {"full", [&] { return ObjectPool::Spawn(fruit, pos, rot, parent, OBJECTS); }, pos, 30, slot},
        {"no parent", [&] { return ObjectPool::Spawn(fruit, pos, rot, OBJECTS); }, pos, 30, nullptr},
        {"parent only", [&] { return ObjectPool::Spawn(fruit, parent, OBJECTS); }, {}, 0, slot},
        {"template only", [&] { return ObjectPool::Spawn(fruit, OBJECTS); }, {}, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Once made new, once reused after being left somewhere else.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(std::string(c.form) + (round ? ", reused" : ", new"));
            // Each round ends by parking, so from the second spawn of the test onward the pool has
            // a waiting instance to hand out, also across rows.
            Object* o = c.spawn();
            ASSERT_NE(o, nullptr);
            ExpectNear(o->GetTransform().Position(), c.position);
            EXPECT_NEAR(o->GetTransform().Rotation().ZDegrees(), c.degrees, 1e-3);
            EXPECT_EQ(o->Parent(), c.parent);
            // World scale stays 1 under the slot's scale of 2, and must return to 1 when the same
            // instance is next spawned without a parent.
            ExpectNear(o->GetTransform().LossyScale(), {1, 1, 1});
            // Leaves the instance far from any expected placement, so the next round passes only
            // if Spawn sets position and rotation again on reuse.
            o->GetTransform().SetPosition({-7, 3, 0});
            o->GetTransform().SetRotation(Quat::FromZDegrees(200));
            ObjectPool::Despawn(o);
        }
    }
}

TEST_F(ObjectPoolTest, SpawnOfAComponentTypeGivesThatComponentOfTheInstance) {
    // No template carries this type, so asking for it covers the case where the spawn succeeds but
    // the component lookup does not.
    struct Missing : engine::Component {};
    Piece* piece = ObjectPool::Spawn<Piece>(fruit, OBJECTS);
    ASSERT_NE(piece, nullptr);
    EXPECT_NE(&piece->Owner(), fruit);
    EXPECT_EQ(ObjectPool::Spawn<Piece>(fruit, &scene().CreateObject("Slot")->GetTransform(), OBJECTS)
                  ->Owner()
                  .Parent()
                  ->Name(),
              "Slot");
    EXPECT_NE(ObjectPool::Spawn<Piece>(fruit, {1, 0, 0}, Quat::Identity(), OBJECTS), nullptr);
    // A null parent is accepted and still gives an instance.
    EXPECT_NE(ObjectPool::Spawn<Piece>(fruit, {1, 0, 0}, Quat::Identity(), nullptr, OBJECTS), nullptr);
    EXPECT_EQ(ObjectPool::Spawn<Missing>(fruit, OBJECTS), nullptr);
    // Five spawns were made above and none was parked. The one for Missing returned null, so its
    // caller holds no pointer to an instance that still counts as out.
    EXPECT_EQ(ObjectPool::Get(fruit, OBJECTS)->ActiveCount(), 5u)
        << "the instance without it is handed out all the same";
}

TEST_F(ObjectPoolTest, NothingHappensForNone) {
    // Taken before the calls so that a stray copy or an empty container made on the way would show
    // up in the count at the end.
    const std::size_t objects = scene().ObjectCount();
    EXPECT_EQ(ObjectPool::Get(nullptr, OBJECTS), nullptr);
    EXPECT_EQ(ObjectPool::Spawn(nullptr, OBJECTS), nullptr);
    EXPECT_EQ(ObjectPool::Spawn(nullptr, &fruit->GetTransform(), OBJECTS), nullptr);
    EXPECT_EQ(ObjectPool::Spawn(nullptr, {1, 2, 3}, Quat::Identity(), OBJECTS), nullptr);
    EXPECT_EQ(ObjectPool::Spawn(nullptr, {1, 2, 3}, Quat::Identity(), nullptr, OBJECTS), nullptr);
    EXPECT_EQ(ObjectPool::Spawn<Piece>(nullptr, OBJECTS), nullptr);
    ObjectPool::Despawn(nullptr);
    ObjectPool::DespawnPool(nullptr);
    ObjectPool::DestroyPool(nullptr);
    ObjectPool::DespawnPoolGroup("Nobody");
    ObjectPool::DestroyPoolGroup("Nobody");
    // A null template must not leave an empty pool behind, and an unknown group name must not
    // create one.
    EXPECT_EQ(ObjectPool::PoolCount(), 0u);
    EXPECT_EQ(scene().ObjectCount(), objects);
}

TEST_F(ObjectPoolTest, ALaterRequestNeverChangesAPoolsGroup) {
    // Get is enough to make the pool, so the group is fixed here, before anything has been
    // spawned.
    Pool* first = ObjectPool::Get(fruit, OBJECTS);
    EXPECT_EQ(ObjectPool::Get(fruit, PARTICLES), first);
    EXPECT_EQ(first->GroupName(), OBJECTS);
    // The group passed here is ignored because the pool exists already; the instance parks under
    // "Objects" and no container for particles appears.
    Object* a = ObjectPool::Spawn(fruit, PARTICLES);
    ObjectPool::Despawn(a);
    EXPECT_EQ(a->Parent(), Container(OBJECTS));
    EXPECT_EQ(Container(PARTICLES), nullptr);
}

TEST_F(ObjectPoolTest, TwoTemplatesWithOneNameShareThePoolOfTheFirst) {
    // The twin has no Piece, which makes it possible to tell from a copy which of the two
    // templates it was made from.
    Object* twin = scene().CreateObject("Fruit", holder);  // no Piece on it
    Object* a = ObjectPool::Spawn(fruit, OBJECTS);
    Object* b = ObjectPool::Spawn(twin, OBJECTS);
    EXPECT_EQ(ObjectPool::Get(twin, OBJECTS), ObjectPool::Get(fruit, OBJECTS));
    EXPECT_EQ(ObjectPool::Get(twin, OBJECTS)->Template(), fruit);
    EXPECT_NE(b->GetComponent<Piece>(), nullptr) << "copied from the first template";
    ObjectPool::Despawn(a);
    // The instance was first asked for through `fruit` and now comes back through `twin`, since
    // both names lead to one queue.
    EXPECT_EQ(ObjectPool::Spawn(twin, OBJECTS), a);
}

TEST_F(ObjectPoolTest, DespawningTwiceQueuesTheInstanceTwiceAndSaysSo) {
    fruitcup::test::LogLines log(engine::LogLevel::Warning);
    // This is a reference to the captured lines, so it grows as warnings are logged until Stop is
    // called.
    const std::vector<std::string>& warnings = log.lines;
    Object* a = ObjectPool::Spawn(fruit, OBJECTS);
    ObjectPool::Despawn(a);
    EXPECT_TRUE(warnings.empty());
    ObjectPool::Despawn(a);
    log.Stop();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Fruit"), std::string::npos);
    Pool* pool = ObjectPool::Get(fruit, OBJECTS);
    // The second despawn is warned about but not refused, so the queue holds the same pointer
    // twice and two later spawns return it.
    EXPECT_EQ(pool->InactiveCount(), 2u);
    EXPECT_EQ(ObjectPool::Spawn(fruit, OBJECTS), a);
    EXPECT_EQ(ObjectPool::Spawn(fruit, OBJECTS), a) << "handed out twice, as callers are warned";
    EXPECT_EQ(pool->ActiveCount(), 2u);
    // Both entries are used up by now, so this third spawn has to make a copy.
    Object* fresh = ObjectPool::Spawn(fruit, OBJECTS);
    EXPECT_NE(fresh, a);
}

TEST_F(ObjectPoolTest, AnObjectNoPoolMadeIsAdoptedByAPoolNamedAfterIt) {
    Object* stray = scene().CreateObject("Stray");
    stray->GetTransform().SetLocalPosition({4, 5, 0});
    ObjectPool::Despawn(stray);
    EXPECT_FALSE(stray->ActiveSelf());
    // Given only a name, Get returns the container's Transform, here the one made for the stray's
    // own group.
    engine::Transform* container = ObjectPool::Get("Stray");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(stray->Parent(), &container->Owner());
    // Moving the stray under its container keeps its world position.
    ExpectNear(stray->GetTransform().Position(), {4, 5, 0});
    Pool* pool = ObjectPool::Get(stray, {});
    EXPECT_EQ(pool->GroupName(), "Stray");
    // The adopted object is both the template of the new pool and its first parked instance, so
    // destroying it would also take away what later copies are made from.
    EXPECT_EQ(pool->Template(), stray);
    EXPECT_EQ(pool->InactiveCount(), 1u);

    // The queue is served before anything is copied: the first spawn returns the stray itself, and
    // only the second, with the queue empty, copies it.
    EXPECT_EQ(ObjectPool::Spawn(stray, {}), stray);
    Object* copy = ObjectPool::Spawn(stray, {});
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, stray);
    EXPECT_EQ(copy->Name(), "Stray");
}

TEST_F(ObjectPoolTest, DespawnPoolParksOnePoolAndDespawnAllEveryPoolInHandOutOrder) {
    std::vector<Object*> fruits, orders;
    for (int i = 0; i < 3; ++i) fruits.push_back(ObjectPool::Spawn(fruit, OBJECTS));
    for (int i = 0; i < 2; ++i) orders.push_back(ObjectPool::Spawn(order, OBJECTS));
    // One instance is enough to name the pool; all three fruits are parked, not just the one
    // passed in.
    ObjectPool::DespawnPool(fruits[1]);
    for (Object* o : fruits) EXPECT_FALSE(o->ActiveSelf());
    for (Object* o : orders) EXPECT_TRUE(o->ActiveSelf());
    Pool* fruitPool = ObjectPool::Get(fruit, OBJECTS);
    // The queue follows the order of handing out, whichever instance was passed to the call.
    for (std::size_t i = 0; i < fruits.size(); ++i) EXPECT_EQ(fruitPool->InactiveAt(i), fruits[i]);

    Object* stray = scene().CreateObject("Stray");
    ObjectPool::DespawnPool(stray);  // no pool of that name: parked alone
    EXPECT_FALSE(stray->ActiveSelf());
    // The three pools are Fruit, Order_1 and the one that adopted the stray.
    EXPECT_EQ(ObjectPool::PoolCount(), 3u);

    ObjectPool::DespawnAll();
    for (Object* o : orders) EXPECT_FALSE(o->ActiveSelf());
    Pool* orderPool = ObjectPool::Get(order, OBJECTS);
    EXPECT_EQ(orderPool->InactiveAt(0), orders[0]);
    EXPECT_EQ(orderPool->InactiveAt(1), orders[1]);
}

TEST_F(ObjectPoolTest, DestroyPoolDestroysItsInstancesAndOnlyAContainerOfItsOwn) {
    // The rows differ in whether the pool's container can hold instances of other pools, which
    // decides if it may be destroyed along with the pool.
    struct Case {
        const char* what;
        std::string group;
        bool containerGoes;
    };
    const Case cases[] = {
        {"pool in a shared group", std::string(OBJECTS), false},
        {"pool in a group of its own", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Object> kept = ObjectPool::Spawn(order, OBJECTS);
        ObjectPool::Despawn(kept.Get());  // something else waits in "Objects"
        Ref<Object> handed = ObjectPool::Spawn(fruit, c.group);
        Ref<Object> parked = ObjectPool::Spawn(fruit, c.group);
        ObjectPool::Despawn(parked.Get());
        // Read before the pool is destroyed, as the blank group of the second row has by then been
        // resolved to "Fruit", the name its container carries.
        const std::string group = ObjectPool::Get(fruit, c.group)->GroupName();
        Ref<Object> container = Container(group);
        ASSERT_TRUE(container);

        // Passing an instance that is out must destroy it and also the one that is parked.
        ObjectPool::DestroyPool(handed.Get());
        scene().FlushDestroyed();
        EXPECT_FALSE(handed);
        EXPECT_FALSE(parked);
        EXPECT_EQ(static_cast<bool>(container), !c.containerGoes);
        EXPECT_TRUE(kept);
        EXPECT_NE(fruit->GetComponent<Piece>(), nullptr) << "the template is never destroyed";

        // A new pool starts afresh.
        Object* again = ObjectPool::Spawn(fruit, c.group);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(ObjectPool::Get(fruit, c.group)->ActiveCount(), 1u);
        EXPECT_EQ(ObjectPool::Get(fruit, c.group)->InactiveCount(), 0u);
        // Clears the Fruit pool before the next row; otherwise that row would get this row's
        // group, since a pool keeps its first one.
        ObjectPool::DestroyAll();
        scene().FlushDestroyed();
    }

    Ref<Object> loner = scene().CreateObject("Loner");
    ObjectPool::DestroyPool(loner.Get());
    scene().FlushDestroyed();
    EXPECT_FALSE(loner) << "an object of no pool is destroyed itself";
}

TEST_F(ObjectPoolTest, AfterDestroyingAGroupASpawnMakesAFreshPoolAndAFreshInstance) {
    Ref<Object> a = ObjectPool::Spawn(fruit, OBJECTS);
    Ref<Object> effect = ObjectPool::Spawn(impact, PARTICLES);
    ObjectPool::Despawn(a.Get());
    ObjectPool::Despawn(effect.Get());
    // Valid only until the group is destroyed below; the later checks fetch the pool anew instead
    // of reading through this pointer.
    Pool* old = ObjectPool::Get(fruit, OBJECTS);
    EXPECT_EQ(old->InactiveCount(), 1u);

    ObjectPool::DestroyPoolGroup(OBJECTS);
    // Only the Impact pool is left. Pools leave the count at once, while their instances stay
    // until the flush.
    EXPECT_EQ(ObjectPool::PoolCount(), 1u);
    Object* b = ObjectPool::Spawn(fruit, OBJECTS);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a.Get()) << "the old instance is not reused even before it is gone";
    EXPECT_EQ(ObjectPool::Get(fruit, OBJECTS)->ActiveCount(), 1u);
    EXPECT_EQ(ObjectPool::Get(fruit, OBJECTS)->InactiveCount(), 0u);

    scene().FlushDestroyed();
    EXPECT_FALSE(a);
    EXPECT_TRUE(effect) << "other groups keep theirs";
    EXPECT_EQ(Container(OBJECTS), nullptr);
    ObjectPool::Despawn(b);
    EXPECT_EQ(b->Parent(), Container(OBJECTS)) << "a new container";
}

TEST_F(ObjectPoolTest, DestroyingAGroupWithoutAContainerDoesNothing) {
    Ref<Object> a = ObjectPool::Spawn(fruit, OBJECTS);  // handed out, never parked: no container
    ObjectPool::DestroyPoolGroup(OBJECTS);
    scene().FlushDestroyed();
    EXPECT_TRUE(a);
    // The group is destroyed through its container, so without one the pool survives together with
    // its count of instances out.
    EXPECT_EQ(ObjectPool::PoolCount(), 1u);
    EXPECT_EQ(ObjectPool::Get(fruit, OBJECTS)->ActiveCount(), 1u);
}

TEST_F(ObjectPoolTest, DestroyAllLeavesNoPoolInstanceOrContainerButTheTemplates) {
    std::vector<Ref<Object>> all;
    // The three cover both states and both groups: the fruit stays out, while the order and the
    // impact are parked in separate containers.
    all.emplace_back(ObjectPool::Spawn(fruit, OBJECTS));
    all.emplace_back(ObjectPool::Spawn(order, OBJECTS));
    all.emplace_back(ObjectPool::Spawn(impact, PARTICLES));
    ObjectPool::Despawn(all[1].Get());
    ObjectPool::Despawn(all[2].Get());
    ObjectPool::DestroyAll();
    scene().FlushDestroyed();
    for (auto& r : all) EXPECT_FALSE(r);
    EXPECT_EQ(ObjectPool::PoolCount(), 0u);
    EXPECT_EQ(Container(OBJECTS), nullptr);
    EXPECT_EQ(Container(PARTICLES), nullptr);
    // With the holder as the only root, no container and no loose instance can be left over.
    EXPECT_EQ(scene().Roots(), std::vector<Object*>{holder});
    EXPECT_EQ(holder->ChildCount(), 3u);
}

TEST_F(ObjectPoolTest, InstancesDestroyedElsewhereDropOutOfTheirPool) {
    Object* parked = ObjectPool::Spawn(fruit, OBJECTS);
    Object* handed = ObjectPool::Spawn(fruit, OBJECTS);
    // One instance is destroyed while waiting in the queue and the other while out, so both of the
    // pool's records have to cope with a lost object.
    ObjectPool::Despawn(parked);
    scene().Destroy(parked);
    scene().Destroy(handed);
    scene().FlushDestroyed();

    ObjectPool::DespawnAll();  // the handed-out one is gone: nothing to park
    Pool* pool = ObjectPool::Get(fruit, OBJECTS);
    EXPECT_EQ(pool->ActiveCount(), 0u);
    // The queue's only entry was destroyed, so Spawn has to pass over it and make a copy instead
    // of returning a dead object.
    Object* fresh = ObjectPool::Spawn(fruit, OBJECTS);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->ActiveInHierarchy());
    EXPECT_EQ(pool->InactiveCount(), 0u);

    // Without its template a pool still hands out what it has parked, then none.
    ObjectPool::Despawn(fresh);
    scene().Destroy(fruit);
    scene().FlushDestroyed();
    EXPECT_EQ(pool->Template(), nullptr);
    // Called on the pool itself, because `fruit` no longer points to a live object that could be
    // used to look the pool up.
    EXPECT_EQ(pool->Spawn(), fresh);
    EXPECT_EQ(pool->Spawn(), nullptr);
}

namespace {

// Puts another instance away, or hands one out, from inside its own disable handler.
struct Meddler : engine::CloneableComponent<Meddler> {
    ENGINE_COMPONENT(Meddler)
  public:
    // A request for one disable only. As a Ref it yields null if the target has been destroyed in
    // the meantime.
    Ref<Object> despawnOnDisable;
    const Object* spawnOnDisable = nullptr;
    Object* spawned = nullptr;

  protected:
    void OnDisable() override {
        if (Object* o = despawnOnDisable.Get()) {
            // Cleared before the call, so that if parking the other object leads back into this
            // handler the request is not carried out twice.
            despawnOnDisable.Reset();
            ObjectPool::Despawn(o);
        }
        if (spawnOnDisable) {
            spawned = ObjectPool::Spawn(spawnOnDisable, OBJECTS);
            // Cleared so that a later parking of this instance does not spawn again.
            spawnOnDisable = nullptr;
        }
    }
};

}  // namespace

TEST_F(ObjectPoolTest, HandlersThatDespawnOrSpawnWhileAGroupIsParkedLeaveEveryInstanceParkedOnce) {
    // Added to the template before the first spawn so that every copy gets a Meddler; the requests
    // are then set on single copies.
    fruit->AddComponent<Meddler>();
    Object* a = ObjectPool::Spawn(fruit, OBJECTS);
    Object* b = ObjectPool::Spawn(fruit, OBJECTS);
    Object* c = ObjectPool::Spawn(fruit, OBJECTS);
    a->GetComponent<Meddler>()->despawnOnDisable = c;
    b->GetComponent<Meddler>()->spawnOnDisable = fruit;

    ObjectPool::DespawnPoolGroup(OBJECTS);
    Pool* pool = ObjectPool::Get(fruit, OBJECTS);
    EXPECT_EQ(pool->ActiveCount(), 0u);
    std::vector<Object*> queue;
    for (std::size_t i = 0; i < pool->InactiveCount(); ++i) queue.push_back(pool->InactiveAt(i));
    // a's handler parks c first; b's handler takes c out again, and the sweep parks it last.
    EXPECT_EQ(b->GetComponent<Meddler>()->spawned, c);
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(std::set<Object*>(queue.begin(), queue.end()).size(), 3u) << "no instance parked twice";
    // The queue goes from [c] to [c, a], as an instance is queued after its disable handler has
    // run. The handler of b then takes c from the front, leaving [a]; b joins to give [a, b], and
    // c, which is out again, is parked last.
    EXPECT_EQ(queue, (std::vector<Object*>{a, b, c}));
    for (Object* o : queue) EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(ObjectPoolTest, PoolsBelongToTheSceneOfTheCurrentEngine) {
    Ref<Object> a = ObjectPool::Spawn(fruit, OBJECTS);
    ObjectPool::Despawn(a.Get());
    ASSERT_EQ(ObjectPool::PoolCount(), 1u);
    {
        // The second world is the current one until the end of this block, so the static calls
        // inside act on its scene.
        PoolFixture other;
        EXPECT_EQ(ObjectPool::PoolCount(), 0u) << "another scene's pools are not seen";
        Object* there = ObjectPool::Spawn(other.Template("Fruit"), OBJECTS);
        ASSERT_NE(there, nullptr);
        EXPECT_EQ(&there->GetScene(), &other.scene());
        ObjectPool::Despawn(there);
    }
    // Back in the first world its pools were forgotten, not destroyed.
    EXPECT_EQ(ObjectPool::PoolCount(), 0u);
    EXPECT_TRUE(a);
    // The instance `a` still exists in the first scene, but no pool knows it any more, so this
    // spawn starts a new pool and makes a copy.
    Object* b = ObjectPool::Spawn(fruit, OBJECTS);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a.Get());
}
