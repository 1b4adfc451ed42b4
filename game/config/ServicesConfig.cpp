/*
 * Reads the service settings strictly, checks their values and copies them into the settings
 * structs of the ad, consent and ad network SDKs. ReadServicesConfig goes from JSON to a filled
 * config, looks for unknown and missing keys, and calls ValidateServices once the keys are in
 * order; any problem means no config. The Apply functions then turn the text answers into SDK
 * enums, with a fixed fallback for text that does not parse. Immediate gives a copy with the
 * start-up and load delays removed.
 */
#include "game/config/ServicesConfig.h"

#include <cmath>
#include <type_traits>

#include "game/config/DataValidation.h"
#include "sdk/adnetwork/AdNetworkSdk.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/consent/ConsentSdk.h"
#include "sdk/remoteconfig/HttpGet.h"

namespace fruitcup {
namespace {

// Reports every field of record T that `json` (and the records inside it) does not give.
template <class T>
void ReportMissingKeys(const engine::Json& json, const std::string& path, const std::string& file,
                       DataReport& report) {
    // The recursion follows the C++ types, not the JSON: records go field by field, vectors
    // element by element, and any other type ends it. Paths grow on the way down, as in
    // "ads.rewarded.latency" or "adNetwork.units[1].id". An empty array passes, since only its key
    // has to be there.
    if constexpr (engine::kIsRecord<T>) {
        if (!json.is_object()) return;  // the reader reports the wrong type
        // Made only to list the field names and types; its values are not looked at.
        T probe{};
        probe.VisitFields([&](const char* name, auto& field) {
            const std::string at = path.empty() ? std::string(name) : path + "." + name;
            auto it = json.find(name);
            if (it == json.end()) {
                report.Add(file, at, "is missing; every key of this file must be given");
                // Leaves the lambda only, so the remaining fields are still checked.
                return;
            }
            ReportMissingKeys<std::remove_cvref_t<decltype(field)>>(*it, at, file, report);
        });
    } else if constexpr (detail::IsVector<T>::value) {
        if (!json.is_array()) return;
        for (std::size_t i = 0; i < json.size(); ++i)
            ReportMissingKeys<typename T::value_type>(json[i], path + "[" + std::to_string(i) + "]", file,
                                                      report);
    }
}

// NaN fails every comparison and would slip through the range tests, hence the separate isfinite.
// 0 passes unless positive is set, and 3600 itself is accepted.
void Seconds(double value, const std::string& file, const std::string& field, DataReport& report,
             bool positive = false) {
    if (!std::isfinite(value) || value < 0 || (positive && value <= 0) || value > 3600)
        report.Add(file, field,
                   std::string(positive ? "must be above 0" : "must be 0 or more") +
                       " and at most 3600 seconds, found " + std::to_string(value));
}

bool IsHex(const std::string& s, std::size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

void CheckUnit(const AdUnitSettings& unit, const std::string& file, const std::string& at,
               DataReport& report) {
    // Parsed only to learn whether the text is known; Script parses it again when the settings are
    // applied.
    sdk::LoadScript script;
    if (!sdk::ParseLoadScript(unit.load, script))
        report.Add(file, at + ".load", "must be \"fill\", \"fail\" or \"hold\", found \"" + unit.load + "\"");
    Seconds(unit.latency, file, at + ".latency", report);
    // Written as a negated range so that NaN is reported too.
    if (!(unit.fillRate >= 0 && unit.fillRate <= 1))
        report.Add(file, at + ".fillRate", "must be from 0 to 1, found " + std::to_string(unit.fillRate));
    if (!std::isfinite(unit.revenue) || unit.revenue < 0)
        report.Add(file, at + ".revenue",
                   "must be 0 or more US dollars, found " + std::to_string(unit.revenue));
}

// An ad network unit id: 1 to 100 letters, digits and the marks - _ / . : (no spaces).
bool IsUnitId(const std::string& id) {
    if (id.empty() || id.size() > 100) return false;
    for (char ch : id)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_' && ch != '/' &&
            ch != '.' && ch != ':')
            return false;
    return true;
}

// Shared by the messages for both kinds of id; it has to change together with the test in
// IsUnitId.
std::string UnitIdRule() {
    return "must be 1 to 100 letters, digits or the marks - _ / . :";
}

// Takes plain values so that the default unit and the entries of the units list go through the
// same checks.
void CheckNetworkUnit(const std::string& load, double latency, const std::string& file, const std::string& at,
                      DataReport& report) {
    sdk::LoadScript script;
    if (!sdk::ParseLoadScript(load, script))
        report.Add(file, at + ".load", "must be \"fill\", \"fail\" or \"hold\", found \"" + load + "\"");
    Seconds(latency, file, at + ".latency", report);
}

sdk::NetworkUnitScript NetworkScript(const std::string& load, double latency, bool showFails) {
    sdk::NetworkUnitScript s;
    // The fallback gives a definite value for a config that reaches this point without having been
    // validated.
    if (!sdk::ParseLoadScript(load, s.load)) s.load = sdk::LoadScript::Fill;  // refused at load already
    s.latency = latency;
    s.showFails = showFails;
    return s;
}

sdk::AdUnitScript Script(const AdUnitSettings& unit) {
    sdk::AdUnitScript s;
    if (!sdk::ParseLoadScript(unit.load, s.load)) s.load = sdk::LoadScript::Fill;  // refused at load already
    s.latency = unit.latency;
    s.fillRate = unit.fillRate;
    s.displayFails = unit.displayFails;
    s.revenue = unit.revenue;
    return s;
}

}  // namespace

// Works on a copy, so the original keeps its delays. Display times such as ads.rewardedSeconds
// stay, and so do the load scripts and fill rates: a unit set to "fail" still fails, just without
// waiting.
ServicesConfig ServicesConfig::Immediate() const {
    ServicesConfig c = *this;
    c.analytics.dependencyCheckDelay = 0;
    c.social.initDelay = 0;
    c.ads.initDelay = 0;
    c.ads.rewarded.latency = c.ads.banner.latency = c.ads.appOpen.latency = 0;
    // No consent form in a bare start: the update answers at once that none is needed.
    c.consent.answer = "not-required";
    c.consent.updateDelay = 0;
    c.consent.privacyOptionsRequired = false;
    c.adNetwork.initDelay = 0;
    c.adNetwork.defaultUnit.latency = 0;
    for (NamedNetworkUnit& unit : c.adNetwork.units) unit.latency = 0;
    return c;
}

std::optional<ServicesConfig> ReadServicesConfig(const std::string& file, DataReport& report) {
    std::optional<engine::Json> json = ReadJsonFile(file, report);
    if (!json) return std::nullopt;
    // Problems are gathered apart from the caller's report, so that Ok speaks for this file alone
    // even when the caller has already collected problems from others.
    DataReport found;
    ServicesConfig config;
    engine::ReadResult read;
    engine::FromJsonValue(*json, config, "", read);
    found.AddRead(file, read, &*json);
    ReportUnknownKeys<ServicesConfig>(*json, "", file, found);
    ReportMissingKeys<ServicesConfig>(*json, "", file, found);
    // Values are checked only when the keys and types are right; otherwise defaults standing in
    // for unread fields would be judged as if they had been written in the file.
    if (found.Ok()) ValidateServices(config, file, found);
    report.Append(found);
    // Asked again because ValidateServices may have added problems since the test above.
    if (!found.Ok()) return std::nullopt;
    return config;
}

// No check returns early, so one run lists every problem it can find. It only reports; the caller
// decides whether the config is used.
void ValidateServices(const ServicesConfig& c, const std::string& file, DataReport& report) {
    if (c.analytics.dependencyCheck != "available" && c.analytics.dependencyCheck != "unavailable")
        report.Add(file, "analytics.dependencyCheck",
                   "must be \"available\" or \"unavailable\", found \"" + c.analytics.dependencyCheck + "\"");
    Seconds(c.analytics.dependencyCheckDelay, file, "analytics.dependencyCheckDelay", report);
    Seconds(c.social.initDelay, file, "social.initDelay", report);
    // An empty address is accepted; only a given one is checked.
    if (!c.remoteConfig.url.empty()) {
        std::string why;
        if (!sdk::CheckUrl(c.remoteConfig.url, why))
            report.Add(file, "remoteConfig.url", "\"" + c.remoteConfig.url + "\": " + why);
    }
    const AdsSettings& a = c.ads;
    // The length and each character must all pass. The message gives the length and leaves out the
    // key itself.
    bool keyOk = a.sdkKey.size() == 86;
    for (char ch : a.sdkKey) keyOk = keyOk && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-');
    if (!keyOk)
        report.Add(file, "ads.sdkKey",
                   "must be 86 letters, digits or hyphens, found " + std::to_string(a.sdkKey.size()) +
                       " characters");
    // Pairs each field name with a pointer into c, so one loop checks all three ids without
    // copying them.
    const std::pair<const char*, const std::string*> units[] = {
        {"ads.bannerAdUnitId", &a.bannerAdUnitId},
        {"ads.rewardedVideoAdUnitId", &a.rewardedVideoAdUnitId},
        {"ads.appOpenAdUnitId", &a.appOpenAdUnitId}};
    for (const auto& [field, id] : units)
        if (!IsHex(*id, 16)) report.Add(file, field, "must be 16 hexadecimal digits, found \"" + *id + "\"");
    if (a.bannerAdUnitId == a.rewardedVideoAdUnitId || a.bannerAdUnitId == a.appOpenAdUnitId ||
        a.rewardedVideoAdUnitId == a.appOpenAdUnitId)
        report.Add(file, "ads", "the three ad unit ids must differ");
    if (a.networkName.empty()) report.Add(file, "ads.networkName", "must not be empty");
    Seconds(a.initDelay, file, "ads.initDelay", report);
    // The last argument refuses 0 here, while the app open time below may be 0.
    Seconds(a.rewardedSeconds, file, "ads.rewardedSeconds", report, true);
    Seconds(a.appOpenSeconds, file, "ads.appOpenSeconds", report);
    CheckUnit(a.rewarded, file, "ads.rewarded", report);
    CheckUnit(a.banner, file, "ads.banner", report);
    CheckUnit(a.appOpen, file, "ads.appOpen", report);

    sdk::ConsentAnswer answer;
    if (!sdk::ParseConsentAnswer(c.consent.answer, answer))
        report.Add(file, "consent.answer",
                   "must be \"required\", \"not-required\" or \"error\", found \"" + c.consent.answer + "\"");
    Seconds(c.consent.updateDelay, file, "consent.updateDelay", report);

    const AdNetworkServiceSettings& n = c.adNetwork;
    if (!IsUnitId(n.appOpenAdId))
        report.Add(file, "adNetwork.appOpenAdId", UnitIdRule() + ", found \"" + n.appOpenAdId + "\"");
    Seconds(n.initDelay, file, "adNetwork.initDelay", report);
    Seconds(n.appOpenSeconds, file, "adNetwork.appOpenSeconds", report);
    if (!std::isfinite(n.appOpenRevenue) || n.appOpenRevenue < 0)
        report.Add(file, "adNetwork.appOpenRevenue",
                   "must be 0 or more US dollars, found " + std::to_string(n.appOpenRevenue));
    CheckNetworkUnit(n.defaultUnit.load, n.defaultUnit.latency, file, "adNetwork.defaultUnit", report);
    for (std::size_t i = 0; i < n.units.size(); ++i) {
        const std::string at = "adNetwork.units[" + std::to_string(i) + "]";
        const NamedNetworkUnit& unit = n.units[i];
        if (!IsUnitId(unit.id)) report.Add(file, at + ".id", UnitIdRule() + ", found \"" + unit.id + "\"");
        // Looks only at earlier entries, so a pair is reported once, at the later one: equal ids
        // at 0 and 2 give a message for units[2]. Ids must be unique because
        // ApplyAdNetworkSettings stores the scripts by id, where a later one would overwrite an
        // earlier one.
        for (std::size_t j = 0; j < i; ++j)
            if (n.units[j].id == unit.id)
                report.Add(file, at + ".id",
                           "\"" + unit.id + "\" is scripted twice (also units[" + std::to_string(j) + "])");
        CheckNetworkUnit(unit.load, unit.latency, file, at, report);
    }
    // Tests only that a name is given, not that such a sprite exists.
    if (n.native.icon.empty()) report.Add(file, "adNetwork.native.icon", "must name a sprite");
    if (n.native.headline.empty()) report.Add(file, "adNetwork.native.headline", "must not be empty");
    // size counts bytes, not characters, so in UTF-8 a letter with an accent uses up more than one
    // of the 90.
    if (n.native.headline.size() > 90)
        report.Add(file, "adNetwork.native.headline", "must be at most 90 bytes long");
    if (n.native.body.size() > 400)
        report.Add(file, "adNetwork.native.body", "must be at most 400 bytes long");
}

// Copies timings, the network name and the unit scripts. The SDK key and the three ad unit ids are
// not passed on here, and other fields of out keep their values.
void ApplyAdSettings(const AdsSettings& ads, sdk::AdSettings& out) {
    out.initDelay = ads.initDelay;
    out.networkName = ads.networkName;
    out.rewardedSeconds = ads.rewardedSeconds;
    out.appOpenSeconds = ads.appOpenSeconds;
    out.rewarded = Script(ads.rewarded);
    out.banner = Script(ads.banner);
    out.appOpen = Script(ads.appOpen);
}

void ApplyConsentSettings(const ConsentServiceSettings& consent, sdk::ConsentSettings& out) {
    // The parser writes straight into out.answer, so a failed parse is followed by a definite
    // value.
    if (!sdk::ParseConsentAnswer(consent.answer, out.answer)) out.answer = sdk::ConsentAnswer::NotRequired;
    out.updateDelay = consent.updateDelay;
    out.privacyOptionsRequired = consent.privacyOptionsRequired;
    out.formError = consent.formError;
}

void ApplyAdNetworkSettings(const AdNetworkServiceSettings& network, sdk::AdNetworkSettings& out) {
    out.initDelay = network.initDelay;
    out.appOpenSeconds = network.appOpenSeconds;
    out.appOpenRevenue = network.appOpenRevenue;
    out.defaults =
        NetworkScript(network.defaultUnit.load, network.defaultUnit.latency, network.defaultUnit.showFails);
    // Emptied first, so that applying a second config does not leave scripts for ids it no longer
    // lists.
    out.units.clear();
    for (const NamedNetworkUnit& unit : network.units)
        out.units[unit.id] = NetworkScript(unit.load, unit.latency, unit.showFails);
    out.native.icon = network.native.icon;
    out.native.headline = network.native.headline;
    out.native.body = network.native.body;
}

}  // namespace fruitcup
