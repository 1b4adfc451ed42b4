// 2D colliders: circles and boxes that point and overlap queries find (see Physics2D.h).
//
// A collider takes part in queries while it is switched on: the component is enabled, its object
// is active in the hierarchy, and neither the component nor any object above it is waiting to be
// destroyed. Switching it off (SetEnabled(false), SetActive(false) on it or an ancestor, Destroy)
// takes it out of queries at once, not at the end of the frame, so a pooled piece that is put
// away can never be tapped or cover anything.
//
// The world shape follows the transform at query time: the centre is the transform applied to
// `offset`, the size is scaled by the lossy scale (a circle by the larger of |x| and |y| scale),
// and a box turns with the transform's rotation about z.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Shapes2D.h"

namespace engine {

/// Base of the 2D colliders; the physics layer is the engine layer of the collider's object.
class Collider2D : public FieldedComponent<Collider2D> {
  public:
    /// Centre of the shape in the object's local space.
    Vec2 offset{};

    ~Collider2D() override;

    /// "offset"; the shapes' fields come after it. A copy gets a new creation order.
    template <class V>
    void Fields(V& v) {
        v("offset", offset);
    }

    /// The shape in world space, from the transform as it is now.
    [[nodiscard]] virtual WorldShape GetWorldShape() const = 0;
    /// True when the world shape contains `world` (whether or not the collider is switched on).
    [[nodiscard]] bool OverlapPoint(Vec2 world) const;
    /// True when the world shapes overlap (whether or not either collider is switched on).
    [[nodiscard]] bool Overlaps(const Collider2D& other) const;
    /// True while the collider takes part in queries (see the file comment).
    [[nodiscard]] bool IsSwitchedOn() const;
    /// The engine layer of the collider's object.
    [[nodiscard]] int PhysicsLayer() const;
    /// Rank among all colliders ever made in this process; a copy made by Instantiate gets a new one.
    [[nodiscard]] std::uint64_t CreationOrder() const { return creationOrder_; }

  protected:
    Collider2D();
    void OnEnable() override;
    void OnDisable() override;
    /// The world centre of the shape (z included), its world scale and its rotation as a unit x axis.
    void WorldPlacement(Vec3& center, Vec3& scale, Vec2& axisX) const;

  private:
    friend class Physics2D;
    static constexpr std::size_t kNotRegistered = static_cast<std::size_t>(-1);
    std::uint64_t creationOrder_;
    std::size_t registryIndex_ = kNotRegistered;
};

/// A circle of `radius` world units (before scale) around `offset`.
class CircleCollider2D : public CloneableComponent<CircleCollider2D, Collider2D> {
    ENGINE_COMPONENT(CircleCollider2D)
  public:
    float radius = 0.5f;

    [[nodiscard]] WorldShape GetWorldShape() const override;

    /// After "offset": "radius" (not negative).
    template <class V>
    void Fields(V& v) {
        v("radius", radius, Require([](float r) { return !(r < 0); }, "must not be negative"));
    }
};

/// A rectangle of `size` world units (before scale) centred on `offset`, turning with the object.
class BoxCollider2D : public CloneableComponent<BoxCollider2D, Collider2D> {
    ENGINE_COMPONENT(BoxCollider2D)
  public:
    Vec2 size{1, 1};

    [[nodiscard]] WorldShape GetWorldShape() const override;

    /// After "offset": "size" (no negative side).
    template <class V>
    void Fields(V& v) {
        v("size", size,
          Require([](Vec2 s) { return !(s.x < 0 || s.y < 0); }, "must not have a negative side"));
    }
};

}  // namespace engine
