/*
 * Scales the target graphic on press and back on release, using the two scales that Awake works
 * out from its designed size.
 */
#include "game/ui/UIToggle.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UIButton.h"

namespace fruitcup {

void UIToggle::Awake() {
    Toggle::Awake();
    engine::Graphic* target = targetGraphic.Get();
    scaleDefault = target ? target->GetTransform().LocalScale() : engine::Vec3{1, 1, 1};
    scaleOnPress = PressScale(scaleDefault);
}

void UIToggle::OnPointerDown(engine::PointerEventData& event) {
    Toggle::OnPointerDown(event);
    // A toggle that is not interactable gives no press feedback.
    if (engine::Graphic* target = targetGraphic.Get(); target && Interactable())
        target->GetTransform().SetLocalScale(scaleOnPress);
}

void UIToggle::OnPointerUp(engine::PointerEventData& event) {
    Toggle::OnPointerUp(event);
    // Not tied to Interactable(): a toggle disabled while held down still returns to its normal
    // size.
    if (engine::Graphic* target = targetGraphic.Get()) target->GetTransform().SetLocalScale(scaleDefault);
}

void UIToggle::OnPointerClick(engine::PointerEventData& event) {
    UIFeedback::Vibrate();
    Toggle::OnPointerClick(event);
}

}  // namespace fruitcup
