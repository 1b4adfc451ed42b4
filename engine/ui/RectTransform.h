// Rectangles of UI objects: where an object sits in its parent's rectangle.
//
// An object's rectangle follows its parent's: the anchors (0..1 of the parent's rectangle) give
// an anchor area; the offsets (offsetMin from the area's bottom-left, offsetMax from its top-right,
// in canvas units) give the rectangle around that area. The same thing can be said as an
// anchored position (where the pivot sits, measured from the pivot's point in the anchor area)
// and a size delta (the rectangle's size minus the anchor area's size):
//   offsetMin = anchoredPosition − sizeDelta × pivot,  offsetMax = anchoredPosition + sizeDelta × (1 −
//   pivot).
//
// The object's Transform holds the result: its local position (x, y) is where its pivot sits in
// the parent's space, and its rotation and scale turn and scale the rectangle about the pivot. The
// canvas lays rectangles out (Canvas::ForceUpdateCanvases: before each ray cast and each draw
// list), writing the local position from the anchored position. Moving the object through its
// Transform (an animation, a tween, Transform::SetPosition) moves the anchored position with it:
// a layout that finds the local position changed since it last wrote it takes the change as the
// new anchored position. Before its first layout, a rectangle's anchored position is its
// object's local position unless "anchoredPosition" was read or set.
//
// Data (all optional): "anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition"
// ({x, y} each), or "offsetMin" / "offsetMax" instead of the last two. A copy takes these and the
// anchored position; the layout's own state starts afresh (laid out at the copy's first layout).
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class FieldKey;

class RectTransform : public CloneableComponent<RectTransform> {
    ENGINE_COMPONENT(RectTransform)
  public:
    RectTransform() { MakeLayoutNode(); }

    // The setters tell the scene of a real change (Scene::DrawVersion) and mark the canvas above
    // for a new layout.
    [[nodiscard]] const Vec2& AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 anchor);
    [[nodiscard]] const Vec2& AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 anchor);
    /// The point of the rectangle that sits at the object's position, 0..1 from its bottom-left;
    /// the object turns and scales about it.
    [[nodiscard]] const Vec2& Pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot);
    [[nodiscard]] const Vec2& SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 size);

    [[nodiscard]] Vec2 AnchoredPosition() const { return anchored_; }
    /// Moves the pivot to `position` from its anchor point; the local position follows at once.
    void SetAnchoredPosition(Vec2 position);
    [[nodiscard]] Vec2 OffsetMin() const;
    [[nodiscard]] Vec2 OffsetMax() const;
    /// Moves the bottom-left (top-right) edge, keeping the other edge where it is.
    void SetOffsetMin(Vec2 offset);
    void SetOffsetMax(Vec2 offset);
    /// Anchors over the whole parent, with the edges `offsetMin` / `offsetMax` beyond its edges.
    void Stretch(Vec2 offsetMin = {}, Vec2 offsetMax = {});

    /// The rectangle in the object's own space (its pivot at (0, 0)), as of the last layout.
    [[nodiscard]] UiRect Rect() const { return rect_; }
    /// World positions of the rectangle's corners: bottom-left, top-left, top-right, bottom-right.
    [[nodiscard]] std::array<Vec3, 4> WorldCorners() const;
    /// World position of the rectangle's centre.
    [[nodiscard]] Vec3 WorldCenter() const;
    /// True when the world point `world` (x, y) lies in the rectangle, turned and scaled as drawn.
    [[nodiscard]] bool ContainsWorldPoint(Vec3 world) const;

    /// Lays the rectangle out in its parent's rectangle `parent` (in the parent's own space) and
    /// writes the local position. The canvas calls this for every rectangle below it.
    void Layout(const UiRect& parent);
    /// Sets the rectangle to `size` about the pivot without a parent (a root canvas's own rectangle).
    void SetDrivenSize(Vec2 size);

    template <class V>
    void Fields(V& v) {
        v("anchorMin", anchorMin_);
        v("anchorMax", anchorMax_);
        v("pivot", pivot_);
        v("sizeDelta", sizeDelta_);
        v("anchoredPosition", anchored_, ReadWith([this](auto& key, Vec2& p) { ReadPlacement(key, p); }));
        v("anchoredPositionSet", anchoredSet_, SetInCode);
    }

  private:
    /// "anchoredPosition", or the edges "offsetMin" / "offsetMax" (which set sizeDelta too).
    void ReadPlacement(FieldKey& key, Vec2& anchored);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    // Designer state (Fields): the anchored position, and whether it is known (read, set or laid
    // out) rather than to be taken from the local position at the first layout.
    Vec2 anchored_{};
    bool anchoredSet_ = false;
    // Run-time state of the layout.
    Vec2 lastReference_{};  // the anchor reference point of the last layout, parent space
    Vec2 written_{};        // the local position the last layout (or setter) wrote
    UiRect rect_{};
    bool laidOut_ = false;
};

}  // namespace engine
