// The game's front to the consent service and the ad network: asks for ad consent at every
// launch (the consent form and the privacy options form when the consent service says so),
// starts the ad network, and, while the remote switch AOA_MAX_on_off is false, keeps one
// app-open ad of the ad network loaded and shows it when the app returns to the foreground and
// once at start-up.
//
// A failed app-open load is not tried again: the launch goes on without app-open ads of the ad
// network. The player's level is the session's: playerLevel, when set, else the one the session
// gives the ad mediation front (MaxMediation::playerLevel); none reads as level 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/routine/Routine.h"
#include "game/foundation/Singleton.h"

namespace sdk {
class AppOpenAd;
enum class AppState : std::uint8_t;
}  // namespace sdk

namespace fruitcup {

class AdmobManager final : public Singleton<AdmobManager> {
    ENGINE_COMPONENT(AdmobManager)

  public:
    /// The loaded app-open ad, or none.
    std::shared_ptr<sdk::AppOpenAd> appOpenAd;
    /// Unscaled seconds since start: the reference time for the spacing of app-open ads.
    float lastTimeOpenAdDisplay = 0;
    /// Called just before an app-open ad is shown.
    engine::Event<> onAppOpenAdOpen;
    /// Called 0.5 s of game time after an app-open ad has closed.
    engine::Event<> onAppOpenAdClose;
    /// Called when a held app-open ad could not be shown (no close notice follows); the start-up
    /// waits on it too, so that the game starts anyway.
    engine::Event<> onAppOpenAdShowFailed;
    /// The ad network's app-open unit (data/settings/Services.json, adNetwork.appOpenAdId).
    std::string appOpenAdId;
    /// When true, app-open ads are held back; the game itself never sets it.
    bool AnotherAdOverlap = false;

    /// The player's level (GameData.level); see the file comment.
    std::function<int()> playerLevel;

    /// The start-up routine (the loading screen's third task): consent, privacy options, then the
    /// ad network's start; ends once IsInitialized. Run again, it only waits for IsInitialized.
    engine::Routine Initialise();
    /// Asks the consent service for the consent information and shows the consent form when
    /// consent is required; ends when that is over. Errors go to the developer log.
    engine::Routine ConsentRequest();
    /// Shows the privacy options form when the consent service requires it; ends when dismissed.
    engine::Routine PrivacyOptions();
    /// Starts the ad network when ads may be requested (else IsInitialized at once); with
    /// AOA_MAX_on_off false, follows the app state and loads the first app-open ad.
    void TryRequestAds();
    /// Forgets a held ad and loads a new one for appOpenAdId; not retried on failure.
    void LoadAppOpenAd();
    /// Reacts to `ad`'s full-screen events: a close reloads and tells onAppOpenAdClose 0.5 s later,
    /// a failure to show reloads and tells onAppOpenAdShowFailed.
    void RegisterAppOpenAdEvents(const std::shared_ptr<sdk::AppOpenAd>& ad);
    /// The ad network's app-state notifier: the foreground shows the app-open ad when it may be.
    void OnAppStateChanged(sdk::AppState state);

    /// Start-up of this controller is over (ads started, or not possible in this launch).
    [[nodiscard]] bool IsInitialized() const { return isInitialized_; }
    /// Initialised, an ad held that the network can show, the level at least AOA_level_start,
    /// more than AOA_capping_time unscaled seconds since lastTimeOpenAdDisplay, and no overlap.
    [[nodiscard]] bool CanShowAppOpenAd() const;
    /// Shows the held app-open ad when CanShowAppOpenAd; nothing otherwise.
    void ShowAppOpenAd();

    /// App-open ads of the ad network are on in this launch (AOA_MAX_on_off was false).
    [[nodiscard]] bool AppOpenAdsEnabled() const { return appOpenEnabled_; }
    /// The app-state notifier is followed.
    [[nodiscard]] bool FollowsAppState() const { return followsAppState_; }

  protected:
    void Awake() override;

  private:
    [[nodiscard]] int PlayerLevel() const;
    [[nodiscard]] static float Now();

    bool isInitialized_ = false;
    bool initialiseStarted_ = false;
    bool appOpenEnabled_ = false;
    bool followsAppState_ = false;
    bool consentDone_ = false;
    bool privacyDone_ = false;
    engine::ScopedSubscription appState_;
    std::vector<engine::ScopedSubscription> adEvents_;
};

}  // namespace fruitcup
