/*
 * Gives a button its press feedback by wrapping the toolkit's pointer handlers. Awake records the
 * resting scale and derives the pressed one; pointer down and up then switch the target graphic
 * between the two. Dimming uses a list of the other graphics, gathered once and shared by Awake
 * and SetInteractable.
 */
#include "game/ui/UIButton.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/audio/AudioManager.h"

namespace fruitcup {

void UIFeedback::Vibrate() {
    if (vibrate) vibrate();
}

engine::Vec3 PressScale(engine::Vec3 scaleDefault) {
    // A resting scale of (2, 2, 1) gives (1.7, 1.7, 1).
    return {scaleDefault.x * 0.85f, scaleDefault.y * 0.85f, 1};
}

void UIButton::Awake() {
    Button::Awake();
    GetGraphicComponents();
    engine::Graphic* target = targetGraphic.Get();
    scaleDefault = target ? target->GetTransform().LocalScale() : engine::Vec3{1, 1, 1};
    scaleOnPress = PressScale(scaleDefault);
}

void UIButton::GetGraphicComponents() {
    if (graphicsFilled_) return;
    // Set before the target check, so a button without a target graphic keeps an empty list and is
    // not searched again.
    graphicsFilled_ = true;
    graphics.clear();
    engine::Graphic* target = targetGraphic.Get();
    if (!target) return;
    std::vector<engine::Graphic*> found;
    target->Owner().GetComponentsInChildren(found, true);
    for (engine::Graphic* g : found)
        if (g != target) graphics.emplace_back(g);
}

void UIButton::SetInteractable(bool interactable) {
    Button::SetInteractable(interactable);
    // Fills the list here too, in case this runs before Awake has.
    GetGraphicComponents();
    for (auto& ref : graphics)
        if (engine::Graphic* g = ref.Get()) g->CrossFadeAlpha(interactable ? 1.0f : 0.5f, 0, true);
}

void UIButton::OnPointerDown(engine::PointerEventData& event) {
    Button::OnPointerDown(event);
    if (engine::Graphic* target = targetGraphic.Get(); target && Interactable())
        target->GetTransform().SetLocalScale(scaleOnPress);
}

void UIButton::OnPointerUp(engine::PointerEventData& event) {
    Button::OnPointerUp(event);
    // Unlike the press, this does not ask Interactable(): a button switched off while held must
    // still return to its resting size.
    if (engine::Graphic* target = targetGraphic.Get()) target->GetTransform().SetLocalScale(scaleDefault);
}

void UIButton::OnPointerClick(engine::PointerEventData& event) {
    if (Interactable()) {
        UIFeedback::Vibrate();
        AudioManager::Instance().PlaySound("Button");
    }
    Button::OnPointerClick(event);
}

}  // namespace fruitcup
