// The session's start through the loading screen, in the in-process driver: a first launch goes
// straight into its level with "Music" and the hard-level check at the end of the transition; a
// returning player sees the app-open ad of the source the remote switch names first, the game
// starting only after its close (or its failure to show) and never again at a later one; with the
// ad network's source the mediation's banner steps aside while such an ad is up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/driver/Driver.h"
#include "engine/data/Record.h"
#include "game/services/AdmobManager.h"
#include "game/services/MaxMediation.h"
#include "game/session/GameManager.h"
#include "tests/common/DriverSession.h"
#include "tests/common/TempDir.h"

namespace fruitcup::test {
namespace {

using engine::Json;

DriverOptions Options(const std::string& prefs = {}) {
    DriverOptions o = DriverTestOptions(false);
    o.prefsPath = prefs;
    o.consent = "not-required";  // the consent form has tests of its own
    return o;
}

// One launch of the game, with the start's seams counted.
struct Launch {
    Driver d;
    int home = 0, hardCheck = 0, daily = 0;

    explicit Launch(const DriverOptions& options) : d(options) {
        EXPECT_TRUE(d.Ok()) << d.Error();
        LevelFlowSeams& seams = GameManager::Instance().levelSeams;
        seams.showHome = [this] { ++home; };
        seams.checkHardAlertDisplay = [this] { ++hardCheck; };
        seams.updateDailyFeatures = [this] { ++daily; };
    }
    Json Ok(const std::string& line) {
        Json j = Json::parse(d.Execute(line));
        EXPECT_EQ(j["ok"], true) << line << ": " << j.dump();
        return j;
    }
    Json State() { return Ok("state"); }
};

// A player who played before: a first launch that reached level 4 and quit, on `store`, with the
// remote switch of the app-open ads stored as `aoaFromMediation`.
void PlayedBefore(const std::string& store, bool aoaFromMediation) {
    Launch first(Options(store));
    first.Ok(R"(patch {"level":4})");
    first.Ok(std::string("prefs-set RemoteConfigData {\"AOA_MAX_on_off\":") +
             (aoaFromMediation ? "true" : "false") + ",\"AOA_level_start\":2,\"AOA_capping_time\":30}");
    first.Ok("quit");
}

}  // namespace

TEST(StartUp, AFirstLaunchGoesStraightIntoItsLevelWithMusicAndTheHardLevelCheckAtTheEnd) {
    Launch game(Options());
    Json s = game.State();
    EXPECT_EQ(s["startUp"]["started"], false);
    game.Ok("step 1");
    s = game.State();
    EXPECT_EQ(s["screens"], Json{"UILoading"}) << "the first frame shows the loading screen";
    EXPECT_EQ(game.Ok("start-wait started")["reached"], true);
    s = game.State();
    EXPECT_EQ(s["startUp"]["loading"], 1.0) << "the bar is full when the game starts";
    EXPECT_EQ(s["screens"], (Json{"UILoading", "UITransition"}))
        << "the loading screen stays under the cover";
    EXPECT_TRUE(s["board"]["fruits"].empty());
    EXPECT_FALSE(GameManager::Instance().Replayable);

    EXPECT_EQ(game.Ok("start-wait shown")["reached"], true);
    s = game.State();
    EXPECT_FALSE(s["board"]["fruits"].empty()) << "level 1 is dealt under the cover";
    EXPECT_EQ(s["screens"], (Json{"UITransition", "UIGamePlay"})) << "the loading screen is gone";
    EXPECT_TRUE(s["startUp"]["loading"].is_null());
    EXPECT_EQ(s["music"]["clip"], "Music");
    EXPECT_TRUE(GameManager::Instance().Replayable);
    EXPECT_EQ(game.hardCheck, 0) << "the checks come at the transition's end";
    EXPECT_EQ(game.home, 0);

    EXPECT_EQ(game.Ok("start-wait ended")["reached"], true);
    s = game.State();
    EXPECT_EQ(s["screens"], Json{"UIGamePlay"});
    EXPECT_EQ(game.hardCheck, 1);
    EXPECT_EQ(game.daily, 0) << "no daily features for a first session";
    EXPECT_EQ(game.home, 0);
    EXPECT_EQ(s["ads"]["screen"], Json()) << "no app-open ad in a first session";
    EXPECT_EQ(s["gameData"]["statistics"]["userState"], 0);
}

TEST(StartUp, AReturningPlayerSeesTheMediationsAppOpenAdFirstAndTheGameStartsOnlyOnceAfterItsClose) {
    TempDir dir;
    PlayedBefore(dir.File("prefs.sqlite"), true);
    Launch game(Options(dir.File("prefs.sqlite")));
    game.Ok("run 4");  // the loading bar is full; the ad is up
    Json s = game.State();
    EXPECT_EQ(s["gameData"]["statistics"]["userState"], 1);
    ASSERT_EQ(s["screens"], (Json{"UILoading", "AdScreen"}));
    EXPECT_EQ(s["ads"]["screen"]["format"], "APPOPEN");
    EXPECT_EQ(s["startUp"]["started"], false) << "the game waits for the ad";
    game.Ok("run 10");
    EXPECT_EQ(game.State()["startUp"]["started"], false) << "for as long as it is up";
    EXPECT_EQ(game.Ok("click AdScreen buttonClose")["clicked"], true);
    EXPECT_EQ(game.Ok("start-wait ended")["reached"], true);
    s = game.State();
    EXPECT_EQ(game.home, 1) << "a returning player's home screen";
    EXPECT_EQ(game.daily, 1) << "the daily features at the transition's end";
    EXPECT_EQ(game.hardCheck, 0);
    EXPECT_TRUE(s["board"]["fruits"].empty()) << "no level for a returning player";
    EXPECT_EQ(s["music"]["clip"], "Music");
    EXPECT_EQ(MaxMediation::Instance().onAppOpenAdClosed.size(), 0u) << "the close handler removed itself";
    EXPECT_EQ(MaxMediation::Instance().onAppOpenAdDisplayFailed.size(), 0u);

    // A later app-open ad, on a return from the background, does not start the game again.
    game.Ok("run 31");
    game.Ok("pause");
    game.Ok("resume");
    game.Ok("step 1");
    ASSERT_EQ(game.State()["ads"]["screen"]["format"], "APPOPEN");
    game.Ok("click AdScreen buttonClose");
    game.Ok("run 5");
    EXPECT_EQ(game.home, 1);
    EXPECT_EQ(game.daily, 1);
}

TEST(StartUp, AnAppOpenAdThatCannotBeShownAtStartUpStillLetsTheGameStart) {
    TempDir dir;
    PlayedBefore(dir.File("prefs.sqlite"), true);
    Launch game(Options(dir.File("prefs.sqlite")));
    game.Ok("ad-display appopen fail");
    EXPECT_EQ(game.Ok("start-wait ended")["reached"], true);
    EXPECT_EQ(game.home, 1);
    EXPECT_EQ(game.daily, 1);
    EXPECT_EQ(MaxMediation::Instance().onAppOpenAdClosed.size(), 0u);
    EXPECT_EQ(MaxMediation::Instance().onAppOpenAdDisplayFailed.size(), 0u);
}

TEST(StartUp, WithTheAdNetworksSourceTheBannerStepsAsideWhileItsAppOpenAdIsUp) {
    TempDir dir;
    PlayedBefore(dir.File("prefs.sqlite"), false);
    Launch game(Options(dir.File("prefs.sqlite")));
    game.Ok("run 4");
    ASSERT_EQ(game.State()["remoteConfig"]["AOA_MAX_on_off"], false);
    AdmobManager& admob = AdmobManager::Instance();
    if (!game.State()["startUp"]["started"].get<bool>()) {
        // The ad network held an app-open ad: it is up, and the game waits for its close.
        EXPECT_EQ(MaxMediation::Instance().onAppOpenAdClosed.size(), 0u) << "not the mediation's";
        EXPECT_EQ(game.Ok("click AdScreen buttonClose")["clicked"], true);
        game.Ok("run 1");  // the close notice comes 0.5 s after the close
    }
    EXPECT_EQ(game.Ok("start-wait ended")["reached"], true);
    EXPECT_EQ(game.home, 1);
    ASSERT_TRUE(game.State()["ads"]["banner"]["shown"].get<bool>());
    // For the rest of the session: an app-open ad of the ad network opening hides the banner, its
    // close shows it again; the start's own handler is gone (one for the banner is left).
    admob.onAppOpenAdOpen.Invoke();
    EXPECT_FALSE(game.State()["ads"]["banner"]["shown"].get<bool>());
    admob.onAppOpenAdClose.Invoke();
    EXPECT_TRUE(game.State()["ads"]["banner"]["shown"].get<bool>());
    EXPECT_EQ(admob.onAppOpenAdClose.size(), 1u);
    EXPECT_EQ(admob.onAppOpenAdShowFailed.size(), 1u) << "the banner's; the start's own is gone";
    game.Ok("run 3");
    EXPECT_EQ(game.home, 1) << "the close of a later ad starts nothing";
}

// An app-open ad of the ad network that fails to show sends no close notice: the banner, hidden
// as the ad was asked for, comes back on the failure, at the start and at a later return alike.
TEST(StartUp, TheBannerComesBackWhenAnAppOpenAdOfTheAdNetworkCannotBeShown) {
    TempDir dir;
    PlayedBefore(dir.File("prefs.sqlite"), false);
    Launch game(Options(dir.File("prefs.sqlite")));
    game.Ok("adnet-display default fail");
    EXPECT_EQ(game.Ok("start-wait ended")["reached"], true);
    EXPECT_EQ(game.home, 1);
    game.Ok("run 1");
    Json s = game.State();
    ASSERT_TRUE(s["ads"]["banner"]["shown"].get<bool>()) << "after the start: " << s["admob"].dump();

    // A return from the background once the spacing has passed: the ad network holds an ad, the
    // banner steps aside for it, the ad cannot be shown, and the banner is back.
    game.Ok("run 31");
    s = game.State();
    ASSERT_TRUE(s["admob"]["appOpen"]["loaded"].get<bool>()) << s["admob"].dump();
    const int loads = s["admob"]["appOpen"]["loads"].get<int>();
    int hidden = 0;
    const engine::ScopedSubscription watch =
        AdmobManager::Instance().onAppOpenAdOpen.Subscribe([&] { ++hidden; });
    game.Ok("pause");
    game.Ok("resume");
    game.Ok("run 1");
    s = game.State();
    EXPECT_EQ(hidden, 1) << "the ad was asked for";
    EXPECT_GT(s["admob"]["appOpen"]["loads"].get<int>(), loads) << "the failure loads the next one";
    EXPECT_TRUE(s["ads"]["banner"]["shown"].get<bool>()) << "the banner is not left hidden";
    EXPECT_EQ(s["ads"]["screen"], Json()) << "no ad screen is up";
    EXPECT_EQ(game.home, 1) << "the failure starts nothing";
}

TEST(StartUp, TheAdNetworksAppOpenAdComesFirstWhenItHoldsOne) {
    TempDir dir;
    PlayedBefore(dir.File("prefs.sqlite"), false);
    Launch game(Options(dir.File("prefs.sqlite")));
    game.Ok("run 4");
    // INTEGRATOR: the ad network's stand-in (consent branch) holds an app-open ad at start-up;
    // until it is merged AdmobManager never can show one and this case cannot be reached.
    if (game.State()["startUp"]["started"].get<bool>())
        GTEST_SKIP() << "AdmobManager held no app-open ad at the end of the loading";
    EXPECT_EQ(game.home, 0);
    Json s = game.State();
    EXPECT_EQ(s["screens"].back(), "AdScreen");
    EXPECT_EQ(game.Ok("click AdScreen buttonClose")["clicked"], true);
    game.Ok("step 10");
    EXPECT_EQ(game.State()["startUp"]["started"], false) << "the close notice comes 0.5 s later";
    EXPECT_EQ(game.Ok("start-wait ended")["reached"], true);
    EXPECT_EQ(game.home, 1);
    EXPECT_EQ(AdmobManager::Instance().onAppOpenAdClose.size(), 1u) << "only the banner's handler is left";
}

TEST(StartUp, ALoadDuringTheStartTakesThePlaceOfItsScreens) {
    struct Case {
        const char* what;
        const char* before;  // what runs before the load
    };
    for (const Case c : {Case{"before the first frame", "state"}, Case{"during the loading", "step 10"},
                         Case{"during the transition", "start-wait started"}}) {
        SCOPED_TRACE(c.what);
        Launch game(Options());
        game.Ok(c.before);
        game.Ok("load");
        Json s = game.State();
        EXPECT_EQ(s["screens"], Json{"UIGamePlay"});
        EXPECT_EQ(s["startUp"]["started"], true);
        EXPECT_TRUE(GameManager::Instance().Replayable);
        auto kinds = [](const Json& state) {
            Json k = Json::array();
            for (const Json& f : state["board"]["fruits"]) k.push_back(f["kind"]);
            return k;
        };
        const Json board = kinds(s);
        ASSERT_FALSE(board.empty());
        game.Ok("run 8");
        s = game.State();
        EXPECT_EQ(s["screens"], Json{"UIGamePlay"}) << "no loading screen, transition or second level";
        EXPECT_EQ(kinds(s), board) << "the level loaded stays, not dealt again";
        EXPECT_EQ(s["lastEnd"], Json());
        EXPECT_EQ(s["ads"]["initialized"], true) << "the start-up tasks went on to their end";
        EXPECT_EQ(game.hardCheck, 0);
        EXPECT_TRUE(s["music"]["clip"].is_null());
    }
}

TEST(StartUp, ALoadWhileTheStartsAppOpenAdIsUpLeavesNoStartBehindIt) {
    TempDir dir;
    PlayedBefore(dir.File("prefs.sqlite"), true);
    Launch game(Options(dir.File("prefs.sqlite")));
    game.Ok("run 4");
    ASSERT_EQ(game.State()["screens"], (Json{"UILoading", "AdScreen"}));
    game.Ok("load");
    game.Ok("step 1");
    Json s = game.State();
    EXPECT_EQ(s["screens"], (Json{"UIGamePlay", "AdScreen"})) << "the ad is the service's own";
    EXPECT_TRUE(s["startUp"]["loading"].is_null()) << "the loading screen, its tasks over, is gone";
    game.Ok("click AdScreen buttonClose");
    game.Ok("run 5");
    s = game.State();
    EXPECT_EQ(s["screens"], Json{"UIGamePlay"});
    EXPECT_EQ(game.home, 0) << "the ad's close starts nothing";
    EXPECT_EQ(game.daily, 0);
    EXPECT_EQ(MaxMediation::Instance().onAppOpenAdClosed.size(), 0u);
}

TEST(StartUp, StartWaitRefusesWhatItDoesNotTakeAndRunsNoFrame) {
    Launch game(Options());
    for (const char* line : {"start-wait soon", "start-wait ended 601", "start-wait ended -1",
                             "start-wait shown 5 x", "start-wait 30"}) {
        Json j = Json::parse(game.d.Execute(line));
        EXPECT_EQ(j["ok"], false) << line;
        EXPECT_EQ(j.size(), 2u) << line;
    }
    EXPECT_EQ(game.State()["frame"], 0);
    Json j = game.Ok("start-wait shown 1");
    EXPECT_EQ(j["reached"], false) << "the limit comes first";
    EXPECT_EQ(j["frame"], 60);
}

}  // namespace fruitcup::test
