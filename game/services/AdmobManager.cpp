/*
 * Runs ad consent, the ad network's start and the life of one app-open ad as a chain of callbacks
 * around shared flags. Initialise awaits the consent steps, then TryRequestAds either ends
 * start-up or hands over to StartAdNetwork, whose callback leads to LoadAppOpenAd. Once an ad is
 * held, a return to the foreground goes through CanShowAppOpenAd to Show, and the ad's close or
 * failure event loads the next one. ApplyConsentChoice enters the same chain later, from the
 * settings. Callbacks that touch the component hold a Ref and check it first, because it may be
 * gone when they run.
 */
#include "game/services/AdmobManager.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "game/config/ServicesConfig.h"
#include "game/foundation/GameExtensions.h"
#include "game/services/FirebaseSDK.h"
#include "game/services/MaxMediation.h"
#include "sdk/adnetwork/AdNetworkSdk.h"
#include "sdk/consent/ConsentSdk.h"

namespace fruitcup {

void AdmobManager::Awake() {
    Singleton::Awake();
    // An instance that is not the registered one stops here and keeps an empty appOpenAdId.
    if (TryInstance() != this) return;
    appOpenAdId = ServicesConfig::Current().adNetwork.appOpenAdId;
}

float AdmobManager::Now() {
    return static_cast<float>(engine::Engine::Current().time.unscaledTime);
}

int AdmobManager::PlayerLevel() const {
    // A set playerLevel wins even when it returns 0; the mediation front is asked only when the
    // function is empty.
    if (playerLevel) return playerLevel();
    const MaxMediation* mediation = MaxMediation::TryInstance();
    return mediation && mediation->playerLevel ? mediation->playerLevel() : 0;
}

engine::Routine AdmobManager::Initialise() {
    engine::Ref<AdmobManager> self = this;
    // The flag is set before the first co_await, so a second run that begins while the consent
    // form is open skips straight to the wait below instead of asking twice.
    if (!initialiseStarted_) {
        initialiseStarted_ = true;
        co_await ConsentRequest();
        // The component can be destroyed while the routine is suspended, so self is tested after
        // each step before a member is touched.
        if (!self) co_return;
        co_await self->PrivacyOptions();
        if (!self) co_return;
        self->TryRequestAds();
    }
    // A destroyed component also ends the wait; otherwise the routine would hang on a flag nobody
    // can set any more.
    co_await engine::WaitUntil([self] {
        const AdmobManager* m = self.Get();
        return !m || m->IsInitialized();
    });
}

// The flags the routines wait on are members, reached through a Ref: the condition of a
// co_await holds only trivially destructible captures.
engine::Routine AdmobManager::ConsentRequest() {
    engine::Ref<AdmobManager> self = this;
    // Cleared before the request goes out: cleared afterwards, it could erase an answer that
    // arrived during the call, and the wait would not end.
    consentDone_ = false;
    sdk::ConsentSdk::Instance().RequestConsentInfoUpdate([self](const sdk::FormError* error) {
        // Each way out of the callback must reach finish exactly once: the error, the dismissed
        // form and the case without a form. A path that misses it leaves start-up waiting.
        auto finish = [self] {
            if (AdmobManager* m = self.Get()) m->consentDone_ = true;
        };
        if (error) {
            engine::LogWarning("consent information update failed (" + std::to_string(error->errorCode) +
                               "): " + error->message);
            finish();
            return;
        }
        sdk::ConsentSdk* consent = sdk::ConsentSdk::TryInstance();
        if (consent && consent->Status() == sdk::ConsentStatus::Required) {
            consent->LoadAndShowConsentFormIfRequired([finish](const sdk::FormError* formError) {
                if (formError)
                    engine::LogWarning("consent form failed (" + std::to_string(formError->errorCode) +
                                       "): " + formError->message);
                finish();
            });
            // Returns without finish because the form is still open; the form's own callback calls
            // it, whether or not the form failed.
            return;
        }
        finish();
    });
    co_await engine::WaitUntil([self] {
        const AdmobManager* m = self.Get();
        return !m || m->consentDone_;
    });
}

engine::Routine AdmobManager::PrivacyOptions() {
    sdk::ConsentSdk& consent = sdk::ConsentSdk::Instance();
    // Read after ConsentRequest has ended, so the requirement reflects the updated consent
    // information. When nothing is required the routine ends without waiting.
    if (consent.PrivacyOptionsRequirement() != sdk::PrivacyOptionsRequirementStatus::Required) co_return;
    engine::Ref<AdmobManager> self = this;
    privacyDone_ = false;
    consent.ShowPrivacyOptionsForm([self](const sdk::FormError* error) {
        if (error)
            engine::LogWarning("privacy options form failed (" + std::to_string(error->errorCode) +
                               "): " + error->message);
        if (AdmobManager* m = self.Get()) m->privacyDone_ = true;
    });
    co_await engine::WaitUntil([self] {
        const AdmobManager* m = self.Get();
        return !m || m->privacyDone_;
    });
}

void AdmobManager::TryRequestAds() {
    // When ads are refused, IsInitialized turns true right here. When they are allowed it stays
    // false until the network has answered, so Initialise keeps waiting through the network start
    // and, with app-open ads on, the first load.
    adsAllowed_ = sdk::ConsentSdk::Instance().CanRequestAds();
    if (!adsAllowed_) {
        // No consent to ask for ads: the ad network serves nothing in this launch (unless the
        // player changes the answer in the settings).
        isInitialized_ = true;
        return;
    }
    StartAdNetwork();
}

void AdmobManager::StartAdNetwork() {
    sdk::AdNetworkSdk& network = sdk::AdNetworkSdk::Instance();
    engine::Ref<AdmobManager> self = this;
    // The switch works in reverse: false turns on the app-open ads handled here, true leaves
    // appOpenEnabled_ as it is and the app state unfollowed.
    if (!FirebaseSDK::Instance().RemoteConfig().AOA_MAX_on_off) {
        // Followed before the network is ready. A foreground notice that comes too early does no
        // harm, since CanShowAppOpenAd refuses while no ad is held.
        appState_ = network.appStateChanged.Subscribe([self](sdk::AppState state) {
            if (AdmobManager* m = self.Get()) m->OnAppStateChanged(state);
        });
        followsAppState_ = true;
        appOpenEnabled_ = true;
    }
    network.Initialize([self] {
        AdmobManager* m = self.Get();
        if (!m) return;
        // Both flags are read when the network answers, not when it was asked, because a
        // withdrawal in the settings may have cleared them in between. Without a load to wait for,
        // start-up is over at once.
        if (m->appOpenEnabled_ && m->adsAllowed_) {
            m->LoadAppOpenAd();
        } else {
            m->isInitialized_ = true;
        }
        // Set only by ApplyConsentChoice, so the start at launch raises no change event.
        if (m->allowedLater_) {
            // Consent given in the settings: the native ads on screen may ask for ads now.
            m->allowedLater_ = false;
            if (m->adsAllowed_) m->onAdsAllowedChanged.Invoke();
        }
    });
}

void AdmobManager::LoadAppOpenAd() {
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    // Drops the handlers of the previous ad before the next one is requested, so adEvents_ holds
    // the subscriptions of one ad at a time.
    adEvents_.clear();
    engine::Ref<AdmobManager> self = this;
    sdk::AdNetworkSdk::Instance().LoadAppOpenAd(
        appOpenAdId, [self](std::shared_ptr<sdk::AppOpenAd> ad, const sdk::NetworkAdError* error) {
            AdmobManager* m = self.Get();
            if (!m) return;
            // An answer of either kind ends start-up. Setting this only on success would keep
            // Initialise waiting after a failed load.
            m->isInitialized_ = true;
            // A freshly loaded ad may be shown at once.
            m->lastTimeOpenAdDisplay =
                Now() - static_cast<float>(FirebaseSDK::Instance().RemoteConfig().AOA_capping_time);
            if (error || !ad) {
                engine::LogInfo("app-open ad of the ad network not loaded" +
                                (error ? " (" + error->message + ")" : std::string()) +
                                "; no other is asked for in this launch");
                return;
            }
            if (!m->adsAllowed_) {
                ad->Destroy();  // the player withdrew consent while it loaded
                return;
            }
            // The member is filled before the handlers are registered, and the member is what is
            // passed on, since `ad` is empty after the move.
            m->appOpenAd = std::move(ad);
            m->RegisterAppOpenAdEvents(m->appOpenAd);
        });
}

void AdmobManager::RegisterAppOpenAdEvents(const std::shared_ptr<sdk::AppOpenAd>& ad) {
    if (!ad) return;
    engine::Ref<AdmobManager> self = this;
    // Clicked, impression recorded, paid and opened do nothing.
    adEvents_.emplace_back(ad->OnAdClicked.Subscribe([] {}));
    adEvents_.emplace_back(ad->OnAdImpressionRecorded.Subscribe([] {}));
    adEvents_.emplace_back(ad->OnAdPaid.Subscribe([](const sdk::AdValue&) {}));
    adEvents_.emplace_back(ad->OnAdFullScreenContentOpened.Subscribe([] {}));
    adEvents_.emplace_back(ad->OnAdFullScreenContentClosed.Subscribe([self] {
        AdmobManager* m = self.Get();
        if (!m) return;
        // The next load starts at once while the close notice waits 0.5 s; the delayed lambda
        // checks self again because the component may vanish in that time.
        m->LoadAppOpenAd();
        GameExtensions::Schedule(*m, 0.5f, [self] {
            if (AdmobManager* later = self.Get()) later->onAppOpenAdClose.Invoke();
        });
    }));
    adEvents_.emplace_back(
        ad->OnAdFullScreenContentFailed.Subscribe([self](const sdk::NetworkAdError& error) {
            AdmobManager* m = self.Get();
            if (!m) return;
            engine::LogInfo("app-open ad of the ad network could not be shown: " + error.message);
            m->LoadAppOpenAd();
            // The pointer is fetched anew after the reload instead of trusting the one read before
            // it.
            if ((m = self.Get()) != nullptr) m->onAppOpenAdShowFailed.Invoke();
        }));
}

void AdmobManager::OnAppStateChanged(sdk::AppState state) {
    if (state == sdk::AppState::Foreground) ShowAppOpenAd();
}

bool AdmobManager::PrivacyChoicesAvailable() const {
    const sdk::ConsentSdk* consent = sdk::ConsentSdk::TryInstance();
    return consent && consent->PrivacyOptionsFormAvailable();
}

bool AdmobManager::ShowPrivacyChoices(std::function<void(bool answered)> dismissed) {
    // On this path `dismissed` is not called, so a caller that waits for it must check the return
    // value.
    if (!PrivacyChoicesAvailable()) return false;
    engine::Ref<AdmobManager> self = this;
    sdk::ConsentSdk::Instance().ShowPrivacyOptionsForm(
        [self, dismissed = std::move(dismissed)](const sdk::FormError* error) {
            if (error)
                engine::LogWarning("privacy options form failed (" + std::to_string(error->errorCode) +
                                   "): " + error->message);
            else if (AdmobManager* m = self.Get())
                m->ApplyConsentChoice();
            // Runs after ApplyConsentChoice, so the handler already sees the new AdsAllowed. After
            // an acceptance the network may still be starting at that point.
            if (dismissed) dismissed(error == nullptr);
        });
    return true;
}

void AdmobManager::ApplyConsentChoice() {
    const bool allowed = sdk::ConsentSdk::Instance().CanRequestAds();
    if (allowed == adsAllowed_ || !isInitialized_) return;  // the launch's own start takes it in
    // Stored before StartAdNetwork, whose callback reads it to decide whether to load an app-open
    // ad and whether to raise onAdsAllowedChanged.
    adsAllowed_ = allowed;
    if (allowed) {
        engine::LogInfo("ad consent given: the ad network starts");
        allowedLater_ = true;  // told once the network has started
        StartAdNetwork();
        return;
    }
    engine::LogInfo("ad consent withdrawn: no ad of the ad network for the rest of this launch");
    // Withdrawal cuts the sources first, then drops the ad, and tells the listeners last, when the
    // state they read is final. Clearing allowedLater_ cancels the notice of an acceptance whose
    // network start is still running, so it does not follow this one.
    appState_.Unsubscribe();
    followsAppState_ = false;
    appOpenEnabled_ = false;
    allowedLater_ = false;
    adEvents_.clear();
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    onAdsAllowedChanged.Invoke();
}

bool AdmobManager::CanShowAppOpenAd() const {
    if (!isInitialized_ || !adsAllowed_ || !appOpenAd || !appOpenAd->CanShowAd()) return false;
    const RemoteConfigData& remote = FirebaseSDK::Instance().RemoteConfig();
    // The start level itself passes: with AOA_level_start 5, level 4 is refused and level 5 goes
    // on.
    if (PlayerLevel() < remote.AOA_level_start) return false;
    // The gap must be strictly longer than the cap: with a cap of 30 and a reference time of 100,
    // 130 is refused and 130.5 passes.
    if (!(Now() - lastTimeOpenAdDisplay > static_cast<float>(remote.AOA_capping_time))) return false;
    return !AnotherAdOverlap;
}

void AdmobManager::ShowAppOpenAd() {
    if (!IsInitialized() || !CanShowAppOpenAd()) return;
    std::shared_ptr<sdk::AppOpenAd> ad = appOpenAd;  // a handler may reload
    onAppOpenAdOpen.Invoke();
    ad->Show();
}

}  // namespace fruitcup
