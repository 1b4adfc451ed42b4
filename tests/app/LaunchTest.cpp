// The built driver launched the way a player launches the game: through the loading screen and
// the start transition, twice on one store; and a level that the device leaves the network in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Record.h"
#include "tests/app/DriverProcess.h"
#include "tests/common/TempDir.h"

using engine::Json;
using fruitcup::test::TempDir;

namespace {

struct Game {
    DriverProcess p;
    explicit Game(const std::vector<std::string>& args) : p(args, "") { EXPECT_TRUE(p.Started()); }
    Json Ok(const std::string& line) {
        auto answer = p.Send(line);
        EXPECT_TRUE(answer.has_value()) << line;
        Json j = answer ? Json::parse(*answer, nullptr, false) : Json();
        EXPECT_TRUE(j.is_object() && j["ok"] == true) << line << " -> " << answer.value_or("(nothing)");
        return j;
    }
    Json State() { return Ok("state"); }
};

std::vector<std::string> Args(const std::string& store) {
    return {"--seed", "7", "--now", "1700000000", "--tz-offset", "0", "--prefs", store};
}

bool Has(const Json& screens, const char* name) {
    for (const Json& s : screens)
        if (s == name) return true;
    return false;
}

}  // namespace

TEST(Launch, AFirstLaunchPlaysLevelOneToAWinAndTheSecondComesBackToTheHomeScreen) {
    TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    {
        Game first(Args(store));
        // The first launch asks for consent: the form waits over the loading bar for the player.
        first.Ok("consent required");
        first.Ok("run 3");
        Json asked = first.State();
        EXPECT_EQ(asked["screens"], (Json{"UILoading", "ConsentForm"}));
        EXPECT_EQ(asked["startUp"]["started"], false);
        EXPECT_EQ(first.Ok("click ConsentForm buttonAccept")["clicked"], true);
        EXPECT_EQ(first.Ok("start-wait ended")["reached"], true);
        Json s = first.State();
        EXPECT_EQ(s["screens"], (Json{"UIGamePlay", "UIGuide"}))
            << "a new player goes straight into level 1, with its tutorial";
        EXPECT_EQ(s["gameData"]["level"], 1);
        EXPECT_EQ(s["music"]["clip"], "Music");
        // The tutorial's tap serves the first fruit; the rest of level 1 (seed 7) is won by
        // serving the first fruit of the board each time.
        EXPECT_EQ(first.Ok("click UIGuide buttonMatch")["clicked"], true);
        first.Ok("step 20");
        for (int i = 0; i < 8; ++i) {
            first.Ok("tap-fruit 0");
            first.Ok("step 20");
        }
        first.Ok("run 3");
        s = first.State();
        EXPECT_EQ(s["lastEnd"], true);
        EXPECT_EQ(s["gameData"]["level"], 2);
        EXPECT_TRUE(Has(s["screens"], "UIPopupWin")) << s["screens"].dump();
        EXPECT_EQ(first.Ok("quit").size(), 1u);
        EXPECT_EQ(first.p.Wait(), 0);
    }
    Game second(Args(store));
    second.Ok("consent required");  // the service would ask, but the store holds the answer
    second.Ok("run 4");  // the loading bar is full: a returning player at level 2 gets an app-open ad
    Json s = second.State();
    EXPECT_EQ(s["gameData"]["level"], 2);
    EXPECT_EQ(s["gameData"]["statistics"]["userState"], 1);
    ASSERT_EQ(s["screens"], (Json{"UILoading", "AdScreen"}));
    EXPECT_EQ(s["startUp"]["started"], false);
    EXPECT_EQ(second.Ok("click AdScreen buttonClose")["clicked"], true);
    EXPECT_EQ(second.Ok("start-wait shown")["reached"], true);
    s = second.State();
    EXPECT_TRUE(s["board"]["fruits"].empty()) << "no level is loaded for a returning player";
    EXPECT_FALSE(Has(s["screens"], "UIGamePlay"));
    EXPECT_FALSE(Has(s["screens"], "UILoading"));
    EXPECT_EQ(s["music"]["clip"], "Music");
    EXPECT_EQ(second.Ok("start-wait ended")["reached"], true);
    s = second.State();
    EXPECT_FALSE(Has(s["screens"], "UITransition"));
    EXPECT_EQ(s["startUp"]["top"], "UIHome");
    EXPECT_EQ(s["screens"], Json{"UIHome"});
    // The path shows the block of levels 1 to 5 with levels 1 and 2 reached: level 2 is next.
    const Json home = second.Ok("ui UIHome")["fields"];
    std::vector<bool> reached;
    for (const Json& node : home["levelNodes"]["items"]) reached.push_back(node["isOn"] == true);
    EXPECT_EQ(reached, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(home["pineapple"]["active"], true);
    second.p.CloseInput();
    EXPECT_EQ(second.p.Wait(), 0);
}

TEST(Launch, StartingOfflineHoldsTheBarThenComingOnlineStartsTheGame) {
    Game game({"--seed", "7", "--now", "1700000000", "--tz-offset", "0", "--network", "off", "--consent",
               "not-required"});
    game.Ok("run 5");
    Json s = game.State();
    EXPECT_EQ(s["screens"], (Json{"UILoading", "UINoInternet"}));
    EXPECT_EQ(s["startUp"]["loading"], 0.75);
    EXPECT_EQ(s["startUp"]["top"], "UINoInternet");
    game.Ok("network on");
    EXPECT_EQ(game.Ok("start-wait ended")["reached"], true);
    s = game.State();
    EXPECT_EQ(s["screens"], (Json{"UIGamePlay", "UIGuide"}));
    EXPECT_FALSE(s["board"]["fruits"].empty());
}

TEST(Launch, GoingOfflineMidLevelCoversTheBoardWhichKeepsItsState) {
    Game game({"--seed", "7", "--now", "1700000000", "--tz-offset", "0", "--consent", "not-required"});
    EXPECT_EQ(game.Ok("start-wait ended")["reached"], true);
    EXPECT_EQ(game.Ok("click UIGuide buttonMatch")["clicked"], true);
    game.Ok("tap-fruit 0");
    game.Ok("run 2");
    auto board = [](const Json& s) {
        const Json& b = s["board"];
        return Json{{"fruits", b["fruits"]},
                    {"orders", b["orders"]},
                    {"queue", b["queue"]},
                    {"pending", b["pending"]}};
    };
    const Json before = board(game.State());
    game.Ok("network off");
    game.Ok("run 3.1");
    Json s = game.State();
    EXPECT_EQ(s["screens"], (Json{"UIGamePlay", "UINoInternet"}));
    EXPECT_EQ(board(s), before);
    game.Ok("tap-fruit 0");
    game.Ok("run 2");
    EXPECT_EQ(board(game.State()), before) << "the cover takes the touch";
    game.Ok("network on");
    game.Ok("run 3.1");
    s = game.State();
    // The cover is gone; the idle hint may point at a fruit by now (the player has not tapped
    // for longer than its spacing), which leaves the board as it was.
    ASSERT_FALSE(s["screens"].empty());
    EXPECT_EQ(s["screens"][0], "UIGamePlay");
    EXPECT_FALSE(Has(s["screens"], "UINoInternet"));
    EXPECT_EQ(board(s), before);
    game.Ok("tap-fruit 0");
    game.Ok("run 2");
    EXPECT_EQ(game.State()["board"]["fruits"].size(), before["fruits"].size() - 1) << "play goes on";
}

TEST(Launch, TheConsentOptionSetsWhatTheConsentServiceAnswers) {
    struct Case {
        const char* answer;
        bool form;
    } cases[] = {{"required", true}, {"not-required", false}, {"error", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Game game({"--seed", "7", "--now", "1700000000", "--tz-offset", "0", "--consent", c.answer});
        game.Ok("run 3");
        const Json s = game.State();
        EXPECT_EQ(Has(s["screens"], "ConsentForm"), c.form) << s["screens"].dump();
        // Without a form to answer (an error is logged and the launch goes on) the game starts.
        if (!c.form) {
            EXPECT_EQ(game.Ok("start-wait ended")["reached"], true);
        }
        game.p.CloseInput();
        EXPECT_EQ(game.p.Wait(), 0);
    }
    DriverProcess bad({"--consent", "maybe"}, "");
    ASSERT_TRUE(bad.Started());
    bad.CloseInput();
    EXPECT_NE(bad.Wait(), 0);
}
