// Inside the UI toolkit: the one walk over a drawing canvas that both the draw list and the ray
// casts use, so that what is hit is what is drawn.
#pragma once

#include <array>

#include "engine/ui/UiTypes.h"

namespace engine {

class Canvas;
class Graphic;
class Object;
class RectTransform;

namespace detail {

/// What the objects above a graphic impose on it.
struct UiWalkState {
    static constexpr int kMaxMasks = 8;
    float alpha = 1;             ///< product of the canvas groups' alphas
    bool blocksRaycasts = true;  ///< every canvas group above blocks ray casts
    bool clipped = false;        ///< a RectMask2D above clips to `clip` (screen pixels)
    UiRect clip{};
    int maskCount = 0;  ///< masks above (only the first kMaxMasks are kept in `masks`)
    int maskTag = -1;   ///< the visitor's tag of the innermost mask's shape
    std::array<const RectTransform*, kMaxMasks> masks{};  ///< outermost first
};

class UiWalkVisitor {
  public:
    virtual ~UiWalkVisitor() = default;
    /// Called for every drawn graphic of the canvas in drawing order. When `maskShape`, the
    /// value returned becomes maskTag for everything below the graphic's object.
    virtual int Visit(Graphic& graphic, const UiWalkState& state, bool maskShape) = 0;
};

/// Visits the drawn graphics of the drawing canvas `canvas` in hierarchy order.
void WalkCanvas(const Canvas& canvas, UiWalkVisitor& visitor);

/// The screen bounding box of a rectangle drawn on `canvas`.
[[nodiscard]] UiRect ScreenBounds(const RectTransform& rect, const Canvas& canvas);

/// Whether a stencil comparison of `reference` with the buffer value `buffer` passes.
[[nodiscard]] bool StencilPasses(StencilCompare compare, int reference, int buffer);

}  // namespace detail
}  // namespace engine
