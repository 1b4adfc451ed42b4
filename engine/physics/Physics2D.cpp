/*
 * Answers 2D overlap queries by scanning one process-wide list of registered colliders. Colliders
 * join and leave it through Register and Unregister, called from their OnEnable, OnDisable and
 * destructor. Both kinds of query end in Collect, which filters by layer and scene, tests world
 * shapes, then sorts the hits by z and creation order. The list and scratch buffer are shared
 * without a lock, so calls must stay on one thread.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/data/Template.h"
#include "engine/physics/Collider2D.h"

namespace engine {
namespace {

struct Hit {
    float z;
    std::uint64_t order;
    Collider2D* collider;
};

// Every switched-on collider (unordered: removal swaps the last one in), and the scratch list
// that queries sort in; both keep their capacity, so queries stop allocating once warmed up.
struct Registry {
    std::vector<Collider2D*> colliders;
    std::vector<Hit> hits;
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

bool OnLayers(int layer, int mask) {
    // The range check comes first because shifting a 32-bit value by a negative count or by 32 or
    // more is undefined. Mask 4 (binary 100) accepts layer 2 only.
    return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(mask) >> layer) & 1u) != 0;
}

template <class Test>
std::size_t Collect(const Scene* scene, int mask, const Collider2D* skip, Test&& test,
                    std::vector<Collider2D*>& out) {
    Registry& reg = Reg();
    reg.hits.clear();
    for (Collider2D* c : reg.colliders) {
        if (c == skip || !OnLayers(c->PhysicsLayer(), mask)) continue;
        // A null scene turns this filter off, so a point query with no current scene searches
        // every scene.
        if (scene && &c->GetScene() != scene) continue;
        WorldShape shape = c->GetWorldShape();
        // A collider stays registered while an ancestor waits to be destroyed, so being listed is
        // not enough. The walk up its parents is left to shapes that pass the test.
        if (!test(shape) || !c->IsSwitchedOn()) continue;
        float z =
            std::isnan(shape.z) ? std::numeric_limits<float>::infinity() : shape.z;  // keeps the sort strict
        reg.hits.push_back({z, c->CreationOrder(), c});
    }
    std::sort(reg.hits.begin(), reg.hits.end(),
              [](const Hit& a, const Hit& b) { return a.z != b.z ? a.z < b.z : a.order < b.order; });
    out.clear();
    for (const Hit& h : reg.hits) out.push_back(h.collider);
    return out.size();
}

}  // namespace

std::size_t Physics2D::OverlapPointAll(Vec2 world, std::vector<Collider2D*>& out, int layerMask) {
    const Scene* scene = Scene::TryCurrent();
    return Collect(
        scene, layerMask, nullptr, [world](const WorldShape& s) { return Contains(s, world); }, out);
}

Collider2D* Physics2D::OverlapPoint(Vec2 world, int layerMask) {
    static std::vector<Collider2D*> found;  // main thread only, like every query
    OverlapPointAll(world, found, layerMask);
    return found.empty() ? nullptr : found.front();
}

std::size_t Physics2D::OverlapColliderAll(const Collider2D& collider, int layerMask,
                                          std::vector<Collider2D*>& out) {
    if (!collider.IsSwitchedOn()) {
        out.clear();
        return 0;
    }
    WorldShape shape = collider.GetWorldShape();
    return Collect(
        &collider.GetScene(), layerMask, &collider,
        [&shape](const WorldShape& s) { return Overlap(shape, s); }, out);
}

int Physics2D::LayerMask(std::string_view layerName) {
    int layer = NameToLayer(layerName);
    // Mask 0 matches no layer, so a query with an unknown name finds nothing. Layer 3 gives 8.
    return layer < 0 ? 0 : static_cast<int>(1u << layer);
}

int Physics2D::LayerMask(std::initializer_list<std::string_view> layerNames) {
    std::uint32_t mask = 0;
    for (std::string_view name : layerNames) mask |= static_cast<std::uint32_t>(LayerMask(name));
    return static_cast<int>(mask);
}

std::size_t Physics2D::ColliderCount() {
    return Reg().colliders.size();
}

void Physics2D::Register(Collider2D& collider) {
    if (collider.registryIndex_ != Collider2D::kNotRegistered) return;
    auto& list = Reg().colliders;
    collider.registryIndex_ = list.size();
    list.push_back(&collider);
}

void Physics2D::Unregister(Collider2D& collider) {
    std::size_t i = collider.registryIndex_;
    if (i == Collider2D::kNotRegistered) return;
    auto& list = Reg().colliders;
    // With A, B, C listed, removing A moves C to slot 0 and sets its index to 0. When the collider
    // is itself last, these lines rewrite its own index, so the reset to kNotRegistered must come
    // after them.
    list[i] = list.back();
    list[i]->registryIndex_ = i;
    list.pop_back();
    collider.registryIndex_ = Collider2D::kNotRegistered;
}

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<CircleCollider2D>();
    ComponentRegistry::Register<BoxCollider2D>();
}

}  // namespace engine
