/*
 * Each report is a static call that packs its arguments into a parameter list, in a fixed order,
 * and passes it on at once; nothing is kept here between calls. Game events leave through Send and
 * attribution events through Attribute, while a paid ad goes both ways, as an analytics event and
 * as a revenue record. Reading back goes to the EventLog shared by the services, so Take and Clear
 * affect what every other reader of that log sees.
 */
#include "game/services/Analytics.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/foundation/GameHelper.h"
#include "game/services/FirebaseSDK.h"
#include "sdk/analytics/EventLog.h"
#include "sdk/attribution/AttributionSdk.h"

namespace fruitcup {
namespace {

void Send(std::string name, sdk::ParameterList parameters) {
    FirebaseSDK::Instance().LogEvent(std::move(name), std::move(parameters));
}

void Attribute(const char* name) {
    sdk::AttributionSdk::Instance().LogEvent(name);
}

}  // namespace

void Analytics::LevelStart(int level, int mode) {
    sdk::ParameterList p;
    // The explicit 64-bit type picks the integer form of a parameter, which can otherwise hold
    // text or a double.
    p.push_back({"level", std::int64_t{level}});
    p.push_back({"world_id", std::int64_t{mode}});
    p.push_back({"time_stamp", GameHelper::Now()});
    Send("level_start", std::move(p));
}

void Analytics::LevelEnd(int level, bool status, int mode, double duration) {
    sdk::ParameterList p;
    p.push_back({"level", std::int64_t{level}});
    p.push_back({"status", std::string(status ? "win" : "lose")});
    p.push_back({"world_id", std::int64_t{mode}});
    p.push_back({"time_play", duration});
    p.push_back({"time_stamp", GameHelper::Now()});
    Send("level_end", std::move(p));
}

void Analytics::ResourceChange(int modifier, int mode, int level, std::string_view name, double amount,
                               double balance, std::string_view source) {
    sdk::ParameterList p;
    p.push_back({"world_id", std::int64_t{mode}});
    p.push_back({"level", std::int64_t{level}});
    // A string_view does not convert to std::string by itself, so the text is copied here; the
    // event then does not depend on the caller's buffer.
    p.push_back({"name", std::string(name)});
    p.push_back({"amount", amount});
    p.push_back({"balance", balance});
    p.push_back({"item", std::string(source)});
    // Only the event name carries the direction, and a modifier of 0 counts as a sink. The amount
    // goes out as given, so callers pass it without a sign: spending 50 is modifier -1 with amount
    // 50.
    Send(modifier > 0 ? "resource_source" : "resource_sink", std::move(p));
}

void Analytics::AttributionClick(int mode, int level, std::string_view name) {
    sdk::ParameterList p;
    p.push_back({"world_id", std::int64_t{mode}});
    p.push_back({"level", std::int64_t{level}});
    p.push_back({"attribution_name", std::string(name)});
    Send("attribution_click", std::move(p));
}

void Analytics::OnAdRevenuePaid(const sdk::AdInfo& info) {
    sdk::ParameterList p;
    p.push_back({"ad_platform", std::string("AppLovin")});
    p.push_back({"ad_source", info.networkName});
    p.push_back({"ad_unit_name", info.adUnitIdentifier});
    p.push_back({"ad_format", info.adFormat});
    p.push_back({"value", info.revenue});
    p.push_back({"currency", std::string("USD")});
    Send("ad_impression", std::move(p));
    // The same payment goes to the attribution service as well, and this call does not depend on
    // whether analytics accepted the event above.
    AppsFlyerAdRevenueEvent(info);
}

std::string Analytics::RevenueText(double revenue) {
    // The shortest digits that read back as the same number: plain decimals from 0.0001 up to
    // below 1E+15, an exponent outside that ("1E-05", "1E+15").
    char buf[400];
    const double magnitude = std::fabs(revenue);
    // Zero needs its own test, since it lies below 0.0001 and would otherwise be written with an
    // exponent. Infinity and NaN take the plain branch too, where to_chars writes them as words.
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15) || !std::isfinite(revenue);
    auto r = std::to_chars(buf, buf + sizeof buf, revenue,
                           plain ? std::chars_format::fixed : std::chars_format::scientific);
    // to_chars writes no terminating zero, so the end of the text comes from r.ptr.
    std::string text(buf, r.ptr);
    // to_chars writes a small "e": 0.00001 comes out as "1e-05" and leaves as "1E-05". Plain
    // numbers such as "0.012" have none and pass unchanged.
    if (auto e = text.find('e'); e != std::string::npos) text[e] = 'E';
    return text;
}

void Analytics::AppsFlyerAdRevenueEvent(const sdk::AdInfo& info) {
    sdk::AdRevenue record;
    record.monetizationNetwork = info.networkName;
    record.mediationNetwork = sdk::MediationNetwork::ApplovinMax;
    record.revenue = info.revenue;
    record.currency = "USD";
    // The revenue is sent twice, as a number in the record and as text here.
    record.additionalParameters = {{"ad_type", info.adFormat},
                                   {"ad_unit", info.adUnitIdentifier},
                                   {"placement", info.placement},
                                   {"af_ad_revenue", RevenueText(info.revenue)}};
    sdk::AttributionSdk::Instance().LogAdRevenue(record);
}

void Analytics::AppsFlyerRewardedCallShow() {
    Attribute("af_rewarded_ad_call_show");
}
void Analytics::AppsFlyerRewardedLoaded() {
    Attribute("af_rewarded_ad_loaded");
}
void Analytics::AppsFlyerRewardedLoadFailed() {
    Attribute("af_rewarded_ad_load_failed");
}
void Analytics::AppsFlyerRewardedAvailable() {
    Attribute("af_rewarded_ad_available");
}
void Analytics::AppsFlyerRewardedDisplayed() {
    Attribute("af_rewarded_ad_displayed");
}
void Analytics::AppsFlyerRewardedRewarded() {
    Attribute("af_rewarded_ad_rewarded");
}

const engine::RingBuffer<AnalyticsEvent>& Analytics::Recorded() {
    return sdk::EventLog::Instance().Recorded();
}

std::vector<AnalyticsEvent> Analytics::Take() {
    return sdk::EventLog::Instance().Take();
}

void Analytics::Clear() {
    sdk::EventLog::Instance().Clear();
}

}  // namespace fruitcup
