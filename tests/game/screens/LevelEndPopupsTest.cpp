// The popups after a level's end, played through the driver the way a player does: the win
// reveal and its double reward, the lose popup's offers, the confirm popup's lives and countdown,
// and the lives offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>

#include "engine/core/Object.h"
#include "game/screens/ScreenSeams.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIPopupWin.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "tests/game/screens/LevelEndPopupsFixture.h"

namespace fruitcup::test {
namespace {

using WinPopup = LevelEndFixture;
using LosePopup = LevelEndFixture;
using ConfirmPopup = LevelEndFixture;
using LivesOffer = LevelEndFixture;
using LevelEntrance = LevelEndFixture;
using LevelEnd = LevelEndFixture;

TEST_F(WinPopup, PastTheLastCupTheRewardOfferAndButtonsComeAtOneAndAHalfSecondSteps) {
    Win(11);
    ASSERT_TRUE(WaitFor("UIPopupWin"));
    // Each step is looked at a little before and a little after its moment; with no cup ahead,
    // no bar.
    ExpectActiveAt("UIPopupWin", {"coinReward", "buttonX2Reward", "buttonContinue", "buttonHome", "progress"},
                   {{0.95, {false, false, false, false, false}},
                    {1.05, {true, false, false, false, false}},
                    {1.75, {true, false, false, false, false}},
                    {1.85, {true, true, false, false, false}},
                    {2.55, {true, true, false, false, false}},
                    {2.65, {true, true, true, true, false}}});
    EXPECT_EQ(Text("UIPopupWin", "textCoin"), "10");
    const std::vector<std::string> sounds = Heard();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "LevelComplete"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Count"), 0);  // no bar, no count
}

TEST_F(WinPopup, TheBarFillsToTheCupOnItsLevelAndStartsAgainFromZeroAfterIt) {
    struct Case {
        int level;
        double from, to;
        const char *fromText, *toText;
    } cases[] = {{5, 0.8, 1.0, "80%", "100%"}, {6, 0.0, 0.2, "0%", "20%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Win(c.level);
        ASSERT_TRUE(WaitFor("UIPopupWin"));
        Ok("step " + std::to_string(Frames(1.05)));
        EXPECT_TRUE(Active("UIPopupWin", "progress"));
        EXPECT_NEAR(Field("UIPopupWin", "progress")["value"].get<double>(), c.from, 1e-6);
        EXPECT_EQ(Text("UIPopupWin", "textPercent"), c.fromText);
        EXPECT_FALSE(Active("UIPopupWin", "coinReward"));
        // The glide starts a second after the bar shows and takes one second.
        Ok("step " + std::to_string(Frames(1.9) - Frames(1.05)));
        EXPECT_NEAR(Field("UIPopupWin", "progress")["value"].get<double>(), c.from, 1e-6);
        Ok("step " + std::to_string(Frames(2.5) - Frames(1.9)));
        const double half = Field("UIPopupWin", "progress")["value"].get<double>();
        EXPECT_NEAR(half, (c.from + c.to) / 2, 0.02);
        EXPECT_FALSE(Active("UIPopupWin", "coinReward"));
        Ok("step " + std::to_string(Frames(3.1) - Frames(2.5)));
        EXPECT_NEAR(Field("UIPopupWin", "progress")["value"].get<double>(), c.to, 1e-6);
        EXPECT_EQ(Text("UIPopupWin", "textPercent"), c.toText);
        EXPECT_TRUE(Active("UIPopupWin", "coinReward"));
        EXPECT_FALSE(Active("UIPopupWin", "buttonX2Reward"));
        Ok("step " + std::to_string(Frames(2.0)));
        ASSERT_TRUE(Active("UIPopupWin", "buttonContinue"));
        Ok("events");
        // Continue credits the reward; on the level that completes the cup it opens the cup's
        // reveal at once, past it it goes on to the next level behind the transition.
        EXPECT_EQ(Ok("click UIPopupWin buttonContinue")["clicked"], true);
        engine::Json gains = Events("resource_source");
        ASSERT_EQ(gains.size(), 1u);
        EXPECT_EQ(Param(gains[0], "item"), "win");
        EXPECT_EQ(Param(gains[0], "amount"), 10.0);
        if (c.to == 1.0) {
            EXPECT_FALSE(Shown("UIPopupWin"));
            EXPECT_FALSE(Shown("UITransition"));
            ASSERT_TRUE(Shown("UISkinClaimed"));
            EXPECT_TRUE(Events("level_start").empty());
            // Through the reveal to the next level (the cup tutorial counted as done).
            Ok("patch {\"guide\":{\"collection\":true}}");
            Ok("run 1");
            EXPECT_EQ(Ok("click UISkinClaimed buttonClaim")["clicked"], true);
            EXPECT_EQ(Ok("click UISkinClaimed buttonContinue")["clicked"], true);
        }
        Ok("run 2.1");
        EXPECT_FALSE(Shown("UIPopupWin"));
        EXPECT_EQ(Ok("state")["board"]["fruits"].empty(), false);
        engine::Json starts = Events("level_start");
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(Param(starts[0], "level"), c.level + 1);
        Ok("run 2.1");  // the transition goes
    }
}

TEST_F(WinPopup, OnALevelThatCompletesACupContinueLeadsToTheNewCupScreenWhenThereIsOne) {
    struct Seen {
        int calls = 0, cupId = -1;
        engine::Object* from = nullptr;
    } seen;
    struct Reset {
        ~Reset() { ScreenSeams::Current().showNewCup = nullptr; }
    } reset;  // the seam is the game's: no test leaves one behind
    ScreenSeams::Current().showNewCup = [&seen](engine::Object* rewardPoint, int cupId) {
        ++seen.calls;
        seen.cupId = cupId;
        seen.from = rewardPoint;
        return true;
    };
    Ok("patch {\"collection\":{\"id\":1,\"unlocked\":[1,2]}}");
    Win(5);
    ASSERT_TRUE(WaitFor("UIPopupWin"));
    Ok("run 5");
    Ok("events");
    EXPECT_EQ(Ok("click UIPopupWin buttonContinue")["clicked"], true);
    ScreenSeams::Current().showNewCup = nullptr;
    // At once, with no transition: the popup hides and the new-cup screen gets the last cup won.
    EXPECT_FALSE(Shown("UIPopupWin"));
    EXPECT_FALSE(Shown("UITransition"));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.cupId, 2);
    ASSERT_NE(seen.from, nullptr);
    EXPECT_EQ(seen.from->Name(), "RewardPoint");
    EXPECT_EQ(Events("resource_source").size(), 1u);  // the coins credited first

    // Past a cup level the seam is not asked.
    ScreenSeams::Current().showNewCup = [&seen](engine::Object*, int) {
        ++seen.calls;
        return true;
    };
    Win(6);
    ASSERT_TRUE(WaitFor("UIPopupWin"));
    Ok("run 5");
    Ok("click UIPopupWin buttonContinue");
    ScreenSeams::Current().showNewCup = nullptr;
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(Shown("UITransition"));
}

TEST_F(WinPopup, ADoubledRewardCountsFromTenToTwentyInOneSecondAndCreditsTwenty) {
    Win(11);
    ASSERT_TRUE(WaitFor("UIPopupWin"));
    Ok("run 2.7");
    const int coinsBefore = Currencies()["coin"].get<int>();
    EXPECT_EQ(Ok("click UIPopupWin buttonX2Reward")["clicked"], true);
    ASSERT_TRUE(WaitFor("AdScreen", 5));
    Ok("run 5.1");
    Ok("click AdScreen buttonClose");
    Ok("step 1");  // the reward arrives: the count starts
    EXPECT_FALSE(Active("UIPopupWin", "buttonX2Reward"));
    EXPECT_FALSE(Active("UIPopupWin", "buttonContinue"));
    EXPECT_TRUE(Active("UIPopupWin", "buttonHome"));  // left as the reveal left it
    const int first = std::stoi(Text("UIPopupWin", "textCoin"));
    EXPECT_GE(first, 10);
    EXPECT_LE(first, 11);
    Ok("step 30");
    const int half = std::stoi(Text("UIPopupWin", "textCoin"));
    EXPECT_GE(half, 14);
    EXPECT_LE(half, 16);
    EXPECT_FALSE(Active("UIPopupWin", "buttonContinue"));
    Ok("step 31");
    EXPECT_EQ(Text("UIPopupWin", "textCoin"), "20");
    EXPECT_TRUE(Active("UIPopupWin", "buttonContinue"));
    EXPECT_EQ(Currencies()["coin"], coinsBefore);  // nothing credited before leaving
    Ok("events");
    EXPECT_EQ(Ok("click UIPopupWin buttonHome")["clicked"], true);
    EXPECT_EQ(Currencies()["coin"], coinsBefore + 20);
    engine::Json gains = Events("resource_source");
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_EQ(Param(gains[0], "item"), "win");
    EXPECT_EQ(Param(gains[0], "amount"), 20.0);
    // Home: the home screen behind the transition, no level loaded.
    Ok("run 2.1");
    EXPECT_FALSE(Shown("UIPopupWin"));
    EXPECT_TRUE(Shown("UIHome"));
    EXPECT_TRUE(Events("level_start").empty());
}

TEST_F(LosePopup, ItsButtonsComeAtOneTwoAndThreeSeconds) {
    Lose();
    ASSERT_TRUE(WaitFor("UIPopupLose"));
    const std::vector<std::string> sounds = Heard();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "GameOver"), 1);
    EXPECT_EQ(Text("UIPopupLose", "textPlayOnCoin"), "100");
    EXPECT_NE(Text("UIPopupLose", "textOrderMissing"), "0");
    ExpectActiveAt("UIPopupLose", {"buttonRevive", "buttonPlayOnCoin", "buttonClose"},
                   {{0.95, {false, false, false}},
                    {1.05, {true, false, false}},
                    {1.95, {true, false, false}},
                    {2.05, {true, true, false}},
                    {2.95, {true, true, false}},
                    {3.05, {true, true, true}}});
    // The back key leaves it up.
    Ok("back");
    Ok("step 1");
    EXPECT_TRUE(Shown("UIPopupLose"));
}

TEST_F(LosePopup, ACoinReviveNeedsTheFullPriceAndEveryHidingReportsTheLevelsEnd) {
    Lose();
    ASSERT_TRUE(WaitFor("UIPopupLose"));
    Ok("run 3.1");
    Ok("coins 99 dailyQuest");
    EXPECT_EQ(Text("UIPopupLose", "textCoin"), "99");  // it follows the balance
    const int lives = Currencies()["lives"].get<int>();
    Ok("events");
    Ok("state");
    EXPECT_EQ(Ok("click UIPopupLose buttonPlayOnCoin")["clicked"], true);
    engine::Json s = Ok("state");
    EXPECT_EQ(s["toasts"], engine::Json::array({"Not enough coin"}));
    EXPECT_EQ(s["gameData"]["currencies"]["coin"], 99);
    EXPECT_TRUE(Shown("UIPopupLose"));
    EXPECT_TRUE(Events("resource_sink").empty());

    Ok("coins 1 dailyQuest");
    Ok("events");
    EXPECT_EQ(Ok("click UIPopupLose buttonPlayOnCoin")["clicked"], true);
    s = Ok("state");
    EXPECT_EQ(s["gameData"]["currencies"]["coin"], 0);
    EXPECT_EQ(s["gameData"]["currencies"]["lives"], lives + 1);  // the life the loss took
    EXPECT_FALSE(Shown("UIPopupLose"));
    EXPECT_TRUE(s["lastEnd"].is_null());  // play goes on
    engine::Json events = Ok("events")["events"];
    std::vector<std::string> names;
    for (auto& e : events) names.push_back(e["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"resource_sink", "level_end"}));
    EXPECT_EQ(Param(events[0], "item"), "revive");
    EXPECT_EQ(Param(events[1], "status"), "lose");
}

TEST_F(LosePopup, AVideoReviveGoesOnWithTheSameLevel) {
    Lose();
    ASSERT_TRUE(WaitFor("UIPopupLose"));
    Ok("run 1.1");
    Ok("events");
    EXPECT_EQ(Ok("click UIPopupLose buttonRevive")["clicked"], true);
    WatchVideo();
    EXPECT_FALSE(Shown("UIPopupLose"));
    EXPECT_TRUE(Ok("state")["lastEnd"].is_null());
    engine::Json ends = Events("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(Param(ends[0], "status"), "lose");
}

TEST_F(ConfirmPopup, GivingUpShowsTheLivesTheLostLifeAndTheCountdown) {
    Lose();
    ASSERT_TRUE(WaitFor("UIPopupLose"));
    Ok("run 3.1");
    Ok("events");
    EXPECT_EQ(Ok("click UIPopupLose buttonClose")["clicked"], true);
    EXPECT_EQ(Events("level_end").size(), 1u);
    ASSERT_TRUE(Shown("UIPopupConfirm"));
    EXPECT_FALSE(Shown("UIPopupLose"));
    EXPECT_EQ(Text("UIPopupConfirm", "textLives"), "4/5");
    EXPECT_TRUE(Active("UIPopupConfirm", "textLives"));
    EXPECT_TRUE(Active("UIPopupConfirm", "layoutDamages"));
    EXPECT_FALSE(Active("UIPopupConfirm", "textInfinity"));
    EXPECT_FALSE(Active("UIPopupConfirm", "layoutInfinity"));
    const std::string first = Text("UIPopupConfirm", "textCooldown");
    EXPECT_TRUE(std::regex_match(first, std::regex("00:0[0-5]:[0-5][0-9]"))) << first;
    Ok("run 2");
    const std::string later = Text("UIPopupConfirm", "textCooldown");
    EXPECT_LT(later, first);  // it counts down every frame
    // The back key leaves it up.
    Ok("back");
    Ok("step 1");
    EXPECT_TRUE(Shown("UIPopupConfirm"));

    // Lives full: no countdown.
    Ok("lives 1");
    Ok("step 1");
    EXPECT_EQ(Text("UIPopupConfirm", "textLives"), "5/5");
    EXPECT_EQ(Text("UIPopupConfirm", "textCooldown"), "");
}

TEST_F(ConfirmPopup, InFreeLifeTimeItShowsTheInfinitySignAndCountsTheFreeTimeDown) {
    Ok("freelives 100000");
    Lose();
    ASSERT_TRUE(WaitFor("UIPopupLose"));
    Ok("run 3.1");
    Ok("click UIPopupLose buttonClose");
    ASSERT_TRUE(Shown("UIPopupConfirm"));
    EXPECT_EQ(Currencies()["lives"], 5);  // no life taken in free-life time
    EXPECT_FALSE(Active("UIPopupConfirm", "textLives"));
    EXPECT_TRUE(Active("UIPopupConfirm", "textInfinity"));
    EXPECT_TRUE(Active("UIPopupConfirm", "layoutInfinity"));
    EXPECT_FALSE(Active("UIPopupConfirm", "layoutDamages"));
    // A new period of 3725 s, started early in a clock second so that the next frame stays in it.
    const double now = Ok("state")["now"].get<double>();
    if (now - static_cast<long long>(now) > 0.5) Ok("clock 0.6");
    Ok("freelives 3725");
    Ok("step 1");
    EXPECT_EQ(Text("UIPopupConfirm", "textCooldown"), "01:02:05");
    // A span of a day and more shows only its hours part.
    Ok("freelives 90061");
    Ok("step 1");
    EXPECT_EQ(Text("UIPopupConfirm", "textCooldown").substr(0, 5), "01:01");
}

TEST_F(ConfirmPopup, RestartWithNoLivesOpensTheLivesOfferAndWithALifePlaysTheLevel) {
    Ok("lives -4");
    Lose();  // takes the last life
    ASSERT_EQ(Currencies()["lives"], 0);
    ASSERT_TRUE(WaitFor("UIPopupLose"));
    Ok("run 3.1");
    Ok("click UIPopupLose buttonClose");
    Ok("events");
    EXPECT_EQ(Ok("click UIPopupConfirm buttonRestart")["clicked"], true);
    engine::Json screens = Ok("state")["screens"];
    EXPECT_EQ(screens, engine::Json::array({"UIPopupConfirm", "UIPopupGetLives"}));
    Ok("run 2.5");
    EXPECT_TRUE(Events("level_start").empty());  // not restarted
    EXPECT_EQ(Currencies()["lives"], 0);

    // A life bought there; the offer closed; Restart plays the level.
    Ok("coins 200 dailyQuest");
    EXPECT_EQ(Ok("click UIPopupGetLives buttonBuyWithCoin")["clicked"], true);
    EXPECT_EQ(Currencies()["lives"], 1);
    EXPECT_EQ(Ok("click UIPopupGetLives buttonClose")["clicked"], true);
    EXPECT_FALSE(Shown("UIPopupGetLives"));
    EXPECT_EQ(Ok("click UIPopupConfirm buttonRestart")["clicked"], true);
    Ok("run 2.1");
    EXPECT_FALSE(Shown("UIPopupConfirm"));
    EXPECT_EQ(Events("level_start").size(), 1u);
    EXPECT_FALSE(Ok("state")["board"]["fruits"].empty());
}

TEST_F(LivesOffer, ThreeLivesAnd250CoinsBuyOneLifeAndLeave50) {
    Ok("lives -4");
    Lose();
    ASSERT_TRUE(WaitFor("UIPopupLose"));
    Ok("run 3.1");
    Ok("click UIPopupLose buttonClose");
    Ok("click UIPopupConfirm buttonRestart");
    ASSERT_TRUE(Shown("UIPopupGetLives"));
    Ok("lives 3");
    Ok("coins 250 dailyQuest");
    Ok("step 1");
    EXPECT_EQ(Text("UIPopupGetLives", "textCoinPrice"), "200");
    EXPECT_TRUE(Active("UIPopupGetLives", "cooldown"));
    EXPECT_TRUE(
        std::regex_match(Text("UIPopupGetLives", "textCooldown"), std::regex("00:0[0-6]:[0-5][0-9]")));
    auto hearts = [this] {
        std::vector<bool> shown;
        const engine::Json list = Field("UIPopupGetLives", "liveObjects");
        for (auto& h : list["items"]) shown.push_back(h["active"] == true);
        return shown;
    };
    EXPECT_EQ(hearts(), (std::vector<bool>{true, true, true, false, false}));
    Ok("events");
    EXPECT_EQ(Ok("click UIPopupGetLives buttonBuyWithCoin")["clicked"], true);
    EXPECT_EQ(Currencies()["coin"], 50);
    EXPECT_EQ(Currencies()["lives"], 4);
    EXPECT_EQ(hearts(), (std::vector<bool>{true, true, true, true, false}));
    EXPECT_TRUE(Shown("UIPopupGetLives"));
    engine::Json spends = Events("resource_sink");
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(Param(spends[0], "item"), "getLives");
    Ok("state");
    Ok("click UIPopupGetLives buttonBuyWithCoin");
    engine::Json s = Ok("state");
    EXPECT_EQ(s["toasts"], engine::Json::array({"Not enough coin"}));
    EXPECT_EQ(s["gameData"]["currencies"]["lives"], 4);

    // Full lives: both offers answer "Lives Refilled" and nothing is spent or shown.
    Ok("lives 1");
    Ok("coins 500 dailyQuest");
    Ok("click UIPopupGetLives buttonBuyWithCoin");
    Ok("click UIPopupGetLives buttonBuyWithAds");
    s = Ok("state");
    EXPECT_EQ(s["toasts"], engine::Json::array({"Lives Refilled", "Lives Refilled"}));
    EXPECT_EQ(s["gameData"]["currencies"]["coin"], 550);
    EXPECT_FALSE(Shown("AdScreen"));
    EXPECT_FALSE(Active("UIPopupGetLives", "cooldown"));
}

TEST_F(LivesOffer, AVideoBuysOneLifeAndTheBackKeyClosesItDeliveringNothing) {
    Ok("lives -4");
    Lose();
    ASSERT_TRUE(WaitFor("UIPopupLose"));
    Ok("run 3.1");
    Ok("click UIPopupLose buttonClose");
    Ok("click UIPopupConfirm buttonRestart");
    ASSERT_TRUE(Shown("UIPopupGetLives"));
    EXPECT_EQ(Ok("click UIPopupGetLives buttonBuyWithAds")["clicked"], true);
    WatchVideo();
    EXPECT_EQ(Currencies()["lives"], 1);
    EXPECT_TRUE(Shown("UIPopupGetLives"));

    // The back key closes the offer with nothing delivered; the confirm popup stays.
    Ok("coins 300 dailyQuest");
    Ok("events");
    Ok("back");
    Ok("step 1");
    EXPECT_FALSE(Shown("UIPopupGetLives"));
    EXPECT_TRUE(Shown("UIPopupConfirm"));
    EXPECT_EQ(Currencies()["lives"], 1);
    EXPECT_EQ(Currencies()["coin"], 300);
    EXPECT_TRUE(Events("resource_sink").empty());
    // It is made anew at the next request.
    Ok("lives -1");
    Ok("click UIPopupConfirm buttonRestart");
    EXPECT_TRUE(Shown("UIPopupGetLives"));
}

// Every way into a level plays by one rule: with a life, or in free-life time with none, the
// level starts; with no life and no free-life time the lives offer opens (over the popup pressed,
// which stays), and the cup reveal, which has no way out of an offer declined, goes home.
TEST_F(LevelEntrance, EveryWayIntoALevelStartsItInFreeLifeTimeAndOffersLivesOnlyWithoutIt) {
    enum class Door { HomePlay, ConfirmRestart, WinContinue, RevealContinue };
    enum class Then { Starts, Offer, Home };
    struct State {
        const char* name;
        int lives;
        bool free;
    };
    const State oneLife{"one life", 1, false}, freeTime{"0 lives, free-life time", 0, true},
        none{"0 lives, no free-life time", 0, false};
    struct Case {
        Door door;
        const char* pressed;  // "SCREEN FIELD"
        State state;
        Then then;
    };
    const Case cases[] = {
        {Door::HomePlay, "UIHome buttonPlay", oneLife, Then::Starts},
        {Door::HomePlay, "UIHome buttonPlay", freeTime, Then::Starts},
        {Door::HomePlay, "UIHome buttonPlay", none, Then::Offer},
        {Door::ConfirmRestart, "UIPopupConfirm buttonRestart", oneLife, Then::Starts},
        {Door::ConfirmRestart, "UIPopupConfirm buttonRestart", freeTime, Then::Starts},
        {Door::ConfirmRestart, "UIPopupConfirm buttonRestart", none, Then::Offer},
        {Door::WinContinue, "UIPopupWin buttonContinue", oneLife, Then::Starts},
        {Door::WinContinue, "UIPopupWin buttonContinue", freeTime, Then::Starts},
        {Door::WinContinue, "UIPopupWin buttonContinue", none, Then::Offer},
        {Door::RevealContinue, "UISkinClaimed buttonContinue", oneLife, Then::Starts},
        {Door::RevealContinue, "UISkinClaimed buttonContinue", freeTime, Then::Starts},
        {Door::RevealContinue, "UISkinClaimed buttonContinue", none, Then::Home},
    };
    GameManager& session = GameManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pressed) + ", " + c.state.name);
        Ok(R"(patch {"currencies":{"lives":5,"freeLiveTime":0},"guide":{"collection":true},)"
           R"("collection":{"id":1,"unlocked":[1]}})");
        const std::string screen = std::string(c.pressed).substr(0, std::string(c.pressed).find(' '));
        switch (c.door) {
            case Door::HomePlay:
                Ok("patch {\"level\":6}");
                session.levelSeams.showHome();
                Ok("step 1");
                break;
            case Door::ConfirmRestart:
                Lose();
                ASSERT_TRUE(WaitFor("UIPopupLose"));
                Ok("run 3.1");
                ASSERT_EQ(Ok("click UIPopupLose buttonClose")["clicked"], true);
                break;
            case Door::WinContinue:
            case Door::RevealContinue:
                Win(c.door == Door::WinContinue ? 6 : 5);  // level 5 wins cup 2
                ASSERT_TRUE(WaitFor("UIPopupWin"));
                Ok("run 5");
                if (c.door == Door::RevealContinue) {
                    ASSERT_EQ(Ok("click UIPopupWin buttonContinue")["clicked"], true);
                    for (int i = 0; i < 200 && !Active("UISkinClaimed", "buttonClaim"); ++i) Ok("step 1");
                    ASSERT_EQ(Ok("click UISkinClaimed buttonClaim")["clicked"], true);
                }
                break;
        }
        ASSERT_TRUE(Shown(screen));
        // The lives of the case, taken (or given) the way the game does, and free-life time.
        Ok("lives " + std::to_string(c.state.lives - Currencies()["lives"].get<int>()));
        Ok(c.state.free ? "freelives 3600" : R"(patch {"currencies":{"freeLiveTime":0}})");
        ASSERT_EQ(Currencies()["lives"], c.state.lives);
        Ok("events");
        EXPECT_EQ(Ok("click " + std::string(c.pressed))["clicked"], true);
        Ok("run 4.5");  // the transition, both halves
        const engine::Json screens = Ok("state")["screens"];
        const bool offer = Shown("UIPopupGetLives");
        EXPECT_EQ(Events("level_start").size(), c.then == Then::Starts ? 1u : 0u) << screens.dump();
        EXPECT_EQ(offer, c.then == Then::Offer) << screens.dump();
        if (c.then == Then::Starts) {
            EXPECT_EQ(screens.back(), "UIGamePlay") << screens.dump();
            EXPECT_FALSE(Ok("state")["board"]["fruits"].empty());
            EXPECT_EQ(Currencies()["lives"], c.state.lives) << "a start takes no life";
        }
        if (c.then == Then::Offer) EXPECT_TRUE(Shown(screen)) << "the popup pressed stays under the offer";
        if (c.then == Then::Home) EXPECT_EQ(screens.back(), "UIHome") << screens.dump();
        // Everything closed for the next case.
        for (int i = 0; i < 8; ++i)
            if (UILayer* top = GameUI::Get(); top && !top->IsType<UIGamePlay>()) top->Hide();
        Ok("step 2");
    }
}

// A level loaded within a second of the last one's end is the one played: that end's popup
// never comes over it, and its board takes taps.
TEST_F(LevelEnd, ABoardLoadedHalfASecondAfterAnEndTakesTapsAndNoPopupComesOverIt) {
    struct Case {
        bool won;
        const char* popup;
    };
    for (const Case c : {Case{true, "UIPopupWin"}, Case{false, "UIPopupLose"}}) {
        SCOPED_TRACE(c.popup);
        if (c.won) {
            Ok("patch {\"level\":6}");
            Ok("load");
            // Frame by frame to the end, so that the load comes exactly half a second after it.
            for (int i = 0; i < 2000 && Ok("state")["lastEnd"].is_null(); ++i) {
                if (i % 20 == 0 && !Ok("state")["board"]["fruits"].empty()) Ok("tap-fruit 0");
                Ok("step 1");
            }
        } else {
            Ok("patch {\"level\":20}");
            Ok("load");
            for (int i = 0; i < 2000 && Ok("state")["lastEnd"].is_null(); ++i)
                if (!PlayOneTap(false)) Ok("step 1");
        }
        ASSERT_EQ(Ok("state")["lastEnd"], c.won);
        const int ended = c.won ? 6 : 20;
        Ok("step 30");  // half a second after the end
        Ok("events");
        Ok("patch {\"level\":6}");
        Ok("load");
        EXPECT_TRUE(Ok("state")["lastEnd"].is_null());
        // The end is still reported once, as its popup would have (a loss when it hides).
        const engine::Json ends = Events("level_end");
        if (c.won) {
            EXPECT_TRUE(ends.empty()) << "a win was reported at its end";
        } else {
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_EQ(Param(ends[0], "level"), ended);
            EXPECT_EQ(Param(ends[0], "status"), "lose");
        }
        // The next accepted tap sends a fruit once the deal is over.
        Ok("step 40");
        const std::size_t fruits = Ok("state")["board"]["fruits"].size();
        ASSERT_TRUE(PlayOneTap(true));
        EXPECT_EQ(Ok("state")["board"]["fruits"].size(), fruits - 1) << "the tap took a fruit";
        Ok("run 2");
        const engine::Json screens = Ok("state")["screens"];
        EXPECT_EQ(screens, engine::Json::array({"UIGamePlay"})) << screens.dump();
        EXPECT_FALSE(Shown(c.popup));
        EXPECT_TRUE(Ok("state")["lastEnd"].is_null()) << "the level loaded is still played";
        ASSERT_TRUE(PlayOneTap(true));
        EXPECT_EQ(Ok("state")["board"]["fruits"].size(), fruits - 2) << "and takes taps";
    }
}

}  // namespace
}  // namespace fruitcup::test
