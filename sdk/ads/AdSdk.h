// The ad mediation service's stand-in: house ads. Initialisation answers after a delay; each ad
// unit loads by its script (AdTypes.h); a rewarded video or an app-open ad is a full-screen ad
// screen of the service's own (AdScreen.h) drawn over everything the game shows; the banner is a
// strip at the bottom of the screen (BannerView, in AdScreen.h).
//
// Every callback is an event of this component and arrives on the main thread through the
// engine's queue, never inside the call that caused it, in the order a real service gives them:
// for a shown ad displayed, revenue paid, reward received (rewarded, when its countdown has run
// out), hidden (when the player closes it).
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "sdk/SdkComponent.h"
#include "sdk/ads/AdTypes.h"

namespace sdk {

class AdScreen;
class BannerView;

struct AdSettings {
    /// Real seconds initialisation takes.
    double initDelay = 0;
    /// The network name in the ad information record.
    std::string networkName = "HouseAds";
    /// Seconds a rewarded video runs before its reward is earned.
    double rewardedSeconds = 5;
    /// Seconds an app-open ad counts down (it can be closed at once).
    double appOpenSeconds = 5;
    AdUnitScript rewarded, banner, appOpen;
    /// Seeds the draw that a fill rate below 1 makes.
    std::uint32_t seed = 1;
};

enum class BannerPosition : std::uint8_t { BottomCenter, TopCenter };

/// The callbacks of one format. Events a format does not have are never raised.
struct AdCallbacks {
    engine::Event<const std::string&, const AdInfo&> onAdLoaded;
    engine::Event<const std::string&, const AdErrorInfo&> onAdLoadFailed;
    engine::Event<const std::string&, const AdInfo&> onAdDisplayed;
    engine::Event<const std::string&, const AdErrorInfo&, const AdInfo&> onAdDisplayFailed;
    engine::Event<const std::string&, const AdInfo&> onAdClicked;
    engine::Event<const std::string&, const AdInfo&> onAdHidden;
    engine::Event<const std::string&, const AdInfo&> onAdRevenuePaid;
    engine::Event<const std::string&, const Reward&, const AdInfo&> onAdReceivedReward;
    engine::Event<const std::string&, const AdInfo&> onAdExpanded;
    engine::Event<const std::string&, const AdInfo&> onAdCollapsed;
};

class AdSdk final : public SdkComponent<AdSdk> {
    ENGINE_COMPONENT(AdSdk)

  public:
    AdSettings settings;
    AdCallbacks rewarded, banner, appOpen;
    /// Raised once initialisation is over.
    engine::Event<> onSdkInitialized;

    AdSdk();
    ~AdSdk() override;

    // ---- start ----
    void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
    void SetUserId(std::string id) { userId_ = std::move(id); }
    [[nodiscard]] const std::string& SdkKey() const { return sdkKey_; }
    [[nodiscard]] const std::string& UserId() const { return userId_; }
    /// Starts initialisation (once; later calls do nothing).
    void InitializeSdk();
    [[nodiscard]] bool IsInitialized() const { return initialized_; }
    /// Writes every ad unit and its state to the developer log.
    void ShowMediationDebugger();

    // ---- rewarded video ----
    void LoadRewardedAd(std::string_view adUnitId);
    [[nodiscard]] bool IsRewardedAdReady(std::string_view adUnitId) const;
    void ShowRewardedAd(std::string_view adUnitId, std::string_view placement = {},
                        std::string_view customData = {});

    // ---- app-open ----
    void LoadAppOpenAd(std::string_view adUnitId);
    [[nodiscard]] bool IsAppOpenAdReady(std::string_view adUnitId) const;
    void ShowAppOpenAd(std::string_view adUnitId, std::string_view placement = {},
                       std::string_view customData = {});

    // ---- banner ----
    /// Makes the banner of `adUnitId` (hidden) and loads it.
    void CreateBanner(std::string_view adUnitId, BannerPosition position);
    void SetBannerExtraParameter(std::string_view adUnitId, std::string_view key, std::string_view value);
    void SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color);
    void ShowBanner(std::string_view adUnitId);
    void HideBanner(std::string_view adUnitId);
    void DestroyBanner(std::string_view adUnitId);
    /// Loads the banner again.
    void LoadBanner(std::string_view adUnitId);

    // ---- what the stand-in shows, for the driver and tests ----
    /// The ad screen that is up, or none.
    [[nodiscard]] AdScreen* Screen() const;
    /// Whether a banner strip is on screen, and whether it shows a loaded ad.
    [[nodiscard]] bool BannerShown() const;
    [[nodiscard]] bool BannerFilled() const;
    /// The banner's extra parameter `key` ("" when not set).
    [[nodiscard]] std::string BannerExtraParameter(std::string_view key) const;
    /// Loads asked for, per format, since start.
    [[nodiscard]] int LoadRequests(AdFormat format) const { return loads_[static_cast<int>(format)]; }
    /// The script of `format`'s units.
    [[nodiscard]] AdUnitScript& Script(AdFormat format);
    [[nodiscard]] const AdUnitScript& ScriptOf(AdFormat format) const;

    /// Called by the ad screen: its countdown ran out / the player closed it.
    void OnScreenCountdownOver(AdScreen& screen);
    void OnScreenClosed(AdScreen& screen);
    /// Called by the banner view when it is pressed.
    void OnBannerClicked();

  protected:
    void OnDestroy() override;

  private:
    enum class State : std::uint8_t { Idle, Loading, Ready, Showing };
    struct Unit {
        std::string id;
        AdFormat format = AdFormat::Rewarded;
        State state = State::Idle;
        std::uint64_t loadToken = 0;
        std::string placement;
        // banner only
        bool created = false, visible = false, revenuePaid = false;
        BannerPosition position = BannerPosition::BottomCenter;
        engine::Color background{0, 0, 0, 1};
        std::map<std::string, std::string, std::less<>> extras;
    };

    AdCallbacks& Callbacks(AdFormat format);
    Unit& UnitFor(std::string_view id, AdFormat format);
    const Unit* FindUnit(std::string_view id, AdFormat format) const;
    AdInfo InfoFor(const Unit& unit) const;
    void Load(std::string_view id, AdFormat format);
    void Show(std::string_view id, AdFormat format, std::string_view placement);
    /// Runs `task` on the main thread `delay` real seconds from now (the next frame at the earliest).
    void Later(double delay, std::function<void(AdSdk&)> task);
    void UpdateBannerView();

    std::string sdkKey_, userId_;
    bool initialized_ = false, initializing_ = false;
    std::map<std::string, Unit, std::less<>> units_;
    engine::Ref<AdScreen> screen_;
    std::string screenUnit_;
    engine::Ref<BannerView> bannerView_;
    std::string bannerUnit_;
    int loads_[3] = {0, 0, 0};
    std::mt19937 random_;
};

}  // namespace sdk
