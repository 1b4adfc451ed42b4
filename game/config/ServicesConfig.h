// The outside services' settings, read from data/settings/Services.json (see docs/services.md):
// how each stand-in behaves (delays, the dependency check's answer, each ad unit's script), the
// remote configuration's server, and the deployment's ad keys and unit ids. Every key must be
// given; LoadDesignerData refuses a file with a missing key, a value of the wrong type or an
// impossible value, naming the file and the field.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/data/Record.h"

namespace sdk {
struct AdSettings;
struct AdUnitScript;
struct ConsentSettings;
struct AdNetworkSettings;
}  // namespace sdk

namespace fruitcup {

class DataReport;

struct AdUnitSettings {
    std::string load = "fill";  ///< "fill", "fail" or "hold"
    double latency = 0;         ///< seconds a load takes
    double fillRate = 1;        ///< share of loads that fill, 0 to 1
    bool displayFails = false;  ///< showing the ad fails
    double revenue = 0;         ///< US dollars per impression
    JSON_RECORD(AdUnitSettings, load, latency, fillRate, displayFails, revenue)
};

struct AdsSettings {
    // Placeholders of the right shape until the data file gives the deployment's own.
    std::string sdkKey = std::string(86, 'k');
    std::string bannerAdUnitId = "000000000000000b";
    std::string rewardedVideoAdUnitId = "000000000000000a";
    std::string appOpenAdUnitId = "000000000000000c";
    bool debugger = false;
    std::string networkName = "HouseAds";
    double initDelay = 0;
    double rewardedSeconds = 5;
    double appOpenSeconds = 5;
    AdUnitSettings rewarded;
    AdUnitSettings banner;
    AdUnitSettings appOpen;
    JSON_RECORD(AdsSettings, sdkKey, bannerAdUnitId, rewardedVideoAdUnitId, appOpenAdUnitId, debugger,
                networkName, initDelay, rewardedSeconds, appOpenSeconds, rewarded, banner, appOpen)
};

struct AnalyticsServiceSettings {
    std::string dependencyCheck = "available";  ///< "available" or "unavailable"
    double dependencyCheckDelay = 0;
    JSON_RECORD(AnalyticsServiceSettings, dependencyCheck, dependencyCheckDelay)
};

struct AttributionServiceSettings {
    std::string appKey;
    JSON_RECORD(AttributionServiceSettings, appKey)
};

struct SocialServiceSettings {
    double initDelay = 0;
    JSON_RECORD(SocialServiceSettings, initDelay)
};

struct RemoteConfigServiceSettings {
    std::string url;  ///< "" for no server
    JSON_RECORD(RemoteConfigServiceSettings, url)
};

/// The consent service: what its information update answers, and its forms.
struct ConsentServiceSettings {
    std::string answer = "not-required";  ///< "required", "not-required" or "error"
    double updateDelay = 0;               ///< seconds the update takes
    bool privacyOptionsRequired = false;  ///< the privacy options form is shown at every launch
    bool formError = false;               ///< the forms cannot be loaded
    JSON_RECORD(ConsentServiceSettings, answer, updateDelay, privacyOptionsRequired, formError)
};

/// How one unit of the ad network behaves.
struct NetworkUnitSettings {
    std::string load = "fill";  ///< "fill", "fail" or "hold"
    double latency = 0;         ///< seconds a load takes
    bool showFails = false;     ///< showing its app-open ad fails
    JSON_RECORD(NetworkUnitSettings, load, latency, showFails)
};

/// A named unit's script.
struct NamedNetworkUnit {
    std::string id;
    std::string load = "fill";
    double latency = 0;
    bool showFails = false;
    JSON_RECORD(NamedNetworkUnit, id, load, latency, showFails)
};

/// What the ad network's native ads show.
struct NativeAdSettings {
    std::string icon = "AdNetwork_NativeIcon";  ///< sprite name
    std::string headline = "Test ad";
    std::string body = "A native test advertisement.";
    JSON_RECORD(NativeAdSettings, icon, headline, body)
};

/// The ad network: its start, its app-open unit, its units' scripts and its native ads.
struct AdNetworkServiceSettings {
    std::string appOpenAdId = "house-appopen-0";  ///< the app-open unit (a deployment setting)
    double initDelay = 0;
    double appOpenSeconds = 5;
    double appOpenRevenue = 0;  ///< US dollars per impression
    NetworkUnitSettings defaultUnit;
    std::vector<NamedNetworkUnit> units;
    NativeAdSettings native;
    JSON_RECORD(AdNetworkServiceSettings, appOpenAdId, initDelay, appOpenSeconds, appOpenRevenue, defaultUnit,
                units, native)
};

struct ServicesConfig {
    AnalyticsServiceSettings analytics;
    AttributionServiceSettings attribution;
    SocialServiceSettings social;
    RemoteConfigServiceSettings remoteConfig;
    AdsSettings ads;
    ConsentServiceSettings consent;
    AdNetworkServiceSettings adNetwork;
    JSON_RECORD(ServicesConfig, analytics, attribution, social, remoteConfig, ads, consent, adNetwork)

    /// The settings in use: the code's defaults (every service answering at once, every ad unit
    /// filling) until LoadDesignerData has read the file.
    [[nodiscard]] static const ServicesConfig& Current() noexcept { return Holder(); }
    static void SetCurrent(const ServicesConfig& config) { Holder() = config; }

    /// The same with every delay and latency 0, and consent not required (no form): the services
    /// answer at once (a bare start).
    [[nodiscard]] ServicesConfig Immediate() const;

  private:
    static ServicesConfig& Holder() noexcept {
        static ServicesConfig current;
        return current;
    }
};

inline constexpr const char* SERVICES_FILE = "settings/Services.json";

/// Reads and checks the services file `file` (relative to the data folder); none, with every
/// problem in `report`, when it cannot be used.
[[nodiscard]] std::optional<ServicesConfig> ReadServicesConfig(const std::string& file, DataReport& report);

/// Checks the values of `config` (the keys and types are checked by ReadServicesConfig).
void ValidateServices(const ServicesConfig& config, const std::string& file, DataReport& report);

/// The ad stand-in's settings made from `ads`.
void ApplyAdSettings(const AdsSettings& ads, sdk::AdSettings& out);
/// The consent stand-in's settings made from `consent` (the privacy address is the game's).
void ApplyConsentSettings(const ConsentServiceSettings& consent, sdk::ConsentSettings& out);
/// The ad network stand-in's settings made from `network`.
void ApplyAdNetworkSettings(const AdNetworkServiceSettings& network, sdk::AdNetworkSettings& out);

}  // namespace fruitcup
