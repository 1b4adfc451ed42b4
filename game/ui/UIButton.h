// The game's button: press feedback (it shrinks while held), the "Button" sound and a vibration
// on each click, and children that dim to half alpha while it is not interactable.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"

namespace engine {
class Graphic;
}

namespace fruitcup {

/// How a button or toggle press reaches the device. `vibrate` runs GameManager::Vibrate (which
/// vibrates only when the player's setting is on); none until the session sets it.
struct UIFeedback {
    static inline std::function<void()> vibrate;
    /// Runs `vibrate` when set.
    static void Vibrate();
};

/// The press scale of a control: x and y shrink to 85 %, z becomes 1.
[[nodiscard]] engine::Vec3 PressScale(engine::Vec3 scaleDefault);

class UIButton : public engine::CloneableComponent<UIButton, engine::Button> {
    ENGINE_COMPONENT(UIButton)
  public:
    // Designer fields: the Button's. What follows is found at creation, so a copy finds its own.

    /// The target graphic's local scale at creation ((1, 1, 1) without one).
    engine::Vec3 scaleDefault{1, 1, 1};
    /// The target graphic's local scale while pressed.
    engine::Vec3 scaleOnPress{0.85f, 0.85f, 1};
    /// Every graphic on the target graphic's object and below it (inactive ones too), the target
    /// graphic itself left out; filled on first need.
    std::vector<engine::Ref<engine::Graphic>> graphics;

    /// Interactable() reads the toolkit's flag. This sets it, and at once fades the graphics to alpha 1
    /// (interactable) or 0.5.
    void SetInteractable(bool interactable) override;
    /// Fills `graphics` once; later calls return at once.
    void GetGraphicComponents();

    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;
    void OnPointerClick(engine::PointerEventData& event) override;

  protected:
    void Awake() override;

  private:
    bool graphicsFilled_ = false;
};

}  // namespace fruitcup
