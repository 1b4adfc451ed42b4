// The services settings file: the real one loads and is put in use; a missing key, a value of
// the wrong type, an address that is not http(s) or another impossible value is refused at start
// with the file and the field, and the settings in use stay as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/config/DataValidation.h"
#include "game/config/ServicesConfig.h"
#include "game/session/Boot.h"
#include "tests/common/TestWorld.h"
#include "tests/game/config/TempData.h"

namespace fruitcup::test {
namespace {

const std::string kData = FRUITCUP_TEST_DATA_DIR;

TEST(ServicesSettings, TheRealFileLoadsAndIsPutInUse) {
    TestWorld world;
    DataReport report = LoadDesignerData(kData);
    ASSERT_TRUE(report.Ok()) << report.Text();
    const ServicesConfig& c = ServicesConfig::Current();
    EXPECT_EQ(c.ads.sdkKey.size(), 86u);
    EXPECT_EQ(c.ads.rewardedVideoAdUnitId.size(), 16u);
    EXPECT_EQ(c.ads.networkName, "HouseAds");
    EXPECT_EQ(c.remoteConfig.url, "") << "no server is shipped";
    const ServicesConfig bare = c.Immediate();
    EXPECT_EQ(bare.ads.initDelay, 0);
    EXPECT_EQ(bare.ads.rewarded.latency, 0);
    EXPECT_EQ(bare.analytics.dependencyCheckDelay, 0);
    EXPECT_EQ(bare.ads.rewardedSeconds, c.ads.rewardedSeconds) << "a video still runs its time";
}

TEST(ServicesSettings, BadValuesAreRefusedWithTheFileAndTheField) {
    struct Case {
        const char* what;
        std::function<void(engine::Json&)> edit;
        const char* field;
        const char* says;
    };
    const Case cases[] = {
        {"missing key", [](engine::Json& j) { j["ads"].erase("appOpenAdUnitId"); }, "ads.appOpenAdUnitId",
         "missing"},
        {"missing section", [](engine::Json& j) { j.erase("social"); }, "social", "missing"},
        {"missing key inside a unit", [](engine::Json& j) { j["ads"]["banner"].erase("latency"); },
         "ads.banner.latency", "missing"},
        {"wrong type", [](engine::Json& j) { j["ads"]["initDelay"] = "soon"; }, "ads.initDelay",
         "wrong type"},
        {"wrong type of a flag", [](engine::Json& j) { j["ads"]["rewarded"]["displayFails"] = 1; },
         "ads.rewarded.displayFails", "wrong type"},
        {"not a web address", [](engine::Json& j) { j["remoteConfig"]["url"] = "ftp://config.example/v"; },
         "remoteConfig.url", "not http or https"},
        {"plain http elsewhere",
         [](engine::Json& j) { j["remoteConfig"]["url"] = "http://config.example/v"; }, "remoteConfig.url",
         "use https"},
        {"no address at all", [](engine::Json& j) { j["remoteConfig"]["url"] = "config"; },
         "remoteConfig.url", "not a web address"},
        {"unknown script", [](engine::Json& j) { j["ads"]["appOpen"]["load"] = "sometimes"; },
         "ads.appOpen.load", "\"fill\", \"fail\" or \"hold\""},
        {"fill rate", [](engine::Json& j) { j["ads"]["rewarded"]["fillRate"] = 1.5; },
         "ads.rewarded.fillRate", "from 0 to 1"},
        {"negative latency", [](engine::Json& j) { j["ads"]["banner"]["latency"] = -1; },
         "ads.banner.latency", "0 or more"},
        {"short key", [](engine::Json& j) { j["ads"]["sdkKey"] = "abc"; }, "ads.sdkKey", "86"},
        {"unit id", [](engine::Json& j) { j["ads"]["bannerAdUnitId"] = "xyz0000000000000"; },
         "ads.bannerAdUnitId", "16 hexadecimal"},
        {"dependency answer", [](engine::Json& j) { j["analytics"]["dependencyCheck"] = "maybe"; },
         "analytics.dependencyCheck", "available"},
        {"a video of no length", [](engine::Json& j) { j["ads"]["rewardedSeconds"] = 0; },
         "ads.rewardedSeconds", "above 0"},
        {"misspelt key", [](engine::Json& j) { j["ads"]["netwrokName"] = "x"; }, "ads.netwrokName",
         "unknown key"},
    };
    TestWorld world;
    ASSERT_TRUE(LoadDesignerData(kData).Ok());
    const std::string before = engine::ToJson(ServicesConfig::Current());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempData data;
        data.CopyFrom(kData, {"config", "assets", "settings", "Objects", "sprites"});
        engine::Json json = data.ReadJson(SERVICES_FILE);
        c.edit(json);
        data.WriteJson(SERVICES_FILE, json);
        DataReport report = LoadDesignerData(data.Dir());
        ASSERT_FALSE(report.Ok());
        bool found = false;
        for (const auto& p : report.Problems())
            found = found || (p.file == SERVICES_FILE && p.field == c.field &&
                              p.message.find(c.says) != std::string::npos);
        EXPECT_TRUE(found) << report.Text();
        EXPECT_EQ(engine::ToJson(ServicesConfig::Current()), before) << "nothing is put in use";
    }
}

TEST(ServicesSettings, AMissingFileIsRefused) {
    TestWorld world;
    TempData data;
    data.CopyFrom(kData, {"config", "assets", "settings", "Objects", "sprites"});
    data.Remove(SERVICES_FILE);
    DataReport report = LoadDesignerData(data.Dir());
    EXPECT_FALSE(report.Ok());
    bool named = false;
    for (const auto& p : report.Problems()) named = named || p.file == SERVICES_FILE;
    EXPECT_TRUE(named) << report.Text();
}

}  // namespace
}  // namespace fruitcup::test
