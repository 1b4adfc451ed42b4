// The ad network's stand-in: initialisation with a completion, app-open ads shown on the house-ad
// screen of the mediation stand-in (sdk/ads/AdScreen.h), native ads (an icon, a headline and a
// body from the settings), and the app-state notifier that tells when the app goes to the
// background and comes back to the foreground.
//
// Each ad unit (by its id) loads by its script: filled, failed (no fill) or never answered, after
// a latency. Units the settings do not name take the default script. Every callback arrives on the
// main thread through the engine's queue, never inside the call that caused it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "sdk/SdkComponent.h"
#include "sdk/ads/AdTypes.h"

namespace engine {
class Object;
}

namespace sdk {

class AdNetworkSdk;
class AdScreen;

enum class AppState : std::uint8_t { Foreground, Background };

struct NetworkAdError {
    int code = 0;
    std::string message;
};

/// What an impression paid.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};

/// How one ad unit of the network behaves.
struct NetworkUnitScript {
    LoadScript load = LoadScript::Fill;
    /// Real seconds a load takes to answer.
    double latency = 0;
    /// Showing the unit's app-open ad fails instead of putting it up.
    bool showFails = false;
};

/// What a native ad shows.
struct NativeAssets {
    /// Sprite name of the icon.
    std::string icon = "AdNetwork_NativeIcon";
    std::string headline = "Test ad";
    std::string body = "A native test advertisement.";
};

struct AdNetworkSettings {
    /// Real seconds initialisation takes.
    double initDelay = 0;
    /// Seconds an app-open ad counts down (it can be closed at once).
    double appOpenSeconds = 5;
    /// Revenue of one app-open impression, US dollars.
    double appOpenRevenue = 0;
    /// The script of every unit not named in `units`.
    NetworkUnitScript defaults;
    std::map<std::string, NetworkUnitScript, std::less<>> units;
    NativeAssets native;
};

/// A loaded app-open ad. Its events are raised on the main thread.
class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
  public:
    engine::Event<> OnAdFullScreenContentOpened;
    engine::Event<> OnAdFullScreenContentClosed;
    engine::Event<const NetworkAdError&> OnAdFullScreenContentFailed;
    engine::Event<> OnAdImpressionRecorded;
    engine::Event<const AdValue&> OnAdPaid;
    engine::Event<> OnAdClicked;

    [[nodiscard]] const std::string& UnitId() const { return unitId_; }
    /// Not shown yet and not destroyed.
    [[nodiscard]] bool CanShowAd() const { return !shown_ && !destroyed_; }
    /// Puts the ad up (or fails to show: OnAdFullScreenContentFailed). An ad is shown once.
    void Show();
    /// Forgets the ad; a screen it has up stays until closed, but no event follows.
    void Destroy();
    [[nodiscard]] bool Destroyed() const { return destroyed_; }

  private:
    friend class AdNetworkSdk;
    engine::Ref<AdNetworkSdk> sdk_;
    std::string unitId_;
    bool shown_ = false;
    bool destroyed_ = false;
};

/// A loaded native ad: its assets, and the views that count a tap as a click on the ad.
class NativeAd {
  public:
    engine::Event<> OnAdClicked;

    [[nodiscard]] const std::string& GetIconTexture() const { return assets_.icon; }
    [[nodiscard]] const std::string& GetHeadlineText() const { return assets_.headline; }
    [[nodiscard]] const std::string& GetBodyText() const { return assets_.body; }
    [[nodiscard]] const std::string& UnitId() const { return unitId_; }
    /// A tap on `view` counts as a click on the ad (it gets a button when it has none); false for
    /// no view.
    bool RegisterIconImageGameObject(engine::Object* view) { return Register(view); }
    bool RegisterHeadlineTextGameObject(engine::Object* view) { return Register(view); }
    bool RegisterBodyTextGameObject(engine::Object* view) { return Register(view); }
    [[nodiscard]] int Clicks() const { return clicks_; }
    [[nodiscard]] std::size_t RegisteredViews() const { return views_; }
    void Destroy() { destroyed_ = true; }

  private:
    friend class AdNetworkSdk;
    bool Register(engine::Object* view);
    std::string unitId_;
    NativeAssets assets_;
    int clicks_ = 0;
    std::size_t views_ = 0;
    bool destroyed_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// Loads native ads of one unit.
class NativeAdLoader : public std::enable_shared_from_this<NativeAdLoader> {
  public:
    engine::Event<const std::shared_ptr<NativeAd>&> OnNativeAdLoaded;
    engine::Event<const NetworkAdError&> OnAdFailedToLoad;

    explicit NativeAdLoader(std::string unitId) : unitId_(std::move(unitId)) {}
    [[nodiscard]] const std::string& UnitId() const { return unitId_; }
    /// Loads one ad (default request); the answer is one of the two events.
    void LoadAd();

  private:
    std::string unitId_;
};

class AdNetworkSdk final : public SdkComponent<AdNetworkSdk> {
    ENGINE_COMPONENT(AdNetworkSdk)

  public:
    using AppOpenLoaded = std::function<void(std::shared_ptr<AppOpenAd>, const NetworkAdError*)>;

    AdNetworkSettings settings;
    /// The app-state notifier: the app went to the background or came back to the foreground.
    engine::Event<AppState> appStateChanged;

    AdNetworkSdk();
    ~AdNetworkSdk() override;

    /// Starts initialisation; `completed` hears its end (a call after that hears it at once, on
    /// the next drain of the queue).
    void Initialize(std::function<void()> completed);
    [[nodiscard]] bool IsInitialized() const { return initialized_; }

    /// Loads an app-open ad of `unitId`; `done` hears the ad, or none and the error.
    void LoadAppOpenAd(std::string_view unitId, AppOpenLoaded done);

    /// The script of `unitId` (made from the defaults when the unit has none yet).
    NetworkUnitScript& Script(std::string_view unitId);
    /// Loads asked for of `unitId` since start (app-open and native alike).
    [[nodiscard]] int Loads(std::string_view unitId) const;
    /// The app-open ad screen this service has up, or none.
    [[nodiscard]] AdScreen* Screen() const;

    // Used by the ads and the loader.
    void ShowAppOpen(AppOpenAd& ad);
    void LoadNative(const std::shared_ptr<NativeAdLoader>& loader);

  protected:
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

  private:
    void Later(double delay, std::function<void(AdNetworkSdk&)> task);
    [[nodiscard]] NetworkUnitScript ScriptOf(std::string_view unitId) const;
    void Count(std::string_view unitId);

    bool initialized_ = false, initializing_ = false;
    std::vector<std::function<void()>> waiting_;
    std::map<std::string, int, std::less<>> loads_;
    engine::Ref<AdScreen> screen_;
    std::weak_ptr<AppOpenAd> screenAd_;
};

}  // namespace sdk
