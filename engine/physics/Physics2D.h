// 2D physics queries: every switched-on collider at a world point, or overlapping a collider.
//
// Result order (stable, the same on every run): ascending world z of the collider's shape centre
// (nearer the camera first, since cameras look along +z; for a flat 2D collider that is the z of
// its object's world position), then ascending Collider2D::CreationOrder.
// Enabling, disabling or moving other colliders never changes how two colliders rank against
// each other except through their z.
//
// Queries see only colliders of one scene: OverlapPointAll the current engine's scene,
// OverlapColliderAll the scene of the collider it is given.
//
// Queries do not allocate once `out` (and the registry's own scratch list, which grows to the
// largest result seen) has room: `out` is cleared and refilled in place.
//
// Layer masks have bit n set for engine layer n: LayerMask("Pieces") or 1 << NameToLayer("Pieces").
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Scene;

class Physics2D {
  public:
    /// The mask of every layer.
    static constexpr int kAllLayers = ~0;

    /// Replaces `out` with every switched-on collider on `layerMask` whose shape contains `world`
    /// (outline included), in the documented order; returns how many.
    static std::size_t OverlapPointAll(Vec2 world, std::vector<Collider2D*>& out, int layerMask = kAllLayers);
    /// The first collider OverlapPointAll would report, or none.
    [[nodiscard]] static Collider2D* OverlapPoint(Vec2 world, int layerMask = kAllLayers);
    /// Replaces `out` with every switched-on collider on `layerMask` that overlaps `collider`
    /// (`collider` itself left out), in the documented order; returns how many. A collider that
    /// is switched off overlaps nothing.
    static std::size_t OverlapColliderAll(const Collider2D& collider, int layerMask,
                                          std::vector<Collider2D*>& out);

    /// The mask of the named layer; 0 when no layer has that name.
    [[nodiscard]] static int LayerMask(std::string_view layerName);
    /// The mask of every named layer; unknown names add nothing.
    [[nodiscard]] static int LayerMask(std::initializer_list<std::string_view> layerNames);

    /// How many colliders are switched on, in every scene.
    [[nodiscard]] static std::size_t ColliderCount();

  private:
    friend class Collider2D;
    static void Register(Collider2D& collider);
    static void Unregister(Collider2D& collider);
};

/// Registers the physics components with the ComponentRegistry, for templates.
void RegisterPhysicsComponents();

}  // namespace engine
