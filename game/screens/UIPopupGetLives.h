// The lives offer: one life at a time for coins or for a rewarded video, with a heart per life
// slot and the time to the next life. It stays open after a purchase; with lives full both
// offers answer "Lives Refilled". The back key and its close button close it; it is made anew
// at each showing.
#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UIButton.h"
#include "game/ui/UILayer.h"

namespace fruitcup {

class UIPopupGetLives final : public engine::CloneableComponent<UIPopupGetLives, UILayer> {
    ENGINE_COMPONENT(UIPopupGetLives)
  public:
    engine::Ref<engine::Text> textCooldown;
    engine::Ref<engine::Text> textCoinPrice;
    engine::Ref<engine::Object> cooldown;
    engine::Ref<UIButton> buttonClose;
    engine::Ref<UIButton> buttonBuyWithAds;
    engine::Ref<UIButton> buttonBuyWithCoin;
    /// One heart per life slot, in order.
    std::vector<engine::Ref<engine::Object>> liveObjects;

    template <class V>
    void Fields(V& v) {
        v("textCooldown", textCooldown);
        v("textCoinPrice", textCoinPrice);
        v("cooldown", cooldown);
        v("buttonClose", buttonClose);
        v("buttonBuyWithAds", buttonBuyWithAds);
        v("buttonBuyWithCoin", buttonBuyWithCoin);
        v("liveObjects", liveObjects);
    }

    [[nodiscard]] int layer() const override { return 1; }
    [[nodiscard]] bool UseManualHide() const override { return false; }
    [[nodiscard]] bool UseFadeScreen() const override { return true; }
    [[nodiscard]] bool DestroyOnHide() const override { return true; }

    using UILayer::Show;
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

    engine::ScopedSubscription close_, ads_, coin_, update_, lives_;
};

}  // namespace fruitcup
