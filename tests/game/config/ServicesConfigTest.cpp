// The services settings file: the real one loads and is put in use; a missing key, a value of
// the wrong type, an address that is not http(s) or another impossible value is refused at start
// with the file and the field, and the settings in use stay as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/config/DataValidation.h"
#include "game/config/ServicesConfig.h"
#include "game/session/MainScene.h"
#include "tests/common/TestWorld.h"
#include "tests/game/config/TempData.h"

namespace fruitcup::test {
namespace {

// Runs LoadDesignerData over the shipped folder and over scratch copies with one fault in the
// services file, then looks at the report and at ServicesConfig::Current(). Those settings are
// process-wide and are replaced only by a load without problems. The table test therefore loads
// the good data first, keeps the settings as text and compares them after each refusal.
const std::string kData = FRUITCUP_TEST_DATA_DIR;

TEST(ServicesSettings, TheRealFileLoadsAndIsPutInUse) {
    TestWorld world;
    DataReport report = LoadDesignerData(kData);
    ASSERT_TRUE(report.Ok()) << report.Text();
    // A reference to the settings in use, not a copy, so it shows whatever the load above put
    // there.
    const ServicesConfig& c = ServicesConfig::Current();
    // Only the lengths of the key and the unit id are checked, so either can be exchanged for
    // another of the same form without changing this test.
    EXPECT_EQ(c.ads.sdkKey.size(), 86u);
    EXPECT_EQ(c.ads.rewardedVideoAdUnitId.size(), 16u);
    EXPECT_EQ(c.ads.networkName, "HouseAds");
    EXPECT_EQ(c.remoteConfig.url, "") << "no server is shipped";
    // Immediate gives a separate set of settings with the waits taken out and consent not
    // required. The settings in use keep their own values: c.consent.answer still reads "required"
    // afterwards.
    const ServicesConfig bare = c.Immediate();
    EXPECT_EQ(bare.ads.initDelay, 0);
    EXPECT_EQ(bare.ads.rewarded.latency, 0);
    EXPECT_EQ(bare.analytics.dependencyCheckDelay, 0);
    EXPECT_EQ(bare.ads.rewardedSeconds, c.ads.rewardedSeconds) << "a video still runs its time";
    EXPECT_EQ(c.consent.answer, "required") << "a first launch asks for consent";
    EXPECT_EQ(bare.consent.answer, "not-required") << "a bare start shows no consent form";
    EXPECT_EQ(bare.consent.updateDelay, 0);
    EXPECT_EQ(bare.adNetwork.initDelay, 0);
    EXPECT_EQ(bare.adNetwork.defaultUnit.latency, 0);
    EXPECT_FALSE(c.adNetwork.appOpenAdId.empty());
}

TEST(ServicesSettings, BadValuesAreRefusedWithTheFileAndTheField) {
    // One fault: `edit` changes the parsed services file, `field` is the full path the report must
    // give, with list positions as [0], and `says` is a part of the message.
    struct Case {
        const char* what;
        std::function<void(engine::Json&)> edit;
        const char* field;
        const char* says;
    };
    // The limits differ from field to field. A latency may be 0 but not -1, a video's length must
    // be above 0, a fill rate of 1.5 is over its top of 1, and a consent delay of 4000 is over
    // 3600. A key nobody knows is refused just as a missing one is, so a misspelling can't pass as
    // a silent default.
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
        {"consent answer", [](engine::Json& j) { j["consent"]["answer"] = "maybe"; }, "consent.answer",
         "\"required\", \"not-required\" or \"error\""},
        {"consent delay", [](engine::Json& j) { j["consent"]["updateDelay"] = 4000; }, "consent.updateDelay",
         "at most 3600"},
        {"missing consent key", [](engine::Json& j) { j["consent"].erase("formError"); }, "consent.formError",
         "missing"},
        {"missing ad network section", [](engine::Json& j) { j.erase("adNetwork"); }, "adNetwork", "missing"},
        {"app-open unit with a space", [](engine::Json& j) { j["adNetwork"]["appOpenAdId"] = "house 1"; },
         "adNetwork.appOpenAdId", "letters, digits"},
        {"unknown key in a named unit",
         [](engine::Json& j) {
             // A list of pairs that each start with a string becomes a JSON object, and the
             // explicit array() puts that object in a list of one. The unit has each of its
             // required keys, which leaves "lag" as its only fault.
             j["adNetwork"]["units"] = engine::Json::array(
                 {{{"id", "n1"}, {"load", "fail"}, {"latency", 0}, {"showFails", false}, {"lag", 1}}});
         },
         "adNetwork.units[0].lag", "unknown key"},
        {"missing key in a named unit",
         [](engine::Json& j) {
             // The same unit without "lag", but with showFails left out, so now the missing key is
             // what gets reported.
             j["adNetwork"]["units"] =
                 engine::Json::array({{{"id", "n1"}, {"load", "fail"}, {"latency", 0}}});
         },
         "adNetwork.units[0].showFails", "missing"},
        {"a unit scripted twice",
         [](engine::Json& j) {
             // The unit is valid by itself; only its second appearance is wrong, which is why the
             // problem is placed at units[1] and not units[0].
             const engine::Json unit = {{"id", "n1"}, {"load", "fail"}, {"latency", 0}, {"showFails", false}};
             j["adNetwork"]["units"] = engine::Json::array({unit, unit});
         },
         "adNetwork.units[1].id", "scripted twice"},
        {"named unit script", [](engine::Json& j) { j["adNetwork"]["defaultUnit"]["load"] = "often"; },
         "adNetwork.defaultUnit.load", "\"fill\", \"fail\" or \"hold\""},
        {"negative ad network delay", [](engine::Json& j) { j["adNetwork"]["initDelay"] = -0.5; },
         "adNetwork.initDelay", "0 or more"},
        {"native ad without a headline", [](engine::Json& j) { j["adNetwork"]["native"]["headline"] = ""; },
         "adNetwork.native.headline", "not be empty"},
    };
    TestWorld world;
    // This load has to come before the snapshot: it makes `before` the shipped settings, whatever
    // earlier tests left in use.
    ASSERT_TRUE(LoadDesignerData(kData).Ok());
    // Comparing the JSON text covers the settings in one go, without a list of fields to keep up
    // to date here.
    const std::string before = engine::ToJson(ServicesConfig::Current());
    for (const Case& c : cases) {
        // The checks below don't name the case themselves, so the trace does it for each of them.
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that an edit never meets the leftovers of the one before.
        TempData data;
        data.CopyFrom(kData, {"config", "assets", "settings", "Objects", "sprites"});
        engine::Json json = data.ReadJson(SERVICES_FILE);
        // The edit works on the parsed JSON in memory; the load sees it only once it is written
        // back.
        c.edit(json);
        data.WriteJson(SERVICES_FILE, json);
        DataReport report = LoadDesignerData(data.Dir());
        // Leaves the whole test on failure, while the checks further down let the remaining cases
        // run.
        ASSERT_FALSE(report.Ok());
        // The report may hold other problems too, so one match is enough. File, field and wording
        // must agree in the same problem, though; a match spread over two doesn't count.
        bool found = false;
        for (const auto& p : report.Problems())
            found = found || (p.file == SERVICES_FILE && p.field == c.field &&
                              p.message.find(c.says) != std::string::npos);
        EXPECT_TRUE(found) << report.Text();
        // Checked in each round, so settings that slip through are pinned to the case that let
        // them in.
        EXPECT_EQ(engine::ToJson(ServicesConfig::Current()), before) << "nothing is put in use";
    }
}

TEST(ServicesSettings, AMissingFileIsRefused) {
    TestWorld world;
    TempData data;
    // The same folders as in the table test, copied whole first, so that the removed file is the
    // only thing wrong with the services settings.
    data.CopyFrom(kData, {"config", "assets", "settings", "Objects", "sprites"});
    data.Remove(SERVICES_FILE);
    DataReport report = LoadDesignerData(data.Dir());
    EXPECT_FALSE(report.Ok());
    bool named = false;
    // Only the file is asked for, since a file that isn't there has no field to point at.
    for (const auto& p : report.Problems()) named = named || p.file == SERVICES_FILE;
    EXPECT_TRUE(named) << report.Text();
}

}  // namespace
}  // namespace fruitcup::test
