/*
 * Runs the banner, rewarded and app-open ads as chains of service events. Initialise subscribes to
 * the ready event and starts the service; OnSdkInitializedEvent then sets each format up, with
 * handlers subscribed before anything is loaded or created. After that the loads keep themselves
 * going: a failed one schedules the next after RetryDelay, and a closed full-screen ad asks for
 * its successor. Handlers that need the component hold a Ref and resolve it on each event, because
 * the component may be gone by then. anotherAdDisplay links two of the formats by holding app-open
 * ads back during a rewarded video.
 */
#include "game/services/MaxMediation.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/runtime/Engine.h"
#include "game/config/ServicesConfig.h"
#include "game/foundation/GameExtensions.h"
#include "game/services/Analytics.h"
#include "game/services/FirebaseSDK.h"
#include "sdk/ads/AdSdk.h"

namespace fruitcup {

// The clamp holds the exponent to 0..5, so attempt 3 gives 8 s and attempt 9 still gives 32 s. The
// failure handlers raise their counter before calling, so a first failure waits 2 s, not 1 s.
float MaxMediation::RetryDelay(int attempt) {
    return std::pow(2.0f, static_cast<float>(std::min(5, std::max(0, attempt))));
}

// Unscaled time, because SetApplicationRunningBackground sets the time scale to 0 and the ad
// spacings must not depend on it. Time stamps compared with Now() have to come from this clock
// too.
float MaxMediation::Now() const {
    return static_cast<float>(engine::Engine::Current().time.unscaledTime);
}

void MaxMediation::Awake() {
    Singleton::Awake();
    // A second copy of the component stops here with its settings empty; Update and
    // OnApplicationPause make the same test.
    if (TryInstance() != this) return;
    // The settings are copied once, so ServicesConfig must be current before the component wakes,
    // and a later change to it is not picked up.
    const AdsSettings& ads = ServicesConfig::Current().ads;
    debugger = ads.debugger;
    sdkKey = ads.sdkKey;
    bannerAdUnitId = ads.bannerAdUnitId;
    rewardedVideoAdUnitId = ads.rewardedVideoAdUnitId;
    appOpenAdUnitId = ads.appOpenAdUnitId;
}

engine::Routine MaxMediation::Initialise() {
    sdk::AdSdk& service = sdk::AdSdk::Instance();
    // This asks the service alone, not tryAppOpenAdLoad, so a call made after the service is up
    // returns even while the first app-open load is still open.
    if (service.IsInitialized()) co_return;
    engine::Ref<MaxMediation> self = this;
    // A further call during start-up skips this block and only joins the wait below; without the
    // flag the ready event would be subscribed twice and each format set up twice.
    if (!initialiseStarted_) {
        initialiseStarted_ = true;
        GetAdDataFromRemoteConfig();
        // Subscribed before InitializeSdk, so the ready event is heard even if it is raised during
        // that call.
        subscriptions_.emplace_back(service.onSdkInitialized.Subscribe([self] {
            if (MaxMediation* m = self.Get()) m->OnSdkInitializedEvent();
        }));
        service.SetSdkKey(sdkKey);
        service.SetUserId(engine::Engine::Current().platform.DeviceId());
        service.InitializeSdk();
    }
    // The wait also ends when the component is destroyed; otherwise the routine would go on
    // polling an object that no longer exists.
    co_await engine::WaitUntil([self] {
        const MaxMediation* m = self.Get();
        return !m || m->IsInitialized();
    });
}

bool MaxMediation::IsInitialized() const {
    const sdk::AdSdk* service = sdk::AdSdk::TryInstance();
    // tryAppOpenAdLoad turns true on the first app-open load's success or failure, or at once when
    // the format is switched off, so a failed ad load does not hold the start-up.
    return service && service->IsInitialized() && tryAppOpenAdLoad;
}

bool MaxMediation::IsRewardedAdReady() const {
    const sdk::AdSdk* service = sdk::AdSdk::TryInstance();
    return service && service->IsRewardedAdReady(rewardedVideoAdUnitId);
}

void MaxMediation::GetAdDataFromRemoteConfig() {
    const RemoteConfigData& remote = FirebaseSDK::Instance().RemoteConfig();
    appOpenAdSpacing = remote.AOA_capping_time;
    // Dates the last display one full spacing before time 0, so the first app-open ad is not held
    // back: with a spacing of 30, Now() = 0 gives 0 - (-30) = 30, which already passes.
    lastTimeAppOpenAdDisplay = -static_cast<float>(remote.AOA_capping_time);
    // A remote value below 1 is ignored and the spacing keeps what it had, 0 unless someone set
    // it. Update uses this spacing for the rewarded video's availability report.
    if (remote.inter_ad_capping_time >= 1) interstitialSpacing = remote.inter_ad_capping_time;
}

bool MaxMediation::GetAppOpenAdAvailable() const {
    return FirebaseSDK::Instance().RemoteConfig().AOA_MAX_on_off;
}

bool MaxMediation::AppOpenAdEnoughLevel() const {
    // Without a playerLevel callback the level counts as 0. With the built-in AOA_level_start of
    // 2, levels 0 and 1 fail and level 2 passes.
    const int level = playerLevel ? playerLevel() : 0;
    return level >= FirebaseSDK::Instance().RemoteConfig().AOA_level_start;
}

void MaxMediation::OnSdkInitializedEvent() {
    if (GetAppOpenAdAvailable()) {
        SetUpAppOpen();
    } else {
        // With the format off no load will ever set this flag, so it is set here; otherwise
        // Initialise would wait for ever.
        tryAppOpenAdLoad = true;
    }
    SetUpBanner();
    SetUpRewarded();
    if (debugger) sdk::AdSdk::Instance().ShowMediationDebugger();
}

// ---- rewarded video ----

void MaxMediation::SetUpRewarded() {
    sdk::AdCallbacks& c = sdk::AdSdk::Instance().rewarded;
    engine::Ref<MaxMediation> self = this;
    // OnRewardedAdLoadedEvent
    subscriptions_.emplace_back(c.onAdLoaded.Subscribe([self](const std::string&, const sdk::AdInfo&) {
        MaxMediation* m = self.Get();
        if (!m) return;
        // Only a successful load clears the count, so the next run of failures starts again at 2
        // s.
        m->rewardedVideoRetryAttempt = 0;
        Analytics::AppsFlyerRewardedLoaded();
    }));
    // OnRewardedAdLoadFailedEvent
    subscriptions_.emplace_back(c.onAdLoadFailed.Subscribe([self](const std::string&,
                                                                  const sdk::AdErrorInfo&) {
        MaxMediation* m = self.Get();
        if (!m) return;
        m->rewardedVideoRetryAttempt += 1;
        GameExtensions::Schedule(*m, RetryDelay(m->rewardedVideoRetryAttempt), [m] { m->LoadRewardedAd(); });
        Analytics::AppsFlyerRewardedLoadFailed();
    }));
    // OnRewardedAdDisplayedEvent
    subscriptions_.emplace_back(c.onAdDisplayed.Subscribe(
        [](const std::string&, const sdk::AdInfo&) { Analytics::AppsFlyerRewardedDisplayed(); }));
    // OnRewardedAdDisplayFailedEvent: only the next video is loaded; no callback, and
    // anotherAdDisplay stays set until a later video closes.
    subscriptions_.emplace_back(c.onAdDisplayFailed.Subscribe(
        [self](const std::string&, const sdk::AdErrorInfo&, const sdk::AdInfo&) {
            if (MaxMediation* m = self.Get()) m->LoadRewardedAd();
        }));
    // OnRewardedAdClickedEvent: nothing.
    subscriptions_.emplace_back(c.onAdClicked.Subscribe([](const std::string&, const sdk::AdInfo&) {}));
    // OnRewardedAdHiddenEvent
    subscriptions_.emplace_back(c.onAdHidden.Subscribe([self](const std::string&, const sdk::AdInfo& info) {
        MaxMediation* m = self.Get();
        if (!m) return;
        // Only an earned reward re-arms the availability report and restarts its spacing; a video
        // closed early leaves both as they were.
        if (m->rewardedVideoReceived) {
            m->isRewardedVideoAvailable = false;
            m->lastTimeAdDisplay = m->Now();
        }
        if (m->onRewardedVideoReceived) {
            // A copy: the callback may ask for the next video, which replaces the stored one.
            auto received = m->onRewardedVideoReceived;
            // Has to run before LoadRewardedAd below, which clears rewardedVideoReceived; in the
            // other order the game would always hear "not earned".
            received(m->rewardedVideoReceived, info.placement);
        }
        // The callback is game code and may have destroyed this component, so the reference is
        // resolved again before it is used.
        if ((m = self.Get()) == nullptr) return;
        m->anotherAdDisplay = false;
        m->LoadRewardedAd();
    }));
    // OnRewardedAdRevenuePaidEvent
    subscriptions_.emplace_back(c.onAdRevenuePaid.Subscribe(
        [](const std::string&, const sdk::AdInfo& info) { Analytics::OnAdRevenuePaid(info); }));
    // OnRewardedAdReceivedRewardEvent
    subscriptions_.emplace_back(
        c.onAdReceivedReward.Subscribe([self](const std::string&, const sdk::Reward&, const sdk::AdInfo&) {
            // The reward is only noted here; the game is told when the video closes.
            if (MaxMediation* m = self.Get()) m->rewardedVideoReceived = true;
        }));
    LoadRewardedAd();
}

void MaxMediation::LoadRewardedAd() {
    // Cleared with every load, retries included, so a reward earned in one video is not counted
    // for the next.
    rewardedVideoReceived = false;
    sdk::AdSdk::Instance().LoadRewardedAd(rewardedVideoAdUnitId);
}

void MaxMediation::ShowRewardedVideo(const std::string& placement,
                                     std::function<void(bool, const std::string&)> received) {
    // The callback and the flag are set before the show call, since its events may come at once
    // and the video may pause the app; OnApplicationPause would then try an app-open ad on top of
    // it. An empty `received` is allowed, as the close handler tests it. Readiness is not checked
    // here; IsRewardedAdReady tells it.
    onRewardedVideoReceived = std::move(received);
    anotherAdDisplay = true;
    sdk::AdSdk::Instance().ShowRewardedAd(rewardedVideoAdUnitId, placement, "");
}

// ---- banner ----

void MaxMediation::SetUpBanner() {
    sdk::AdSdk& service = sdk::AdSdk::Instance();
    sdk::AdCallbacks& c = service.banner;
    engine::Ref<MaxMediation> self = this;
    // OnBannerAdLoadedEvent
    subscriptions_.emplace_back(c.onAdLoaded.Subscribe([self](const std::string&, const sdk::AdInfo&) {
        if (MaxMediation* m = self.Get()) m->bannerRetryAttempt = 0;
    }));
    // OnBannerAdLoadFailedEvent
    subscriptions_.emplace_back(
        c.onAdLoadFailed.Subscribe([self](const std::string&, const sdk::AdErrorInfo&) {
            MaxMediation* m = self.Get();
            if (!m) return;
            m->bannerRetryAttempt += 1;
            // The banner has its own counter, so failures of the other formats do not lengthen its
            // wait.
            GameExtensions::Schedule(*m, RetryDelay(m->bannerRetryAttempt), [m] { m->ReloadBannerManual(); });
        }));
    // OnBannerAdClickedEvent, OnBannerAdExpandedEvent, OnBannerAdCollapsedEvent: nothing.
    subscriptions_.emplace_back(c.onAdClicked.Subscribe([](const std::string&, const sdk::AdInfo&) {}));
    subscriptions_.emplace_back(c.onAdExpanded.Subscribe([](const std::string&, const sdk::AdInfo&) {}));
    subscriptions_.emplace_back(c.onAdCollapsed.Subscribe([](const std::string&, const sdk::AdInfo&) {}));
    // OnBannerAdRevenuePaidEvent
    subscriptions_.emplace_back(c.onAdRevenuePaid.Subscribe(
        [](const std::string&, const sdk::AdInfo& info) { Analytics::OnAdRevenuePaid(info); }));
    // The banner is created after the handlers are in place, and its parameter and colour are set
    // before it is first shown.
    service.CreateBanner(bannerAdUnitId, sdk::BannerPosition::BottomCenter);
    service.SetBannerExtraParameter(bannerAdUnitId, "adaptive_banner", "true");
    service.SetBannerBackgroundColor(bannerAdUnitId, {0, 0, 0, 1});
    service.ShowBanner(bannerAdUnitId);
}

void MaxMediation::ReloadBannerManual() {
    sdk::AdSdk::Instance().LoadBanner(bannerAdUnitId);
}

void MaxMediation::ShowBanner() {
    // Showing, hiding and destroying the banner do nothing when there is no service instance.
    if (sdk::AdSdk* service = sdk::AdSdk::TryInstance()) service->ShowBanner(bannerAdUnitId);
}

void MaxMediation::HideBanner() {
    if (sdk::AdSdk* service = sdk::AdSdk::TryInstance()) service->HideBanner(bannerAdUnitId);
}

void MaxMediation::DestroyBanner() {
    if (sdk::AdSdk* service = sdk::AdSdk::TryInstance()) service->DestroyBanner(bannerAdUnitId);
}

// ---- app-open ----

void MaxMediation::SetUpAppOpen() {
    sdk::AdCallbacks& c = sdk::AdSdk::Instance().appOpen;
    engine::Ref<MaxMediation> self = this;
    // OnAppOpenadLoadedEvent
    subscriptions_.emplace_back(c.onAdLoaded.Subscribe([self](const std::string&, const sdk::AdInfo&) {
        MaxMediation* m = self.Get();
        if (!m) return;
        m->appOpenAdRetryAttempt = 0;
        // Nothing sets this back to false, so later reloads do not make IsInitialized false again.
        m->tryAppOpenAdLoad = true;
    }));
    // OnAppOpenAdLoadFailedEvent
    subscriptions_.emplace_back(
        c.onAdLoadFailed.Subscribe([self](const std::string&, const sdk::AdErrorInfo&) {
            MaxMediation* m = self.Get();
            if (!m) return;
            m->appOpenAdRetryAttempt += 1;
            GameExtensions::Schedule(*m, RetryDelay(m->appOpenAdRetryAttempt), [m] { m->LoadAppOpenAd(); });
            // A failure counts as an answer too: the start-up may go on while the retry waits in
            // the background.
            m->tryAppOpenAdLoad = true;
        }));
    // OnAppOpenAdDisplayedEvent, OnAppOpenAdClickedEvent: nothing.
    subscriptions_.emplace_back(c.onAdDisplayed.Subscribe([](const std::string&, const sdk::AdInfo&) {}));
    subscriptions_.emplace_back(c.onAdClicked.Subscribe([](const std::string&, const sdk::AdInfo&) {}));
    // OnAppOpenAdDisplayFailedEvent: the banner comes back; no reload, no close notification.
    subscriptions_.emplace_back(c.onAdDisplayFailed.Subscribe(
        [self](const std::string&, const sdk::AdErrorInfo&, const sdk::AdInfo&) {
            MaxMediation* m = self.Get();
            if (!m) return;
            // ShowAppOpenAd hid the banner before the attempt, so a failed display has to bring it
            // back.
            m->ShowBanner();
            m->onAppOpenAdDisplayFailed.Invoke();
        }));
    // OnAppOpenAdHiddenEvent
    subscriptions_.emplace_back(c.onAdHidden.Subscribe([self](const std::string&, const sdk::AdInfo&) {
        MaxMediation* m = self.Get();
        if (!m) return;
        // The spacing runs from the moment the ad closes, not from when it opened.
        m->lastTimeAppOpenAdDisplay = m->Now();
        m->onAppOpenAdClosed.Invoke();
        // Listeners of the close event may have destroyed the component, so it is looked up again.
        if ((m = self.Get()) == nullptr) return;
        m->LoadAppOpenAd();
        m->ShowBanner();
    }));
    // OnAppOpenAdRevenuePaidEvent
    subscriptions_.emplace_back(c.onAdRevenuePaid.Subscribe(
        [](const std::string&, const sdk::AdInfo& info) { Analytics::OnAdRevenuePaid(info); }));
    LoadAppOpenAd();
}

void MaxMediation::LoadAppOpenAd() {
    sdk::AdSdk::Instance().LoadAppOpenAd(appOpenAdUnitId);
}

bool MaxMediation::IsAppOpenAdReady() const {
    const sdk::AdSdk* service = sdk::AdSdk::TryInstance();
    // With a spacing of 30 and an ad closed at 100 s, this can be true again from 130 s. The time
    // test comes first and, while it fails, spares the calls to the service and the player's
    // level.
    return Now() - lastTimeAppOpenAdDisplay >= static_cast<float>(appOpenAdSpacing) && service &&
           service->IsAppOpenAdReady(appOpenAdUnitId) && AppOpenAdEnoughLevel() && !anotherAdDisplay;
}

void MaxMediation::ShowAppOpenAd() {
    // Hidden first; the closed and display-failed handlers are what bring the banner back.
    HideBanner();
    sdk::AdSdk::Instance().ShowAppOpenAd(appOpenAdUnitId, "", "");
}

// ---- the game in the background ----

void MaxMediation::SetApplicationRunningBackground(bool runningBackground) {
    engine::Time& time = engine::Engine::Current().time;
    if (runningBackground) {
        engine::AudioListener::SetVolume(0);
        if (!inBackground_) {
            // Saved once per stay away, so a second notice cannot save the frozen scale.
            timeScale = time.timeScale;
            inBackground_ = true;
        }
        time.timeScale = 0;
        return;
    }
    // The volume returns to full, not to a saved value, so a quieter setting made elsewhere
    // through AudioListener is not kept over a stay in the background.
    engine::AudioListener::SetVolume(1);
    // timeScale starts at 0, so restoring it without a matching save would freeze the game.
    if (inBackground_) {
        time.timeScale = timeScale;
        inBackground_ = false;
    }
}

void MaxMediation::OnApplicationPause(bool paused) {
    if (TryInstance() != this) return;
    SetApplicationRunningBackground(paused);
    // Tried on leaving as well as on returning, after the sound and time scale are settled.
    // IsAppOpenAdReady keeps the second try from showing another ad too soon.
    if (IsAppOpenAdReady()) ShowAppOpenAd();
}

void MaxMediation::Update() {
    if (TryInstance() != this) return;
    // Runs every frame: reads flags and the service's state, allocates nothing.
    if (!IsInitialized()) return;
    // With a spacing of 30 and a rewarded close at 100 s, nothing is reported before 130 s.
    if (Now() - lastTimeAdDisplay < static_cast<float>(interstitialSpacing)) return;
    // The flag limits this to one report until a video is closed with its reward earned; without
    // it the event would go out every frame.
    if (!isRewardedVideoAvailable && IsRewardedAdReady()) {
        isRewardedVideoAvailable = true;
        Analytics::AppsFlyerRewardedAvailable();
    }
}

}  // namespace fruitcup
