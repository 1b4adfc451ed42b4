// The driver's service commands: the events the services received, a rewarded video watched to
// its reward by running frames and closed by `click AdScreen buttonClose`, ad unit scripts, the
// analytics dependency check, the remote configuration's server, the state fields, the bare
// start, the event file beside the store, and errors that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/data/Template.h"
#include "game/ui/GameUI.h"
#include "sdk/analytics/EventFile.h"
#include "tests/common/DriverSession.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/TempDir.h"
#include "tests/game/ui/UiTestScreens.h"

namespace fruitcup::test {
namespace {

using engine::Json;

// Most tests here send text commands to a driver, run frames with `step` or `run`, and check the
// JSON that comes back, so one step affects the next only through that driver. The fixture gives
// each test a fresh session; tests that need other options or want to see the raw start build
// their own Driver. Services come up as frames run, which is why many tests begin with `step 5`.
// `events` and the rewards in `state` hand out each entry once, so reading them also clears them,
// and adding or moving such a read changes what later checks see.
struct ServiceDriver : ::testing::Test, DriverSession {
    // `true` asks for the bare start; the tests that build their own Driver pass the same flag to
    // DriverTestOptions.
    ServiceDriver() : DriverSession(true) {}
    using DriverSession::Run;  // not ::testing::Test's
    // A fatal failure in SetUp makes gtest skip the test body, so no command goes to a driver that
    // did not come up.
    void SetUp() override { ASSERT_TRUE(d.Ok()) << d.Error(); }

    // Reads through `events` and so empties the list: a second call returns just the names
    // reported since the first.
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        const Json answer = Ok("events");  // kept alive while its list is read
        for (const Json& e : answer["events"]) names.push_back(e["name"].get<std::string>());
        return names;
    }
};

TEST_F(ServiceDriver, ABareStartHasTheServicesUpWithinAFewFramesAndLoadsNoLevel) {
    Ok("step 5");
    Json s = Ok("state");
    EXPECT_EQ(s["ads"]["initialized"], true);
    EXPECT_EQ(s["ads"]["rewarded"]["ready"], true);
    EXPECT_EQ(s["ads"]["banner"]["shown"], true);
    EXPECT_EQ(s["analytics"]["available"], true);
    EXPECT_EQ(s["board"]["fruits"].size(), 0u) << "nothing loads a level by itself";
    EXPECT_EQ(s["screens"], Json::array());
    // The whole object is compared, so a field added, removed or given another default fails here.
    // The fetch below fails, so these values hold without any server's answer.
    EXPECT_EQ(s["remoteConfig"],
              Json::parse(R"({"inter_ad_capping_time":30,"inter_ad_capping_time_d0":30,"level_show_rate":5,)"
                          R"("noti_capping_time":12,"offline_play_on_off":true,"AOA_capping_time":30,)"
                          R"("AOA_level_start":2,"AOA_MAX_on_off":true})"));
    EXPECT_EQ(s["remoteFetch"]["status"], "failure");
    EXPECT_EQ(s["remoteFetch"]["reason"], "error") << "no server in the shipped settings";
}

TEST(ServiceDriverStart, TheNormalStartTakesTheServicesTimes) {
    Driver d{DriverTestOptions(false)};
    ASSERT_TRUE(d.Ok());
    // Ten frames are too few here, though five are enough after a bare start; the three seconds of
    // `run 3` bring the ads up.
    d.Execute("step 10");
    Json s = Json::parse(d.Execute("state"));
    EXPECT_EQ(s["ads"]["initialized"], false);
    d.Execute("run 3");
    s = Json::parse(d.Execute("state"));
    EXPECT_EQ(s["ads"]["initialized"], true);
    EXPECT_EQ(s["ads"]["banner"]["ready"], true);
}

TEST_F(ServiceDriver, ARewardedVideoIsWatchedToItsRewardByRunningFrames) {
    Ok("step 5");
    // Drops what the start reported, including the first ad's load, so that the list compared at
    // the end holds this video's events alone.
    Ok("events");
    EXPECT_EQ(Ok("rewarded revive")["shown"], true);
    // The request is answered at once, but the ad's screen is looked for only after a frame has
    // run.
    Ok("step 1");
    Json s = Ok("state");
    EXPECT_EQ(s["screens"], Json::array({"AdScreen"}));
    EXPECT_EQ(s["ads"]["anotherAdDisplay"], true);
    EXPECT_EQ(s["ads"]["screen"]["format"], "REWARDED");
    // Five seconds are enough to earn the reward; the two seconds in
    // ClosingTheVideoEarlyGivesNoReward are not.
    Ok("run 5");
    Json click = Ok("click AdScreen buttonClose");
    EXPECT_EQ(click["clicked"], true);
    EXPECT_EQ(click["hit"], "ButtonClose");
    Ok("step 2");
    s = Ok("state");
    EXPECT_EQ(s["screens"], Json::array());
    // This checks the answer already held in `s`. Asking for the state again, as the next line
    // does, finds the rewards taken.
    EXPECT_EQ(s["ads"]["rewards"], Json::array({"revive"}));
    EXPECT_EQ(Ok("state")["ads"]["rewards"], Json::array()) << "reported once";
    // The order counts. The load at the end is that of a following ad, since the shown one was
    // loaded before the list was emptied.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"af_rewarded_ad_call_show", "af_rewarded_ad_displayed",
                                                      "ad_impression", "ad_revenue",
                                                      "af_rewarded_ad_rewarded", "af_rewarded_ad_loaded"}));
}

TEST_F(ServiceDriver, ClosingTheVideoEarlyGivesNoReward) {
    Ok("step 5");
    Ok("rewarded getMagnet");
    Ok("run 2");
    EXPECT_EQ(Ok("click AdScreen buttonClose")["clicked"], true);
    Ok("step 2");
    EXPECT_EQ(Ok("state")["ads"]["rewards"], Json::array());
    for (const std::string& name : EventNames()) EXPECT_NE(name, "af_rewarded_ad_rewarded");
}

TEST_F(ServiceDriver, TheAdScreenTakesTouchesMeantForWhatIsUnderIt) {
    Ok("step 5");
    Ok("load");
    Ok("rewarded revive");
    Ok("step 1");
    // The answer is left unchecked on purpose: what matters is that the orders' totals stay at 0
    // after the frames below.
    Run("tap-fruit 0");  // a press on a fruit under the ad
    Ok("step 30");
    Json s = Ok("state");
    for (const Json& order : s["board"]["orders"]) EXPECT_EQ(order["total"], 0) << "no fruit flew";
}

TEST_F(ServiceDriver, TheAdIsOverEveryScreenAndTheBackKeyLeavesTheScreensUnderIt) {
    Ok("step 5");
    // The UI tests' screens: a popup, and an overlay on the highest layer (like the no-internet cover).
    {
        // Both screens' templates lie in the UI tests' folder, so `uiTests` lives just for this
        // block and the commands after it run without it.
        fruitcup::test::ResourceRoot uiTests(std::string(FRUITCUP_TESTS_DIR) + "/../game/ui/data");
        GameUI::Get<UITestPopupA>()->Show();
        GameUI::Get<UITestOverlay>()->Show();
    }
    Ok("rewarded revive");
    Ok("step 1");
    EXPECT_EQ(Ok("state")["screens"], (Json{"UITestPopupA", "UITestOverlay", "AdScreen"}));
    Ok("back");
    // The back key acts in the next frame, so without this step the check below would pass
    // whatever the key did.
    Ok("step 1");
    EXPECT_EQ(Ok("state")["screens"], (Json{"UITestPopupA", "UITestOverlay", "AdScreen"}))
        << "the back key is the ad's while it is up";
    Json click = Ok("click AdScreen buttonClose");
    EXPECT_EQ(click["clicked"], true);
    EXPECT_EQ(click["hit"], "ButtonClose") << "drawn and hit over the highest layer";
    Ok("back");
    Ok("step 1");
    EXPECT_EQ(Ok("state")["screens"], Json{"UITestPopupA"}) << "with the ad gone the back key closes the top";
}

TEST_F(ServiceDriver, EventsComeOldestFirstWithTheirParametersAndOnlyOnce) {
    Ok("step 5");
    Ok("events");
    Ok("coins 5 win");
    Ok("coins -2 revive");
    Json e = Ok("events");
    EXPECT_EQ(e["dropped"], 0);
    ASSERT_EQ(e["events"].size(), 2u);
    // Parameters are a list of pairs, so their order is compared too. Five coins on an empty
    // balance give amount 5 and balance 5.
    EXPECT_EQ(
        e["events"][0],
        Json::parse(R"({"sdk":"analytics","name":"resource_source","params":[["world_id",0],["level",1],)"
                    R"(["name","coin"],["amount",5.0],["balance",5.0],["item","win"]]})"));
    // The sign picks the event: +5 was reported as a source, -2 is reported as a sink.
    EXPECT_EQ(e["events"][1]["name"], "resource_sink");
    EXPECT_EQ(Ok("events")["events"], Json::array());
}

TEST(ServiceDriverStart, AnUnavailableAnalyticsServiceDropsItsEventsButNotTheAttributionOnes) {
    Driver d{DriverTestOptions(true)};
    auto ok = [&](const std::string& line) {
        Json j = Json::parse(d.Execute(line));
        EXPECT_EQ(j["ok"], true) << line << ": " << j.dump();
        return j;
    };
    // Sent before the first frame, so the services find the check's result already set when they
    // start.
    ok("analytics-check unavailable");
    ok("step 5");
    EXPECT_EQ(ok("state")["analytics"]["available"], false);
    ok("events");
    ok("coins 5 win");
    ok("rewarded revive");
    std::vector<std::string> names;
    Json answer = ok("events");
    for (const Json& e : answer["events"]) names.push_back(e["name"]);
    // `coins 5 win` left nothing, while the ad call, an attribution event, came through.
    EXPECT_EQ(names, (std::vector<std::string>{"af_rewarded_ad_call_show"}));
    ok("step 2");
    names.clear();
    answer = ok("events");
    for (const Json& e : answer["events"])
        names.push_back(e["sdk"].get<std::string>() + " " + e["name"].get<std::string>());
    // With analytics available, `ad_impression` stands between these two, as in the list of
    // ARewardedVideoIsWatchedToItsRewardByRunningFrames.
    EXPECT_EQ(names,
              (std::vector<std::string>{"attribution af_rewarded_ad_displayed", "attribution ad_revenue"}))
        << "the impression is an analytics event: dropped";
}

TEST(ServiceDriverStart, AdUnitsCanBeScriptedBeforeTheStart) {
    Driver d{DriverTestOptions(true)};
    Json j = Json::parse(d.Execute("ad-script rewarded fail 0.5"));
    // The fill rate was not given and reads 1.0.
    EXPECT_EQ(j["script"],
              Json::parse(R"({"load":"fail","latency":0.5,"fillRate":1.0,"displayFails":false})"));
    j = Json::parse(d.Execute("ad-script banner hold"));
    EXPECT_EQ(j["script"]["load"], "hold");
    // Worked through: the first load fails at 0.5 s, the retry starts 2 s later at 2.5 s and fails
    // at 3.0 s, which makes two attempts. The third failure has not come by 7 s.
    d.Execute("run 7");
    Json s = Json::parse(d.Execute("state"));
    EXPECT_EQ(s["ads"]["rewarded"]["ready"], false);
    EXPECT_EQ(s["ads"]["rewarded"]["retryAttempt"], 2) << "failed at 0.5 s and after 2 + 0.5 s";
    EXPECT_EQ(s["ads"]["banner"]["ready"], false);
    EXPECT_EQ(s["ads"]["banner"]["retryAttempt"], 0) << "a load that never answers is not retried";
    EXPECT_EQ(s["ads"]["banner"]["shown"], true);
    EXPECT_EQ(Json::parse(d.Execute("rewarded revive"))["shown"], false);
    d.Execute("ad-script rewarded fill 0");
    // The new script does not make the ad ready by itself; these seconds let the waiting retry
    // start and fill.
    d.Execute("run 5");
    EXPECT_EQ(Json::parse(d.Execute("state"))["ads"]["rewarded"]["ready"], true);
    d.Execute("ad-display rewarded fail");
    // The request is accepted because an ad is loaded; the failure to display comes only as frames
    // run.
    EXPECT_EQ(Json::parse(d.Execute("rewarded revive"))["shown"], true);
    d.Execute("step 2");
    s = Json::parse(d.Execute("state"));
    EXPECT_EQ(s["screens"], Json::array()) << "the display failed";
    EXPECT_EQ(s["ads"]["anotherAdDisplay"], true);
}

TEST_F(ServiceDriver, BadArgumentsAreRefusedAndChangeNothing) {
    const char* lines[] = {
        "events now",
        "ad-script",
        "ad-script interstitial fill",
        "ad-script rewarded sometimes",
        "ad-script rewarded fill -1",
        "ad-script rewarded fill 1 2",
        "ad-script rewarded fill 1 0.5 extra",
        "ad-display banner fail",
        "ad-display rewarded maybe",
        "analytics-check",
        "analytics-check perhaps",
        "analytics-check available -3",
        "remote-url ftp://127.0.0.1/x",
        "remote-url http://config.fruitcup.example/values",
        "rewarded",
        "click AdScreen buttonClose",
    };
    // Comparing the full text of the state before and after catches a change in any field it
    // reports, not just in those a command names.
    const std::string before = Ok("state").dump();
    for (const char* line : lines) {
        Json j = Run(line);
        EXPECT_EQ(j["ok"], false) << line;
        // Exactly `ok` and `error`: a refusal carries no partial result.
        EXPECT_EQ(j.size(), 2u) << line;
        EXPECT_FALSE(j["error"].get<std::string>().empty()) << line;
    }
    EXPECT_EQ(Ok("state").dump(), before);
    // From here an ad is up, so the errors are about a wrong field or another screen rather than a
    // missing ad.
    Ok("step 5");
    Ok("rewarded revive");
    Ok("step 1");
    Json j = Run("click AdScreen buttonNope");
    EXPECT_EQ(j["error"], "AdScreen has no button field buttonNope (its button fields: buttonClose)");
    j = Run("click UIHome buttonPlay");
    EXPECT_EQ(j["ok"], false);
    EXPECT_NE(j["error"].get<std::string>().find("no shown screen UIHome"), std::string::npos)
        << "other screens are the UI commands' own";
}

TEST_F(ServiceDriver, TheRemoteServerCanBeSetBeforeTheStart) {
    EXPECT_EQ(Ok("remote-url http://127.0.0.1:9/values")["url"], "http://127.0.0.1:9/values");
    EXPECT_EQ(Ok("state")["remoteFetch"]["url"], "http://127.0.0.1:9/values");
    // Without an argument the command clears the address instead of reporting it.
    EXPECT_EQ(Ok("remote-url")["url"], "");
}

TEST(ServiceDriverFile, EventsGoToAFileBesideTheStoreAndAreSyncedAtTheBackground) {
    TempDir dir;
    DriverOptions o = DriverTestOptions(true);
    // Must be set before the driver is made: the event file's place follows from the store's
    // folder.
    o.prefsPath = dir.File("prefs.sqlite");
    Driver d{o};
    ASSERT_TRUE(d.Ok()) << d.Error();
    Json s = Json::parse(d.Execute("state"));
    EXPECT_EQ(s["analytics"]["eventFile"], dir.File("events.jsonl"));
    d.Execute("step 5");
    d.Execute("coins 7 win");
    // The driver is still alive when the file is read below, so the events must reach it through
    // the pause and not through a shutdown.
    d.Execute("pause");
    sdk::EventFileContents c = sdk::ReadEventFile(dir.File("events.jsonl"));
    ASSERT_TRUE(c.opened);
    EXPECT_EQ(c.skipped, 0u);
    ASSERT_FALSE(c.events.empty());
    EXPECT_EQ(c.events.back().name, "resource_source");
    // The sizes agree only because this is the first `events` of the test; an earlier one would
    // have emptied the memory list but not the file.
    std::size_t inMemory = Json::parse(d.Execute("events"))["events"].size();
    EXPECT_EQ(inMemory, c.events.size()) << "the file holds what the memory sink held";
}

}  // namespace
}  // namespace fruitcup::test
