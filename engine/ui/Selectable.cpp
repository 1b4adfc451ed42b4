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

Selectable::Selectable(const Selectable& other)
    : Component(other),
      transition(other.transition),
      colors(other.colors),
      targetGraphic(other.targetGraphic),
      interactable_(other.interactable_) {}

void Selectable::Awake() {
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
    if (!IsInteractable()) return SelectionState::Disabled;
    return pointerDown_ ? SelectionState::Pressed : SelectionState::Normal;
}

void Selectable::ApplyState(bool instant) {
    SelectionState state = CurrentState();
    if (state == shown_ && !instant) return;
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

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    ApplyState(false);
}

void Selectable::OnEnable() {
    ApplyState(true);
}

void Selectable::OnDisable() {
    pointerDown_ = false;
    ApplyState(true);
}

void Selectable::Update() {
    if (CurrentState() != shown_) ApplyState(false);
}

void Selectable::RemapReferences(const CloneMap& map) {
    map.Remap(targetGraphic);
}

void Selectable::ReadFields(FieldReader& reader) {
    reader.Field("interactable", interactable_);
    reader.Field("transition", transition);
    reader.Field("colors", colors);
    reader.Reference("targetGraphic", targetGraphic);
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

void Toggle::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(graphic);
}

void Toggle::ReadFields(FieldReader& reader) {
    Selectable::ReadFields(reader);
    reader.Field("isOn", isOn_);
    reader.Reference("graphic", graphic);
}

// ---- Slider ----

Slider::Slider(const Slider& other)
    : CloneableComponent(other),
      fillRect(other.fillRect),
      direction(other.direction),
      wholeNumbers(other.wholeNumbers),
      minValue_(other.minValue_),
      maxValue_(other.maxValue_),
      value_(other.value_) {}

float Slider::Clamped(float value) const {
    if (std::isnan(value)) value = minValue_;
    value = std::clamp(value, minValue_, maxValue_);
    if (wholeNumbers) value = std::round(value);
    return value;
}

void Slider::SetRange(float minValue, float maxValue) {
    if (std::isnan(minValue)) minValue = 0;
    if (std::isnan(maxValue) || maxValue < minValue) maxValue = minValue;
    minValue_ = minValue;
    maxValue_ = maxValue;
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
    return range > 0 ? Clamp01((value_ - minValue_) / range) : 0.0f;
}

void Slider::UpdateVisuals() {
    RectTransform* fill = fillRect.Get();
    if (!fill) return;
    float n = NormalizedValue();
    if (auto* image = fill->Owner().GetComponent<Image>(); image && image->type == ImageType::Filled) {
        image->SetFillAmount(n);
        return;
    }
    switch (direction) {
        case SliderDirection::LeftToRight:
            fill->anchorMin = {0, 0};
            fill->anchorMax = {n, 1};
            break;
        case SliderDirection::RightToLeft:
            fill->anchorMin = {1 - n, 0};
            fill->anchorMax = {1, 1};
            break;
        case SliderDirection::BottomToTop:
            fill->anchorMin = {0, 0};
            fill->anchorMax = {1, n};
            break;
        case SliderDirection::TopToBottom:
            fill->anchorMin = {0, 1 - n};
            fill->anchorMax = {1, 1};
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

void Slider::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(fillRect);
}

void Slider::ReadFields(FieldReader& reader) {
    Selectable::ReadFields(reader);
    float lo = minValue_, hi = maxValue_, v = value_;
    reader.Field("minValue", lo);
    reader.Field("maxValue", hi);
    if (hi < lo) reader.Report("maxValue", "is below minValue");
    reader.Field("wholeNumbers", wholeNumbers);
    reader.Field("direction", direction);
    reader.Reference("fillRect", fillRect);
    reader.Field("value", v);
    minValue_ = lo;
    maxValue_ = std::max(lo, hi);
    value_ = Clamped(v);
}

}  // namespace engine
