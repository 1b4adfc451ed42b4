// The in-play offer of one booster item: the extra cup point, an extra dish slot, a magnet refill
// or a shuffle refill, each for coins (GameConfig::extraPrice) or for a rewarded video. The HUD
// opens it with the action that delivers the item; paying hides the popup, then runs the action.
// Closing (the button, the back key, the backdrop) delivers nothing. Made anew at every request.
//
// Template fields (data/UI/UIPopupExtra.json), all {"ref"}: textCoin (Text: the price);
// buttonClose, buttonGetWithAds, buttonGetWithCoin (UIButton); groupExtraCup, groupExtraDish,
// groupExtraMagnet, groupExtraShuffle (objects: each offer's picture and words, one shown).
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UIButton.h"
#include "game/ui/UILayer.h"

namespace fruitcup {

class UIPopupExtra final : public engine::CloneableComponent<UIPopupExtra, UILayer> {
    ENGINE_COMPONENT(UIPopupExtra)
  public:
    using Action = std::function<void()>;

    engine::Ref<engine::Text> textCoin;
    engine::Ref<UIButton> buttonClose, buttonGetWithAds, buttonGetWithCoin;
    engine::Ref<engine::Object> groupExtraCup, groupExtraDish, groupExtraMagnet, groupExtraShuffle;

    template <class V>
    void Fields(V& v) {
        v("textCoin", textCoin);
        v("buttonClose", buttonClose);
        v("buttonGetWithAds", buttonGetWithAds);
        v("buttonGetWithCoin", buttonGetWithCoin);
        v("groupExtraCup", groupExtraCup);
        v("groupExtraDish", groupExtraDish);
        v("groupExtraMagnet", groupExtraMagnet);
        v("groupExtraShuffle", groupExtraShuffle);
    }

    [[nodiscard]] int layer() const override { return 1; }
    [[nodiscard]] bool UseManualHide() const override { return false; }
    [[nodiscard]] bool UseFadeScreen() const override { return true; }
    [[nodiscard]] bool DestroyOnHide() const override { return true; }

    /// The four offers: placement "getExtraCup", "getExtraDish", "getMagnet", "getShuffle"; the
    /// placement names the video and is the source of the coins spent.
    void ShowExtraCup(Action getEvent);
    void ShowExtraDish(Action getEvent);
    void ShowExtraMagnet(Action getEvent);
    void ShowExtraShuffle(Action getEvent);
    /// What the four share: keeps `getEvent`, hides every group, writes the price.
    void ShowExtra(Action getEvent);

    void OnButtonGetWithAdsClick();
    void OnButtonGetWithCoinClick();

    /// The offer shown ("" before one).
    [[nodiscard]] std::string_view Placement() const { return placement_; }

  protected:
    void Awake() override;

  private:
    void Open(std::string_view placement, engine::Object* group, Action getEvent);
    /// Hides the popup, then delivers (the action outlives the popup's destruction).
    void Deliver();

    std::string_view placement_;
    Action getCallback_;
};

}  // namespace fruitcup
