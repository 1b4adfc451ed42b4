// The game's front to the consent service and the ad network: asks for ad consent at every
// launch (the consent form and the privacy options form when the consent service says so),
// starts the ad network, and, while the remote switch AOA_MAX_on_off is false, keeps one
// app-open ad of the ad network loaded and shows it when the app returns to the foreground and
// once at start-up.
//
// A failed app-open load is not tried again: the launch goes on without app-open ads of the ad
// network. The player may change the consent answer later from the settings popup (the consent
// service's privacy options form, ShowPrivacyChoices); the new answer takes effect on the ad
// network as an answer given at launch does: ads allowed now start it, ads no longer allowed stop
// every ad of it for the rest of the launch. The player's level is the session's: playerLevel, when set, else
// the one the session gives the ad mediation front (MaxMediation::playerLevel); none reads as level 0.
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
    /// Called when a changed consent answer has been taken in (ApplyConsentChoice changed
    /// AdsAllowed; an acceptance once the ad network has started); the native ads on screen
    /// follow it.
    engine::Event<> onAdsAllowedChanged;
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

    /// The settings popup may offer the privacy choices: the consent service can show its privacy
    /// options form (the player is asked for consent, or the options are required).
    [[nodiscard]] bool PrivacyChoicesAvailable() const;
    /// Opens the consent service's privacy options form. Once the player has answered it, the
    /// answer takes effect (ApplyConsentChoice) and `dismissed` hears true; a form that cannot be
    /// shown is logged and `dismissed` hears false. False, and nothing opened, when the choices are
    /// not available.
    bool ShowPrivacyChoices(std::function<void(bool answered)> dismissed = {});
    /// Takes the consent service's answer now into this launch, as TryRequestAds takes the one
    /// given at launch: ads allowed where they were not start the ad network (and, with
    /// AOA_MAX_on_off false, its app-open ads); ads no longer allowed end every ad of the network
    /// for the rest of the launch (the held app-open ad is dropped, the app state no longer
    /// followed, the native ads show their logo). Nothing when the answer changes nothing.
    void ApplyConsentChoice();
    /// Ads of the ad network may be requested in this launch, by the last answer taken in.
    [[nodiscard]] bool AdsAllowed() const { return adsAllowed_; }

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
    /// Starts the ad network (ads are allowed): see TryRequestAds.
    void StartAdNetwork();
    [[nodiscard]] static float Now();

    bool isInitialized_ = false;
    bool initialiseStarted_ = false;
    bool appOpenEnabled_ = false;
    bool followsAppState_ = false;
    bool consentDone_ = false;
    bool privacyDone_ = false;
    bool adsAllowed_ = false;
    bool allowedLater_ = false;  // onAdsAllowedChanged is due when the network has started
    engine::ScopedSubscription appState_;
    std::vector<engine::ScopedSubscription> adEvents_;
};

}  // namespace fruitcup
