// World-space 2D shapes and the tests between them: point containment and overlap.
//
// Containment is inclusive: a point on the outline is inside. Overlap is strict: two shapes
// overlap only when they reach into each other by more than kTouchSlop, so shapes that merely
// touch (pieces laid edge to edge) or that meet within float rounding do not count.
#pragma once

#include "engine/core/Math.h"

namespace engine {

/// How far (world units) two shapes must reach into each other to count as overlapping.
inline constexpr float kTouchSlop = 1e-4f;

/// A circle in world space.
struct WorldCircle {
    Vec2 center{};
    float radius = 0;
};

/// A rotated rectangle in world space: `axisX` is the unit direction of its local x axis,
/// its local y axis is `axisX` turned a quarter counter-clockwise.
struct WorldBox {
    Vec2 center{};
    Vec2 halfSize{};
    Vec2 axisX{1, 0};
    [[nodiscard]] Vec2 AxisY() const { return {-axisX.y, axisX.x}; }
};

/// One world shape of either kind, with the world z of its centre (queries order by it).
struct WorldShape {
    enum class Kind { Circle, Box };
    Kind kind = Kind::Circle;
    WorldCircle circle{};
    WorldBox box{};
    float z = 0;
};

/// True when `p` lies inside or on the circle.
[[nodiscard]] bool Contains(const WorldCircle& c, Vec2 p);
/// True when `p` lies inside or on the box.
[[nodiscard]] bool Contains(const WorldBox& b, Vec2 p);
/// True when `p` lies inside or on the shape.
[[nodiscard]] bool Contains(const WorldShape& s, Vec2 p);

/// True when the circles reach into each other by more than kTouchSlop.
[[nodiscard]] bool Overlap(const WorldCircle& a, const WorldCircle& b);
/// True when the circle and the box reach into each other by more than kTouchSlop.
[[nodiscard]] bool Overlap(const WorldCircle& a, const WorldBox& b);
/// True when the boxes reach into each other by more than kTouchSlop on every separating axis.
[[nodiscard]] bool Overlap(const WorldBox& a, const WorldBox& b);
/// True when the shapes overlap, whatever their kinds.
[[nodiscard]] bool Overlap(const WorldShape& a, const WorldShape& b);

}  // namespace engine
