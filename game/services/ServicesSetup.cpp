/*
 * Hands the settings to the service singletons first and then creates the components that use
 * them, each only if it is not there yet. A repeated call therefore writes the settings again but
 * adds no second component.
 */
#include "game/services/ServicesSetup.h"

#include "engine/runtime/Engine.h"
#include "game/config/Constant.h"
#include "game/config/ServicesConfig.h"
#include "game/services/AdmobManager.h"
#include "game/services/FacebookSDK.h"
#include "game/services/FirebaseSDK.h"
#include "game/services/MaxMediation.h"
#include "sdk/adnetwork/AdNetworkSdk.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/analytics/EventLog.h"
#include "sdk/attribution/AttributionSdk.h"
#include "sdk/consent/ConsentSdk.h"
#include "sdk/remoteconfig/RemoteConfigSdk.h"
#include "sdk/social/SocialSdk.h"

namespace fruitcup {

void StartServices(const ServicesConfig& config, const std::string& eventsFile) {
    // Set before anything is started, so events logged during the start-up reach the file as well.
    sdk::EventLog::Instance().SetFile(eventsFile);

    sdk::AnalyticsSdk& analytics = sdk::AnalyticsSdk::Instance();
    // Only the exact text "unavailable" selects Unavailable; any other value, an empty or misspelt
    // one included, counts as Available.
    analytics.settings.dependencyCheck = config.analytics.dependencyCheck == "unavailable"
                                             ? sdk::DependencyStatus::Unavailable
                                             : sdk::DependencyStatus::Available;
    analytics.settings.dependencyCheckDelay = config.analytics.dependencyCheckDelay;

    // Attribution is started right here, while the other services only receive their settings.
    sdk::AttributionSdk::Instance().StartSdk(config.attribution.appKey);
    sdk::SocialSdk::Instance().settings.initDelay = config.social.initDelay;
    sdk::RemoteConfigSdk::Instance().settings.url = config.remoteConfig.url;
    ApplyAdSettings(config.ads, sdk::AdSdk::Instance().settings);
    sdk::ConsentSdk& consent = sdk::ConsentSdk::Instance();
    ApplyConsentSettings(config.consent, consent.settings);
    // Comes after ApplyConsentSettings so that the game's own address is the one that stays.
    consent.settings.privacyUrl = Constant::PRIVACY_POLICY_URL;
    ApplyAdNetworkSettings(config.adNetwork, sdk::AdNetworkSdk::Instance().settings);

    engine::Scene& scene = engine::Engine::Current().scene;
    if (!FirebaseSDK::TryInstance()) scene.CreateObject("FirebaseSDK")->AddComponent<FirebaseSDK>();
    // MaxMediation reads its unit ids from ServicesConfig::Current() when it wakes, not from
    // `config`, so the current settings must be in place before this call.
    if (!MaxMediation::TryInstance()) scene.CreateObject("MaxMediation")->AddComponent<MaxMediation>();
    if (!AdmobManager::TryInstance()) scene.CreateObject("AdmobManager")->AddComponent<AdmobManager>();
    if (!scene.FindComponent<FacebookSDK>(true))
        scene.CreateObject("FacebookSDK")->AddComponent<FacebookSDK>();
}

}  // namespace fruitcup
