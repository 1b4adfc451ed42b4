// The lives offer: one life at a time for coins or for a rewarded video, with a heart per life
// slot and the time to the next life. It stays open after a purchase; with lives full both
// offers answer "Lives Refilled". The back key and its close button close it; it is made anew
// at each showing.
#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"

namespace fruitcup {

class UIPopupGetLives final : public Screen<UIPopupGetLives> {
    ENGINE_COMPONENT(UIPopupGetLives)
  public:
    static constexpr ScreenTraits kTraits{.layer = 1, .fade = true, .destroyOnHide = true};

    engine::Ref<engine::Text> textCooldown;
    engine::Ref<engine::Text> textCoinPrice;
    engine::Ref<engine::Object> cooldown;
    engine::Ref<UIButton> buttonClose;
    engine::Ref<UIButton> buttonBuyWithAds;
    engine::Ref<UIButton> buttonBuyWithCoin;
    /// One heart per life slot, in order.
    std::vector<engine::Ref<engine::Object>> liveObjects;

    SCREEN_FIELDS(textCooldown, textCoinPrice, cooldown, buttonClose, buttonBuyWithAds, buttonBuyWithCoin,
                  liveObjects)

    /// Shows the popup with the price and the hearts; follows the lives and (from the next frame)
    /// the countdown while open.
    void Show() override;
    /// Stops following both, then hides (and so destroys) the popup.
    void Hide() override;

    void OnLiveChanged(int lives);
    void UpdateLiveCooldown();
    void OnButtonBuyWithAdsClick();
    void OnButtonBuyWithCoinClick();

  protected:
    void Awake() override;

  private:
    /// Lives full: the toast "Lives Refilled" and the sound "Toast"; true.
    bool RefusedAsFull();

    engine::ScopedSubscription update_, lives_;
};

}  // namespace fruitcup
