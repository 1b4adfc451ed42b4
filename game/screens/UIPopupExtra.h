// The in-play offer of one booster item: the extra cup point, an extra dish slot, a magnet refill
// or a shuffle refill, each for coins (GameConfig::extraPrice) or for a rewarded video. The HUD
// opens it with the action that delivers the item; paying hides the popup, then runs the action.
// Closing (the button, the back key, the backdrop) delivers nothing. Made anew at every request.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"

namespace fruitcup {

class UIPopupExtra final : public Screen<UIPopupExtra> {
    ENGINE_COMPONENT(UIPopupExtra)
  public:
    static constexpr ScreenTraits kTraits{.layer = 1, .fade = true, .destroyOnHide = true};

    using Action = std::function<void()>;

    engine::Ref<engine::Text> textCoin;
    engine::Ref<UIButton> buttonClose, buttonGetWithAds, buttonGetWithCoin;
    engine::Ref<engine::Object> groupExtraCup, groupExtraDish, groupExtraMagnet, groupExtraShuffle;

    SCREEN_FIELDS(textCoin, buttonClose, buttonGetWithAds, buttonGetWithCoin, groupExtraCup, groupExtraDish,
                  groupExtraMagnet, groupExtraShuffle)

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
