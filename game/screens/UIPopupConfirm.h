// The popup after giving up a lost level: the lives left ("4/5", or the infinity sign in free-life
// time), the time to the next life (or the free-life time left) as "hh:mm:ss", and the choice to
// play the level again or go home. Made anew at each showing; the back key does not close it.
#pragma once

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"

namespace fruitcup {

class UIPopupConfirm final : public Screen<UIPopupConfirm> {
    ENGINE_COMPONENT(UIPopupConfirm)
  public:
    static constexpr ScreenTraits kTraits{
        .layer = 1, .fade = true, .manualHide = true, .destroyOnHide = true};

    engine::Ref<engine::Text> textLives;
    engine::Ref<engine::Text> textCooldown;
    engine::Ref<UIButton> buttonHome;
    engine::Ref<UIButton> buttonRestart;
    engine::Ref<engine::Object> textInfinity;
    engine::Ref<engine::Object> layoutDamages;
    engine::Ref<engine::Object> layoutInfinity;

    SCREEN_FIELDS(textLives, textCooldown, buttonHome, buttonRestart, textInfinity, layoutDamages,
                  layoutInfinity)

    /// Writes the lives and the countdown, follows both while shown, and shows the popup.
    void Show() override;
    /// Stops following the lives and the clock, then hides (and so destroys) the popup.
    void Hide() override;

    void OnButtonHomeClick();
    void OnButtonRestartClick();
    void OnLiveChanged(int lives);
    void UpdateLivesCooldown();

  protected:
    void Awake() override;

  private:
    engine::ScopedSubscription update_, lives_;
};

}  // namespace fruitcup
