/*
 * Turns pointer input and enabling into the state and look of buttons, toggles and sliders.
 * CurrentState derives the state from interactable_, the surrounding group and pointerDown_, and
 * ApplyState tints the target graphic when it differs from shown_. Toggle and Slider run the base
 * OnEnable before refreshing their own graphics. Value changes update the stored value and the
 * visuals first and raise the event last, so listeners see the finished state.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// ---- Selectable ----

void Selectable::Awake() {
    // A graphic that was already assigned is kept; the object's own one is only the fallback.
    if (!targetGraphic) targetGraphic = Owner().GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool interactable) {
    if (interactable_ == interactable) return;
    interactable_ = interactable;
    ApplyState(true);
}

bool Selectable::IsInteractable() const {
    return interactable_ && GroupStateOf(Owner()).interactable;
}

SelectionState Selectable::CurrentState() const {
    // Disabled outranks Pressed. pointerDown_ is left alone, so a control that becomes
    // interactable again while still held shows Pressed.
    if (!IsInteractable()) return SelectionState::Disabled;
    return pointerDown_ ? SelectionState::Pressed : SelectionState::Normal;
}

void Selectable::ApplyState(bool instant) {
    SelectionState state = CurrentState();
    // An instant call goes on even in the same state, which lets OnEnable put the tint back on the
    // graphic.
    if (state == shown_ && !instant) return;
    // Stored before the early returns below; otherwise Update would find a difference every frame
    // when there is no tint to apply.
    shown_ = state;
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c = state == SelectionState::Disabled  ? colors.disabledColor
              : state == SelectionState::Pressed ? colors.pressedColor
                                                 : colors.normalColor;
    float m = colors.colorMultiplier;
    c = {c.r * m, c.g * m, c.b * m, c.a * m};
    g->CrossFadeColor(c, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    ApplyState(false);
}

// Unlike OnPointerDown this does not ask for IsInteractable, so a control disabled during a press
// still lets go of it.
void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    ApplyState(false);
}

void Selectable::OnEnable() {
    ApplyState(true);
}

void Selectable::OnDisable() {
    // Drops a held press, so the control does not come back as Pressed when enabled again.
    pointerDown_ = false;
    ApplyState(true);
}

void Selectable::Update() {
    // The group's state can change without a call to this object, so it is compared on each
    // update.
    if (CurrentState() != shown_) ApplyState(false);
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---- Toggle ----

void Toggle::SetIsOn(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    // Hides the mark through its alpha with a fade time of 0; its object stays active.
    if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

// ---- Slider ----

float Slider::Clamped(float value) const {
    // NaN compares false with both bounds and would pass through std::clamp.
    if (std::isnan(value)) value = minValue_;
    value = std::clamp(value, minValue_, maxValue_);
    if (wholeNumbers) value = std::round(value);
    return value;
}

void Slider::SetRange(float minValue, float maxValue) {
    if (std::isnan(minValue)) minValue = 0;
    // std::clamp needs the lower bound not to exceed the upper, so a reversed range shrinks to one
    // point: 5 and 2 become 5 and 5.
    if (std::isnan(maxValue) || maxValue < minValue) maxValue = minValue;
    minValue_ = minValue;
    maxValue_ = maxValue;
    // Fits the current value into the new range without raising onValueChanged.
    SetValueWithoutNotify(value_);
}

void Slider::SetValue(float value) {
    float next = Clamped(value);
    bool changed = next != value_;
    value_ = next;
    UpdateVisuals();
    if (changed) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Clamped(value);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    float range = maxValue_ - minValue_;
    // An empty range counts as 0, which also avoids dividing by zero.
    return range > 0 ? Clamp01((value_ - minValue_) / range) : 0.0f;
}

void Slider::UpdateVisuals() {
    RectTransform* fill = fillRect.Get();
    if (!fill) return;
    float n = NormalizedValue();
    // A filled image shows the value through its fill amount and keeps its anchors; any other fill
    // is resized by the anchors below.
    if (auto* image = fill->Owner().GetComponent<Image>(); image && image->Type() == ImageType::Filled) {
        image->SetFillAmount(n);
        return;
    }
    switch (direction) {
        case SliderDirection::LeftToRight:
            fill->SetAnchorMin({0, 0});
            fill->SetAnchorMax({n, 1});
            break;
        case SliderDirection::RightToLeft:
            // The fill grows from the right edge: a value of 0.25 covers 0.75 to 1 of the parent's
            // width.
            fill->SetAnchorMin({1 - n, 0});
            fill->SetAnchorMax({1, 1});
            break;
        case SliderDirection::BottomToTop:
            fill->SetAnchorMin({0, 0});
            fill->SetAnchorMax({1, n});
            break;
        case SliderDirection::TopToBottom:
            fill->SetAnchorMin({0, 1 - n});
            fill->SetAnchorMax({1, 1});
            break;
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
}

void Slider::ReadMaxValue(FieldKey& key, float& hi) {
    key.Read(hi);
    if (hi < minValue_) {  // minValue is read first
        key.Report("is below minValue");
        // Keeps the bounds in order for Clamped, which ReadValue calls next.
        hi = minValue_;
    }
}

void Slider::ReadValue(FieldKey& key, float& value) {
    key.Read(value);
    value = Clamped(value);  // the range and wholeNumbers are read first
}

}  // namespace engine
