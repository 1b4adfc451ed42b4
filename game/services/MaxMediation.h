// The game's front to the ad mediation service: starts it at start-up, keeps one rewarded video,
// one banner and one app-open ad loaded (each with its own retry back-off: 2, 4, 8, 16, 32, then
// 32 s), shows the rewarded video on request and says whether the reward was earned, shows the
// app-open ad on background transitions, reports the rewarded video's availability once per
// period, and freezes and mutes the game while the app is in the background.
//
// The player's level is the session's, which sits above the services: the session fills in
// playerLevel (none reads as level 0, too low for any app-open ad).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/routine/Routine.h"
#include "game/foundation/Singleton.h"
#include "sdk/ads/AdTypes.h"

namespace fruitcup {

class MaxMediation final : public Singleton<MaxMediation> {
    ENGINE_COMPONENT(MaxMediation)

  public:
    int appOpenAdSpacing = 0;
    int interstitialSpacing = 0;
    float lastTimeAdDisplay = 0;
    float lastTimeAppOpenAdDisplay = 0;
    float timeScale = 0;
    bool tryAppOpenAdLoad = false;
    bool anotherAdDisplay = false;
    bool rewardedVideoReceived = false;
    bool isRewardedVideoAvailable = false;
    int bannerRetryAttempt = 0;
    int appOpenAdRetryAttempt = 0;
    int rewardedVideoRetryAttempt = 0;
    /// Whom to tell when the rewarded video closes (earned, placement); kept after use.
    std::function<void(bool, const std::string&)> onRewardedVideoReceived;
    /// Raised each time an app-open ad closes.
    engine::Event<> onAppOpenAdClosed;
    /// Raised when an app-open ad could not be shown (the start-up's wait ends on it too).
    engine::Event<> onAppOpenAdDisplayFailed;

    // The deployment's settings, from data/settings/Services.json (ads).
    bool debugger = false;
    std::string sdkKey;
    std::string bannerAdUnitId;
    std::string rewardedVideoAdUnitId;
    std::string appOpenAdUnitId;

    /// The player's level (GameData.level); set by the session.
    std::function<int()> playerLevel;

    /// The start-up routine: ends at once when the service is up; else takes the remote values,
    /// starts the service and waits until IsInitialized. No time limit.
    engine::Routine Initialise();
    /// The service is up and the first app-open load is over (or app-open ads are off).
    [[nodiscard]] bool IsInitialized() const;
    /// The service has a rewarded video ready.
    [[nodiscard]] bool IsRewardedAdReady() const;
    /// Shows the rewarded video with `placement`; `received` hears (earned, placement) when it
    /// closes. Only GameManager::ShowRewardedVideo calls it.
    void ShowRewardedVideo(const std::string& placement,
                           std::function<void(bool, const std::string&)> received);
    /// Spacing passed, an app-open ad ready, the level high enough, no rewarded video on screen.
    [[nodiscard]] bool IsAppOpenAdReady() const;
    /// Hides the banner and shows the app-open ad.
    void ShowAppOpenAd();
    /// The player's level is at least AOA_level_start.
    [[nodiscard]] bool AppOpenAdEnoughLevel() const;
    /// The remote switch AOA_MAX_on_off.
    [[nodiscard]] bool GetAppOpenAdAvailable() const;
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    /// Takes the two spacings from the remote values (read once, at start-up).
    void GetAdDataFromRemoteConfig();
    /// Going to (true) or coming back from (false) the background: mutes and freezes the game, or
    /// gives back its sound and its time scale. A return with no going-away before it leaves the
    /// time scale as it is.
    void SetApplicationRunningBackground(bool runningBackground);

    // The loads the back-off schedules.
    void LoadRewardedAd();
    void ReloadBannerManual();
    void LoadAppOpenAd();

    /// The back-off before the next load after `attempt` failures in a row: 2 ^ min(5, attempt) s.
    [[nodiscard]] static float RetryDelay(int attempt);

  protected:
    void Awake() override;
    /// The availability report, each frame.
    void Update() override;
    void OnApplicationPause(bool paused) override;

  private:
    void OnSdkInitializedEvent();
    void SetUpAppOpen();
    void SetUpBanner();
    void SetUpRewarded();
    [[nodiscard]] float Now() const;

    std::vector<engine::ScopedSubscription> subscriptions_;
    bool initialiseStarted_ = false;
    bool inBackground_ = false;
};

}  // namespace fruitcup
