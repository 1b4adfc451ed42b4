// The controls: buttons, toggles and sliders, on a common selectable base.
//
// A selectable is interactable when its own flag is set and every canvas group above it allows
// interaction. Its state is Disabled when not interactable, else Pressed while a press that went
// down on it is held, else Normal. With Transition::ColorTint each change of state cross-fades
// the target graphic's canvas colour to the state's colour × colorMultiplier over fadeDuration
// seconds of unscaled time (at once when the control is enabled or its flag is set in code).
//
// The event system delivers pointer events to a selectable whether or not it is interactable;
// each control decides what a press means. A button fires onClick on a click while active and
// interactable; a toggle flips and fires onValueChanged; a slider shows its value through its fill
// rectangle.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class FieldKey;

enum class SelectionState : std::uint8_t { Normal, Pressed, Disabled };
enum class Transition : std::uint8_t { None, ColorTint };
template <>
struct UiEnumNames<Transition> {
    static constexpr std::array<std::string_view, 2> kNames{"None", "ColorTint"};
};

/// The tint of each state.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    JSON_RECORD(ColorBlock, normalColor, pressedColor, disabledColor, colorMultiplier, fadeDuration)
};

class Selectable : public FieldedComponent<Selectable>, public IPointerDownHandler, public IPointerUpHandler {
  public:
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    /// The graphic the state tint goes to; when unset at creation, the graphic on the same object.
    Ref<Graphic> targetGraphic;

    /// "interactable", "transition", "colors" and "targetGraphic" (a reference); the controls'
    /// fields come after these.
    template <class V>
    void Fields(V& v) {
        v("interactable", interactable_);
        v("transition", transition);
        v("colors", colors);
        v("targetGraphic", targetGraphic);
    }

    /// The control's own interactable flag.
    [[nodiscard]] bool Interactable() const { return interactable_; }
    /// Sets the flag and moves to the matching state at once.
    virtual void SetInteractable(bool interactable);
    /// The flag and every canvas group above allow interaction.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] SelectionState CurrentState() const;
    /// True while a press that went down on the control is held.
    [[nodiscard]] bool IsPressed() const { return pointerDown_; }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Follows interactability changes that come from canvas groups.
    void Update() override;
    /// Moves the tint to the current state (at once when `instant`).
    void ApplyState(bool instant);

  private:
    SelectionState shown_ = SelectionState::Normal;
    bool interactable_ = true;
    bool pointerDown_ = false;
};

class Button : public CloneableComponent<Button, Selectable>, public IPointerClickHandler {
    ENGINE_COMPONENT(Button)
  public:
    /// Raised by a click on the button while it is active and interactable.
    Event<> onClick;

    void OnPointerClick(PointerEventData& event) override;
};

class Toggle : public CloneableComponent<Toggle, Selectable>, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle)
  public:
    /// Shown (alpha 1) while on and hidden (alpha 0) while off, through its canvas alpha.
    Ref<Graphic> graphic;
    /// Raised with the new value whenever it changes through SetIsOn or a click.
    Event<bool> onValueChanged;

    /// After the Selectable fields: "isOn", "graphic" (a reference).
    template <class V>
    void Fields(V& v) {
        v("isOn", isOn_);
        v("graphic", graphic);
    }

    [[nodiscard]] bool IsOn() const { return isOn_; }
    /// Changes the value; a change raises onValueChanged.
    void SetIsOn(bool on);
    /// Changes the value without raising onValueChanged.
    void SetIsOnWithoutNotify(bool on);

    /// Flips the toggle when it is active and interactable.
    void OnPointerClick(PointerEventData& event) override;

  protected:
    void OnEnable() override;

  private:
    void ShowGraphic();
    bool isOn_ = true;
};

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct UiEnumNames<SliderDirection> {
    static constexpr std::array<std::string_view, 4> kNames{"LeftToRight", "RightToLeft", "BottomToTop",
                                                            "TopToBottom"};
};

/// A bar between minValue and maxValue. The fill rectangle's anchors run from the start edge to
/// the value's share of the way (a filled Image on it gets that share as its fill amount instead).
class Slider : public CloneableComponent<Slider, Selectable> {
    ENGINE_COMPONENT(Slider)
  public:
    Ref<RectTransform> fillRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    bool wholeNumbers = false;
    /// Raised with the new value whenever it changes through SetValue.
    Event<float> onValueChanged;

    /// After the Selectable fields: "minValue", "maxValue" (not below minValue), "wholeNumbers",
    /// "direction", "fillRect" (a reference) and "value" (clamped into the range).
    template <class V>
    void Fields(V& v) {
        v("minValue", minValue_);
        v("maxValue", maxValue_, ReadWith([this](auto& key, float& hi) { ReadMaxValue(key, hi); }));
        v("wholeNumbers", wholeNumbers);
        v("direction", direction);
        v("fillRect", fillRect);
        v("value", value_, ReadWith([this](auto& key, float& value) { ReadValue(key, value); }));
    }

    [[nodiscard]] float MinValue() const { return minValue_; }
    [[nodiscard]] float MaxValue() const { return maxValue_; }
    /// Sets the range (a maximum below the minimum is raised to it) and clamps the value into it.
    void SetRange(float minValue, float maxValue);
    [[nodiscard]] float Value() const { return value_; }
    /// Stores `value` clamped to the range (rounded with wholeNumbers), shows it, and raises
    /// onValueChanged when it changed.
    virtual void SetValue(float value);
    /// The same without onValueChanged.
    void SetValueWithoutNotify(float value);
    /// The value's share of the range, 0..1 (0 for an empty range).
    [[nodiscard]] float NormalizedValue() const;

  protected:
    void OnEnable() override;
    void Update() override;
    /// Puts the fill rectangle where the value says.
    void UpdateVisuals();

  private:
    float Clamped(float value) const;
    void ReadMaxValue(FieldKey& key, float& hi);
    void ReadValue(FieldKey& key, float& value);
    float minValue_ = 0, maxValue_ = 1, value_ = 0;
};

}  // namespace engine
