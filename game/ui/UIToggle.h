// The game's toggle: the button's press feedback and a vibration on each click, no sound.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"

namespace fruitcup {

class UIToggle : public engine::CloneableComponent<UIToggle, engine::Toggle> {
    ENGINE_COMPONENT(UIToggle)
  public:
    /// The target graphic's local scale at creation ((1, 1, 1) without one).
    engine::Vec3 scaleDefault{1, 1, 1};
    /// The target graphic's local scale while pressed.
    engine::Vec3 scaleOnPress{0.85f, 0.85f, 1};

    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;
    /// Vibrates (always), then the toolkit flips the toggle.
    void OnPointerClick(engine::PointerEventData& event) override;

  protected:
    void Awake() override;
};

}  // namespace fruitcup
