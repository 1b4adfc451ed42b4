// A vertical scrolling list: a ScrollRect that the pointer drags, over a content rectangle that a
// VerticalLayoutGroup fills with its children one below the other.
//
//   ScrollRect (viewport: its own rectangle; put a RectMask2D and a raycast-target Image on it)
//     Content   (VerticalLayoutGroup; anchored to the top edge, pivot at the top)
//       Item, Item, …
//
// The content's anchored y is the scroll position: 0 shows the top of the content, and it runs up
// to max(0, content height − viewport height), which shows the bottom. Dragging moves the content
// with the pointer; released, it glides on and slows down (inertia). It never goes past either end.
// A drag that starts on a button inside the list takes the press over: the button gets its
// pointer-up and no click.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvents.h"

namespace engine {

class ScrollRect : public CloneableComponent<ScrollRect>,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    ENGINE_COMPONENT(ScrollRect)
  public:
    Ref<RectTransform> content;
    /// The visible area; its own rectangle when unset.
    Ref<RectTransform> viewport;
    bool inertia = true;
    /// Share of the glide speed kept after one second.
    float decelerationRate = 0.135f;
    /// Raised with the new scroll position whenever it changes.
    Event<float> onValueChanged;

    /// "content", "viewport" (references), "inertia", "decelerationRate". A copy is not dragged
    /// and does not glide.
    template <class V>
    void Fields(V& v) {
        v("content", content);
        v("viewport", viewport);
        v("inertia", inertia);
        v("decelerationRate", decelerationRate);
    }

    /// The scroll position in canvas units (0 = top).
    [[nodiscard]] float ScrollPosition() const;
    /// The largest scroll position: content height − viewport height, or 0.
    [[nodiscard]] float MaxScroll() const;
    /// Moves to `position`, kept within 0..MaxScroll(); stops a glide.
    void SetScrollPosition(float position);
    /// 1 at the top, 0 at the bottom (1 when nothing scrolls).
    [[nodiscard]] float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float normalized);
    /// Glide speed in canvas units per second (positive scrolls towards the bottom).
    [[nodiscard]] float Velocity() const { return velocity_; }

    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;

  protected:
    void LateUpdate() override;

  private:
    [[nodiscard]] RectTransform* Viewport() const;
    [[nodiscard]] float PixelsPerUnit() const;
    void MoveTo(float position);
    float velocity_ = 0;
    bool dragging_ = false;
};

/// Stacks its active children from the top down: each child is anchored across the top edge
/// (its width the group's minus the side padding, its height its own sizeDelta.y), spacing
/// apart; with fitHeight the group's height becomes what the children need.
class VerticalLayoutGroup : public CloneableComponent<VerticalLayoutGroup>, public ILayoutController {
    ENGINE_COMPONENT(VerticalLayoutGroup)
  public:
    // The setters mark the canvas above for a new layout on a real change.
    [[nodiscard]] float Spacing() const { return spacing_; }
    void SetSpacing(float spacing);
    [[nodiscard]] float PaddingTop() const { return paddingTop_; }
    [[nodiscard]] float PaddingBottom() const { return paddingBottom_; }
    [[nodiscard]] float PaddingLeft() const { return paddingLeft_; }
    [[nodiscard]] float PaddingRight() const { return paddingRight_; }
    void SetPadding(float top, float bottom, float left, float right);
    [[nodiscard]] bool FitHeight() const { return fitHeight_; }
    void SetFitHeight(bool fit);

    /// The height the active children need, padding included.
    [[nodiscard]] float PreferredHeight() const;

    void PreLayout() override;
    void ArrangeChildren(const UiRect& ownRect) override;

    template <class V>
    void Fields(V& v) {
        v("spacing", spacing_);
        v("paddingTop", paddingTop_);
        v("paddingBottom", paddingBottom_);
        v("paddingLeft", paddingLeft_);
        v("paddingRight", paddingRight_);
        v("fitHeight", fitHeight_);
    }

  private:
    float spacing_ = 0;
    float paddingTop_ = 0, paddingBottom_ = 0, paddingLeft_ = 0, paddingRight_ = 0;
    bool fitHeight_ = true;
};

}  // namespace engine
