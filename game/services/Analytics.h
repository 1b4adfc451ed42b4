// The front of every event the game reports: builds each event's name and parameters and sends it
// to the analytics service (through FirebaseSDK, whose gate drops analytics events while the
// service is not available) or to the attribution service (always sent).
//
// What the services were sent can be read back from the services' memory sink (Recorded), oldest
// first, for tests and the headless driver.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/RingBuffer.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/analytics/Event.h"

namespace fruitcup {

/// One named parameter of an event: text, a 64-bit integer or a double.
using AnalyticsParameter = sdk::Parameter;
/// An event as the services received it: where it went, its name and its parameters in order.
using AnalyticsEvent = sdk::Event;

class Analytics {
  public:
    // ---- analytics events ----

    /// "level_start" with "level", "world_id" (= `mode`) and "time_stamp" (the game clock).
    static void LevelStart(int level, int mode);
    /// "level_end" with "level", "status" ("win" when `status`, else "lose"), "world_id"
    /// (= `mode`), "time_play" (= `duration`, seconds) and "time_stamp".
    static void LevelEnd(int level, bool status, int mode, double duration);
    /// "resource_source" for a gain (`modifier` above 0), else "resource_sink", with "world_id"
    /// (= `mode`), "level", "name", "amount" (the absolute change), "balance" (the stock after it)
    /// and "item" (= `source`).
    static void ResourceChange(int modifier, int mode, int level, std::string_view name, double amount,
                               double balance, std::string_view source);
    /// "attribution_click" with "world_id" (= `mode`), "level" and "attribution_name" (= `name`).
    static void AttributionClick(int mode, int level, std::string_view name);
    /// For every ad revenue paid: "ad_impression" with "ad_platform" ("AppLovin"), "ad_source",
    /// "ad_unit_name", "ad_format", "value" and "currency" ("USD"), then AppsFlyerAdRevenueEvent.
    static void OnAdRevenuePaid(const sdk::AdInfo& info);

    // ---- attribution events ----

    /// The attribution service's ad revenue record: the network, the mediation service, the
    /// revenue in "USD" and "ad_type", "ad_unit", "placement", "af_ad_revenue" (the revenue as
    /// text), in that order.
    static void AppsFlyerAdRevenueEvent(const sdk::AdInfo& info);
    /// "af_rewarded_ad_call_show": a screen asked for a video and one was ready.
    static void AppsFlyerRewardedCallShow();
    /// "af_rewarded_ad_loaded".
    static void AppsFlyerRewardedLoaded();
    /// "af_rewarded_ad_load_failed".
    static void AppsFlyerRewardedLoadFailed();
    /// "af_rewarded_ad_available".
    static void AppsFlyerRewardedAvailable();
    /// "af_rewarded_ad_displayed".
    static void AppsFlyerRewardedDisplayed();
    /// "af_rewarded_ad_rewarded".
    static void AppsFlyerRewardedRewarded();

    /// A revenue as the attribution record writes it: the shortest text that reads back as the
    /// same number, plain from 0.0001 to below 1E+15, else with an exponent ("0.012", "1E-05").
    [[nodiscard]] static std::string RevenueText(double revenue);

    // ---- what the services received ----

    /// Every event the services received since the last Take or Clear, oldest first (the most
    /// recent ones the memory sink keeps).
    [[nodiscard]] static const engine::RingBuffer<AnalyticsEvent>& Recorded();
    /// Returns them and forgets them.
    static std::vector<AnalyticsEvent> Take();
    /// Forgets them.
    static void Clear();
};

}  // namespace fruitcup
