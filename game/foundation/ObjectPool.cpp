/*
 * Keeps one pool per template name and one container object per group name, behind static spawn,
 * despawn and destroy calls. Spawn finds or makes the pool through Get and takes an instance from
 * it. Despawn finds the pool by the object's current name, so renaming a spawned object sends it
 * to a different pool. Both maps are reached through State, which empties them once the scene has
 * changed, so a Pool pointer must not be kept across scenes.
 */
#include "game/foundation/ObjectPool.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Scene.h"
#include "engine/runtime/Engine.h"

namespace fruitcup {
namespace {

struct PoolState {
    std::uint64_t sceneSerial = 0;  // the scene the pools and containers belong to
    // Ordered maps: walking every pool of a group parks them in the same order every run.
    std::map<std::string, Pool, std::less<>> allPools;
    // The transparent std::less<> lets both maps be searched with a string_view, without building
    // a string.
    std::map<std::string, engine::Ref<engine::Object>, std::less<>> containers;
};

// The pools of the current engine's scene. The references in them point into one scene's
// tables, so when another scene is current (or none), they are dropped unread.
PoolState& State() {
    static PoolState state;
    engine::Engine* e = engine::Engine::TryCurrent();
    // Serial 0 stands for no engine, which is also the starting value, so the first call without
    // one has nothing to drop.
    std::uint64_t serial = e ? e->scene.Serial() : 0;
    // The change is noticed at the next call, not when the scene switches, so code must come
    // through here before touching either map.
    if (state.sceneSerial != serial) {
        state.allPools.clear();
        state.containers.clear();
        state.sceneSerial = serial;
    }
    return state;
}

bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

// Only looks; unlike ObjectPool::Get it never makes a pool.
Pool* FindPool(PoolState& state, std::string_view name) {
    auto it = state.allPools.find(name);
    return it == state.allPools.end() ? nullptr : &it->second;
}

void DestroyContainer(PoolState& state, std::string_view groupName) {
    auto it = state.containers.find(groupName);
    if (it == state.containers.end()) return;
    // The container may already be gone from the scene; its entry is erased either way.
    if (engine::Object* c = it->second.Get()) c->GetScene().Destroy(c);
    state.containers.erase(it);
}

}  // namespace

Pool* ObjectPool::Get(const engine::Object* templ, std::string_view groupName) {
    if (!templ) return nullptr;
    PoolState& state = State();
    auto it = state.allPools.find(std::string_view(templ->Name()));
    // The group counts only when the pool is made: a template first asked for under "A" and later
    // under "B" keeps its pool in "A". Map nodes do not move, so the returned pointer holds until
    // this entry is erased.
    if (it == state.allPools.end()) it = state.allPools.try_emplace(templ->Name(), templ, groupName).first;
    return &it->second;
}

engine::Transform* ObjectPool::Get(std::string_view groupName) {
    if (IsBlank(groupName)) return nullptr;
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    PoolState& state = State();
    auto it = state.containers.find(groupName);
    if (it != state.containers.end()) {
        if (engine::Object* c = it->second.Get()) return &c->GetTransform();
        // The dead entry has to go first, because emplace leaves an existing key untouched.
        state.containers.erase(it);  // destroyed elsewhere: made again below
    }
    engine::Object* container = e->scene.CreateObject(std::string(groupName));
    state.containers.emplace(std::string(groupName), container);
    return &container->GetTransform();
}

engine::Object* ObjectPool::Spawn(const engine::Object* templ, engine::Vec3 position, engine::Quat rotation,
                                  engine::Transform* parent, std::string_view groupName) {
    Pool* pool = Get(templ, groupName);
    if (!pool) return nullptr;
    engine::Object* instance = pool->Spawn();
    if (!instance) return nullptr;
    engine::Transform& t = instance->GetTransform();
    // Placed before it is parented, and the parenting keeps the world placement, so `position` and
    // `rotation` are in world space even with a parent.
    t.SetPosition(position);
    t.SetRotation(rotation);
    // Callers that want it at the parent's origin reset its local placement afterwards.
    if (parent) instance->SetParent(&parent->Owner(), true);
    return instance;
}

engine::Object* ObjectPool::Spawn(const engine::Object* templ, engine::Vec3 position, engine::Quat rotation,
                                  std::string_view groupName) {
    return Spawn(templ, position, rotation, nullptr, groupName);
}

engine::Object* ObjectPool::Spawn(const engine::Object* templ, engine::Transform* parent,
                                  std::string_view groupName) {
    // This is the world origin, not the parent's: under an unrotated, unscaled parent at x = 5 the
    // instance gets local x = -5.
    return Spawn(templ, engine::Vec3{}, engine::Quat::Identity(), parent, groupName);
}

engine::Object* ObjectPool::Spawn(const engine::Object* templ, std::string_view groupName) {
    return Spawn(templ, engine::Vec3{}, engine::Quat::Identity(), nullptr, groupName);
}

void ObjectPool::Despawn(engine::Object* object) {
    if (!object) return;
    // When no pool has this name, Get makes one with the object itself as template and an empty
    // group, so the pointer is never null here.
    Get(object, {})->Despawn(*object);
}

void ObjectPool::DespawnPool(engine::Object* object) {
    if (!object) return;
    if (Pool* pool = FindPool(State(), object->Name())) {
        pool->DespawnAll();
    } else {
        // No pool goes by this name, so just this one object is despawned, which makes a pool for
        // it.
        Despawn(object);
    }
}

void ObjectPool::DespawnPoolGroup(std::string_view groupName) {
    for (auto& [name, pool] : State().allPools)
        if (pool.GroupName() == groupName) pool.DespawnAll();
}

void ObjectPool::DespawnAll() {
    for (auto& [name, pool] : State().allPools) pool.DespawnAll();
}

void ObjectPool::DestroyPool(engine::Object* object) {
    if (!object) return;
    PoolState& state = State();
    auto it = state.allPools.find(std::string_view(object->Name()));
    if (it == state.allPools.end()) {
        // An object without a pool is simply destroyed itself.
        object->GetScene().Destroy(object);
        return;
    }
    // The object may be one of the instances; its name is what the pool and container go by.
    const std::string name = object->Name();
    it->second.Destroy();
    // Only a container named after the object goes with the pool; one under another group name
    // stays, as other pools may share it.
    if (it->second.GroupName() == name) DestroyContainer(state, name);
    state.allPools.erase(it);
}

void ObjectPool::DestroyPoolGroup(std::string_view groupNameIn) {
    PoolState& state = State();
    // Goes by the container's entry: a group that has none is left as it is, pools included.
    if (!state.containers.contains(groupNameIn)) return;
    const std::string groupName(groupNameIn);  // the text may belong to a pool erased below
    for (auto it = state.allPools.begin(); it != state.allPools.end();) {
        if (it->second.GroupName() == groupName) {
            it->second.Destroy();
            // erase invalidates the iterator and returns the next one, so the loop advances here
            // or in the else branch, never in both.
            it = state.allPools.erase(it);
        } else {
            ++it;
        }
    }
    // Comes last, once the pools of the group have been destroyed.
    DestroyContainer(state, groupName);
}

void ObjectPool::DestroyAll() {
    PoolState& state = State();
    // Pools are destroyed before the containers, and the maps are cleared only after both walks,
    // since the loops read their entries.
    for (auto& [name, pool] : state.allPools) pool.Destroy();
    for (auto& [name, container] : state.containers)
        if (engine::Object* c = container.Get()) c->GetScene().Destroy(c);
    state.allPools.clear();
    state.containers.clear();
}

std::size_t ObjectPool::PoolCount() {
    // Going through State first drops the pools of a former scene, so they are not counted.
    return State().allPools.size();
}

}  // namespace fruitcup
