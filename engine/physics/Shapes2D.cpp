/*
 * Implements the containment and overlap tests by projecting offsets onto box axes, and picks the
 * right test for a WorldShape by its kind. The projections are true distances only while `axisX`
 * has unit length.
 */
#include "engine/physics/Shapes2D.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// The box's extent along the unit direction `n`, measured from its centre.
float Reach(const WorldBox& b, Vec2 n) {
    return b.halfSize.x * std::fabs(Dot(b.axisX, n)) + b.halfSize.y * std::fabs(Dot(b.AxisY(), n));
}

}  // namespace

bool Contains(const WorldCircle& c, Vec2 p) {
    Vec2 d = p - c.center;
    return Dot(d, d) <= c.radius * c.radius;
}

bool Contains(const WorldBox& b, Vec2 p) {
    Vec2 d = p - b.center;
    return std::fabs(Dot(d, b.axisX)) <= b.halfSize.x && std::fabs(Dot(d, b.AxisY())) <= b.halfSize.y;
}

bool Contains(const WorldShape& s, Vec2 p) {
    return s.kind == WorldShape::Kind::Circle ? Contains(s.circle, p) : Contains(s.box, p);
}

bool Overlap(const WorldCircle& a, const WorldCircle& b) {
    float reach = a.radius + b.radius - kTouchSlop;
    // Without this exit a negative reach would turn positive when squared, and two zero-radius
    // circles at the same point would overlap.
    if (reach <= 0) return false;
    Vec2 d = b.center - a.center;
    return Dot(d, d) < reach * reach;
}

bool Overlap(const WorldCircle& a, const WorldBox& b) {
    Vec2 d = a.center - b.center;
    Vec2 local{Dot(d, b.axisX), Dot(d, b.AxisY())};
    if (std::fabs(local.x) <= b.halfSize.x && std::fabs(local.y) <= b.halfSize.y) {
        // The centre is inside: the circle reaches in by its radius plus the centre's depth.
        float depth = std::min(b.halfSize.x - std::fabs(local.x), b.halfSize.y - std::fabs(local.y));
        return a.radius + depth > kTouchSlop;
    }
    // Clamping gives the box point nearest the circle's centre. For half size (1, 1) and a centre
    // at local (4, 5), that is (1, 1), the gap is (3, 4) and its length 5, so a circle of radius 5
    // only touches.
    Vec2 nearest{std::clamp(local.x, -b.halfSize.x, b.halfSize.x),
                 std::clamp(local.y, -b.halfSize.y, b.halfSize.y)};
    Vec2 gap = local - nearest;
    float reach = a.radius - kTouchSlop;
    return reach > 0 && Dot(gap, gap) < reach * reach;
}

bool Overlap(const WorldBox& a, const WorldBox& b) {
    const Vec2 axes[4] = {a.axisX, a.AxisY(), b.axisX, b.AxisY()};
    Vec2 d = b.center - a.center;
    for (Vec2 n : axes) {
        float penetration = Reach(a, n) + Reach(b, n) - std::fabs(Dot(d, n));
        if (penetration <= kTouchSlop) return false;
    }
    return true;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::Circle)
        return b.kind == K::Circle ? Overlap(a.circle, b.circle) : Overlap(a.circle, b.box);
    // Overlap is symmetric, so box against circle reuses the circle-box test with its arguments
    // swapped.
    return b.kind == K::Circle ? Overlap(b.circle, a.box) : Overlap(a.box, b.box);
}

}  // namespace engine
