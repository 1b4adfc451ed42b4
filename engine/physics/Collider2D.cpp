#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"

namespace engine {
namespace {

std::uint64_t g_nextCreationOrder = 1;

// World position, rotation and scale in one walk up the parents (Transform's getters walk once
// each, and Position walks again for every ancestor); the same formulas as Transform's.
void World(const Object& o, Vec3& position, Quat& rotation, Vec3& scale) {
    const Transform& t = o.GetTransform();
    if (const Object* p = o.Parent()) {
        World(*p, position, rotation, scale);
        position = position + rotation.Rotate(Vec3::Scale(scale, t.LocalPosition()));
        rotation = rotation * t.LocalRotation();
        scale = Vec3::Scale(scale, t.LocalScale());
    } else {
        position = t.LocalPosition();
        rotation = t.LocalRotation();
        scale = t.LocalScale();
    }
}

}  // namespace

Collider2D::Collider2D() : creationOrder_(g_nextCreationOrder++) {}

Collider2D::~Collider2D() {
    // A collider deleted without OnDisable (a scene torn down mid-construction) must not linger.
    if (registryIndex_ != kNotRegistered) Physics2D::Unregister(*this);
}

void Collider2D::OnEnable() {
    Physics2D::Register(*this);
}
void Collider2D::OnDisable() {
    Physics2D::Unregister(*this);
}

bool Collider2D::IsSwitchedOn() const {
    if (registryIndex_ == kNotRegistered || IsDestroyed()) return false;
    // Scene::Destroy marks only the object it is given; its children go at the end of the frame.
    for (const Object* o = &Owner(); o; o = o->Parent())
        if (o->IsDestroyed()) return false;
    return true;
}

int Collider2D::PhysicsLayer() const {
    return Owner().Layer();
}

bool Collider2D::OverlapPoint(Vec2 world) const {
    return Contains(GetWorldShape(), world);
}

bool Collider2D::Overlaps(const Collider2D& other) const {
    return Overlap(GetWorldShape(), other.GetWorldShape());
}

void Collider2D::WorldPlacement(Vec3& center, Vec3& scale, Vec2& axisX) const {
    Vec3 position;
    Quat rotation;
    World(Owner(), position, rotation, scale);
    center = position + rotation.Rotate(Vec3::Scale(scale, Vec3(offset)));
    // The image of the x axis under the rotation, seen from the camera (the z-angle's cos, sin).
    float c = 1.0f - 2.0f * (rotation.y * rotation.y + rotation.z * rotation.z);
    float s = 2.0f * (rotation.w * rotation.z + rotation.x * rotation.y);
    float len = std::sqrt(c * c + s * s);
    axisX = len > 1e-6f ? Vec2{c / len, s / len} : Vec2{1, 0};
}

// ---- CircleCollider2D ----

WorldShape CircleCollider2D::GetWorldShape() const {
    WorldShape shape;
    shape.kind = WorldShape::Kind::Circle;
    Vec3 center, scale;
    Vec2 axis;
    WorldPlacement(center, scale, axis);
    shape.circle.center = center.xy();
    shape.z = center.z;
    shape.circle.radius = radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return shape;
}

// ---- BoxCollider2D ----

WorldShape BoxCollider2D::GetWorldShape() const {
    WorldShape shape;
    shape.kind = WorldShape::Kind::Box;
    Vec3 center, scale;
    WorldPlacement(center, scale, shape.box.axisX);
    shape.box.center = center.xy();
    shape.z = center.z;
    shape.box.halfSize = {0.5f * size.x * std::fabs(scale.x), 0.5f * size.y * std::fabs(scale.y)};
    return shape;
}

}  // namespace engine
