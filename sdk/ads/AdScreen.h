// The full-screen ad of the house ad network: over everything the game shows (a canvas of its own
// drawn after every other), a picture of our own art marked as a test advertisement, a countdown
// and a close button.
//
// A rewarded video earns its reward when its countdown has run out and can be closed before that
// without it; an app-open ad can be closed at once. The countdown runs on unscaled time and stands
// still while the app is in the background. The screen's parts are named like a game screen's
// fields (buttonClose, textCountdown, imageAd, textNotice), so tools can press and read them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "sdk/ads/AdTypes.h"

namespace engine {
class Button;
class Text;
class Image;
}  // namespace engine

namespace sdk {

class AdSdk;

class AdScreen final : public engine::Component {
    ENGINE_COMPONENT(AdScreen)

  public:
    /// Drawing order of the ad screen's canvas: above every game screen and the banner.
    static constexpr int kSortingOrder = 32000;

    /// Makes the screen in the current scene for an ad of `format` that counts down `seconds`.
    static AdScreen* Open(AdSdk& sdk, AdFormat format, double seconds);
    /// The same screen for another service (the ad network's app-open ads): `closed` hears the
    /// player closing it, in place of the mediation service.
    static AdScreen* Open(std::function<void(AdScreen&)> closed, AdFormat format, double seconds);
    /// The ad screen that is up in the current scene, whichever service put it there; or none.
    [[nodiscard]] static AdScreen* Shown();

    [[nodiscard]] AdFormat Format() const { return format_; }
    /// Seconds left on the countdown (0 once it has run out).
    [[nodiscard]] double Remaining() const { return remaining_; }
    /// Whether the countdown has run out (for a rewarded video: the reward is earned).
    [[nodiscard]] bool CountdownOver() const { return over_; }
    /// Presses the close button's action: the ad closes (as a click on it does).
    void Close();

    /// The part named `field`, or none.
    [[nodiscard]] engine::Object* FieldObject(std::string_view field) const;
    /// Every named part, in order.
    [[nodiscard]] const std::vector<std::pair<std::string, engine::Ref<engine::Object>>>& FieldObjects()
        const {
        return fields_;
    }

  protected:
    void Update() override;

  private:
    void ShowCountdown();

    engine::Ref<AdSdk> sdk_;
    std::function<void(AdScreen&)> onClosed_;
    AdFormat format_ = AdFormat::Rewarded;
    double remaining_ = 0;
    int shownSeconds_ = -1;
    bool over_ = false;
    bool closed_ = false;
    engine::Ref<engine::Text> countdown_;
    std::vector<std::pair<std::string, engine::Ref<engine::Object>>> fields_;
};

/// The banner strip: a canvas of its own drawn over the game's screens (under the ad screen), a
/// strip along the bottom (or top) of the screen in the banner's background colour, with the
/// house banner picture once an ad has loaded.
class BannerView final : public engine::Component {
    ENGINE_COMPONENT(BannerView)

  public:
    static constexpr int kSortingOrder = 31000;
    /// The strip's height in units of a 720 × 1280 screen.
    static constexpr float kHeight = 100;

    /// Makes the (hidden) banner strip in the current scene.
    static BannerView* Make(AdSdk& sdk, bool top);
    /// Shows or hides the strip; `filled` shows the picture, `background` is the strip's colour.
    void Present(bool visible, bool filled, engine::Color background);
    [[nodiscard]] bool Visible() const;
    [[nodiscard]] bool Filled() const { return filled_; }

  private:
    engine::Ref<AdSdk> sdk_;
    engine::Ref<engine::Image> strip_;
    engine::Ref<engine::Object> picture_;
    bool filled_ = false;
};

}  // namespace sdk
