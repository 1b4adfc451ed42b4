// The attribution service's stand-in: named events and the ad revenue record, sent to the event
// log marked as attribution, with the record's parameters in their fixed order and then the
// additional ones in the order given; events count from the first call, started or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "sdk/analytics/EventLog.h"
#include "sdk/attribution/AttributionSdk.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {
namespace {

// "source name k=v k=v", with the value's type shown: "text", 12 (integer) or 1.5d (double).
std::string Shown(const sdk::Event& e) {
    std::string out = std::string(sdk::SourceName(e.source)) + " " + e.name;
    for (const sdk::Parameter& p : e.parameters) {
        out += " " + p.name + "=";
        if (const auto* s = std::get_if<std::string>(&p.value)) out += "\"" + *s + "\"";
        if (const auto* i = std::get_if<std::int64_t>(&p.value)) out += std::to_string(*i);
        if (const auto* d = std::get_if<double>(&p.value)) {
            char text[32];
            std::snprintf(text, sizeof text, "%gd", *d);
            out += text;
        }
    }
    return out;
}

std::vector<std::string> Reported() {
    std::vector<std::string> lines;
    for (const sdk::Event& e : sdk::EventLog::Instance().Take()) lines.push_back(Shown(e));
    return lines;
}

TEST(Attribution, EventsAreRecordedMarkedAsAttributionStartedOrNot) {
    TestWorld w;
    sdk::AttributionSdk& attribution = sdk::AttributionSdk::Instance();
    sdk::EventLog::Instance().Clear();
    EXPECT_FALSE(attribution.Started());
    attribution.LogEvent("first_open");
    attribution.StartSdk("key-123");
    EXPECT_TRUE(attribution.Started());
    EXPECT_EQ(attribution.AppKey(), "key-123");
    attribution.LogEvent("level_5");
    EXPECT_EQ(Reported(), (std::vector<std::string>{"attribution first_open", "attribution level_5"}));
}

TEST(Attribution, TheAdRevenueRecordCarriesItsParametersInOrderThenTheAdditionalOnes) {
    TestWorld w;
    sdk::AttributionSdk& attribution = sdk::AttributionSdk::Instance();
    sdk::EventLog::Instance().Clear();
    struct Case {
        const char* name;
        sdk::AdRevenue revenue;
        const char* want;
    };
    const Case cases[] = {
        {"the defaults",
         {"HouseAds", sdk::MediationNetwork::ApplovinMax, 0.0125, "USD", {}},
         R"(attribution ad_revenue monetization_network="HouseAds" mediation_network="applovin_max" )"
         R"(revenue=0.0125d currency="USD")"},
        {"another mediation, currency and extras in order",
         {"Net",
          sdk::MediationNetwork::HouseMediation,
          2,
          "EUR",
          {{"placement", "revive"}, {"country", "fr"}}},
         R"(attribution ad_revenue monetization_network="Net" mediation_network="house_mediation" )"
         R"(revenue=2d currency="EUR" placement="revive" country="fr")"},
    };
    for (const Case& c : cases) {
        attribution.LogAdRevenue(c.revenue);
        EXPECT_EQ(Reported(), std::vector<std::string>{c.want}) << c.name;
    }
}

}  // namespace
}  // namespace fruitcup::test
