/*
 * Scrolls a content rectangle by writing its anchored y, and stacks child rectangles into a
 * column. Drags, glides and the position setters all go through MoveTo, which clamps the position
 * and raises onValueChanged. OnDrag measures velocity_ and LateUpdate uses it up, with dragging_
 * keeping the glide out while the pointer is in control. For the column, PreLayout fits the
 * group's height and ArrangeChildren places the children; both skip the same children, so the
 * height matches the stack.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// ---- ScrollRect ----

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return Owner().GetComponent<RectTransform>();
}

float ScrollRect::ScrollPosition() const {
    const RectTransform* c = content.Get();
    return c ? c->AnchoredPosition().y : 0.0f;
}

float ScrollRect::MaxScroll() const {
    const RectTransform* c = content.Get();
    const RectTransform* v = Viewport();
    if (!c || !v) return 0;
    // Uses the heights of the last layout. Content of 500 in a viewport of 300 scrolls up to 200;
    // shorter content gives 0.
    return std::max(0.0f, c->Rect().height - v->Rect().height);
}

void ScrollRect::MoveTo(float position) {
    RectTransform* c = content.Get();
    if (!c) return;
    // NaN would pass through std::clamp and end up in the anchored position.
    if (std::isnan(position)) position = 0;
    float clamped = std::clamp(position, 0.0f, MaxScroll());
    if (clamped != position) velocity_ = 0;  // an end stops the glide
    Vec2 p = c->AnchoredPosition();
    // No move means no event, so pushing against an end does not notify listeners again.
    if (p.y == clamped) return;
    c->SetAnchoredPosition({p.x, clamped});
    onValueChanged.Invoke(clamped);
}

void ScrollRect::SetScrollPosition(float position) {
    velocity_ = 0;
    MoveTo(position);
}

float ScrollRect::VerticalNormalizedPosition() const {
    float max = MaxScroll();
    return max > 0 ? 1 - std::clamp(ScrollPosition() / max, 0.0f, 1.0f) : 1.0f;
}

void ScrollRect::SetVerticalNormalizedPosition(float normalized) {
    // The scale is flipped, as 1 is the top: 0.75 with a MaxScroll of 200 scrolls to 50.
    SetScrollPosition((1 - Clamp01(normalized)) * MaxScroll());
}

float ScrollRect::PixelsPerUnit() const {
    // The content's vertical scale on screen: one canvas unit up, in pixels.
    const Canvas* canvas = Owner().GetComponentInParent<Canvas>();
    const RectTransform* c = content.Get();
    if (!canvas || !c) return 1;
    const Transform& t = c->GetTransform();
    Vec2 a = canvas->WorldToScreen(t.TransformPoint({0, 0, 0}));
    Vec2 b = canvas->WorldToScreen(t.TransformPoint({0, 1, 0}));
    float ppu = (b - a).Length();
    // OnDrag divides by this, so a content scaled to nothing must not give 0.
    return ppu > 0 ? ppu : 1;
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    dragging_ = true;
    velocity_ = 0;
}

void ScrollRect::OnDrag(PointerEventData& event) {
    if (!dragging_) return;
    float units = event.delta.y / PixelsPerUnit();
    float before = ScrollPosition();
    MoveTo(before + units);
    float dt = GetScene().GetTime().unscaledDeltaTime;
    // Measured from the distance really moved after clamping, so dragging against an end leaves no
    // speed. 8 units in 0.02 s give 400 units per second.
    if (dt > 0) velocity_ = (ScrollPosition() - before) / dt;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
    if (!inertia) velocity_ = 0;
}

void ScrollRect::LateUpdate() {
    if (dragging_ || velocity_ == 0) return;
    float dt = GetScene().GetTime().unscaledDeltaTime;
    if (dt <= 0) return;
    // Raising the rate to dt makes the decay independent of frame rate: two steps of 0.25 s slow
    // the glide as much as one of 0.5 s.
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    // The decay alone only approaches zero, so a glide below one unit per second is ended here.
    if (std::fabs(velocity_) < 1) {
        velocity_ = 0;
        return;
    }
    MoveTo(ScrollPosition() + velocity_ * dt);
}

// ---- VerticalLayoutGroup ----

void VerticalLayoutGroup::SetSpacing(float spacing) {
    if (AssignChanged(spacing_, spacing)) NoteLayoutChange();
}

void VerticalLayoutGroup::SetPadding(float top, float bottom, float left, float right) {
    bool changed = AssignChanged(paddingTop_, top);
    // AssignChanged stands left of || so that it runs even when an earlier side already changed.
    changed = AssignChanged(paddingBottom_, bottom) || changed;
    changed = AssignChanged(paddingLeft_, left) || changed;
    changed = AssignChanged(paddingRight_, right) || changed;
    if (changed) NoteLayoutChange();
}

void VerticalLayoutGroup::SetFitHeight(bool fit) {
    if (AssignChanged(fitHeight_, fit)) NoteLayoutChange();
}

float VerticalLayoutGroup::PreferredHeight() const {
    float h = paddingTop_ + paddingBottom_;
    int n = 0;
    for (const Object* child : Owner().Children()) {
        const RectTransform* rt = child->GetComponent<RectTransform>();
        if (!child->ActiveSelf() || child->IsDestroyed() || !rt) continue;
        h += rt->SizeDelta().y;
        ++n;
    }
    // Spacing goes between children only: three of height 40 with spacing 10 and padding 5 + 5
    // need 150.
    if (n > 1) h += spacing_ * static_cast<float>(n - 1);
    return h;
}

void VerticalLayoutGroup::PreLayout() {
    if (!fitHeight_) return;
    if (RectTransform* own = Owner().GetComponent<RectTransform>())
        own->SetSizeDelta({own->SizeDelta().x, PreferredHeight()});
}

void VerticalLayoutGroup::ArrangeChildren(const UiRect&) {
    float y = paddingTop_;
    for (Object* child : Owner().Children()) {
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!child->ActiveSelf() || child->IsDestroyed() || !rt) continue;
        rt->SetAnchorMin({0, 1});
        rt->SetAnchorMax({1, 1});
        rt->SetPivot({0.5f, 1});
        // The anchors span the full width, so the padding is a negative size delta. Left 10 and
        // right 20 give -30 and a shift of -5, which puts the edges 10 and 20 inside the group.
        rt->SetSizeDelta({-(paddingLeft_ + paddingRight_), rt->SizeDelta().y});
        // y counts downwards from the top edge while the UI's y axis points up, hence the minus.
        rt->SetAnchoredPosition({(paddingLeft_ - paddingRight_) * 0.5f, -y});
        y += rt->SizeDelta().y + spacing_;
    }
}

}  // namespace engine
