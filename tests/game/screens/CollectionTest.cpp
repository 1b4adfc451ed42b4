// The cup collection played through the driver: which cup a won level unlocks, the win popup's
// way to the reveal, the reveal's flight, claim and continue, and the collection popup's cards,
// the choice of a cup and the tutorial's forced choice.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/CollectionScreens.h"
#include "game/screens/ScreenSeams.h"
#include "game/screens/UIGuide.h"
#include "game/screens/UIHome.h"
#include "game/screens/UIPopupCollection.h"
#include "game/screens/UISkinClaimed.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "tests/game/screens/LevelEndPopupsFixture.h"

namespace fruitcup::test {
namespace {

class CollectionFixture : public LevelEndFixture {
  protected:
    /// The cups of the test table with these reaches (cup i + 1 at position i), and levels 1 to 12
    /// all copies of level 1 so that any of them is won with a few taps.
    void UseCups(std::initializer_list<int> reaches) {
        std::ifstream in(std::string(FRUITCUP_TEST_DATA_DIR) + "/config/GameConfig.json");
        std::stringstream text;
        text << in.rdbuf();
        engine::Json config = engine::Json::parse(text.str());
        engine::Json cups = engine::Json::array();
        int id = 1;
        for (int reach : reaches) cups.push_back({{"id", id++}, {"reach", reach}});
        config["orderProperties"] = cups;
        for (int level = 2; level <= 12; ++level) config["levelBases"][level - 1] = config["levelBases"][0];
        GameConfig patched;
        ASSERT_TRUE(GameConfig::Read(config.dump(), patched).Clean());
        GameConfig::SetCurrent(patched);
    }
    void Own(const std::string& unlocked, int inUse = 1) {
        Ok("patch {\"collection\":{\"id\":" + std::to_string(inUse) + ",\"unlocked\":" + unlocked + "}}");
    }
    engine::Json Record() { return Ok("state")["gameData"]["collection"]; }
    /// Wins `level`, waits for the win popup's buttons and presses Continue.
    void WinAndContinue(int level) {
        Win(level);
        ASSERT_TRUE(WaitFor("UIPopupWin"));
        for (int i = 0; i < 400 && !Active("UIPopupWin", "buttonContinue"); ++i) Ok("step 1");
        ASSERT_EQ(Ok("click UIPopupWin buttonContinue")["clicked"], true);
    }
    /// From the win popup's Continue to the reveal's Claim (the flight over first).
    void ToTheClaim() {
        ASSERT_TRUE(Shown("UISkinClaimed"));
        for (int i = 0; i < 200 && !Active("UISkinClaimed", "buttonClaim"); ++i) Ok("step 1");
        ASSERT_EQ(Ok("click UISkinClaimed buttonClaim")["clicked"], true);
    }
    void Claim() {
        ToTheClaim();
        ASSERT_EQ(Ok("click UISkinClaimed buttonContinue")["clicked"], true);
        Ok("run 4.5");  // the transition, both halves
    }
    engine::Json Cards() { return Ok("state")["collectionCards"]; }
    engine::Json Hints() { return Ok("state")["hints"]; }
    static engine::Json Card(int id, bool unlocked, bool inUse) {
        return {{"id", id}, {"unlocked", unlocked}, {"inUse", inUse}};
    }
    void TearDown() override {
        ScreenSeams::Current().showSelectCupGuide = nullptr;
        ScreenSeams::Current().showCollectionGuide = nullptr;
        LevelEndFixture::TearDown();
    }
};

using CupUnlock = CollectionFixture;
using CupReveal = CollectionFixture;
using CollectionPopup = CollectionFixture;
using CupCollection = CollectionFixture;

TEST_F(CupUnlock, TheNearestCupIsTheFirstNotOwnedWhoseLevelWasReached) {
    struct Case {
        const char* what;
        std::vector<int> reaches;
        const char* owned;
        int level, expected;
    } cases[] = {
        {"level 5 reaches cup 2", {1, 5, 10}, "[1]", 5, 2},
        {"level 4 reaches none", {0, 5, 10}, "[1]", 4, 0},
        {"the starting cup is never won", {9, 20}, "[]", 10, 0},
        {"every reachable cup owned", {1, 5, 10}, "[1,2]", 7, 0},
        {"a skipped cup comes first", {0, 5, 10}, "[1]", 12, 2},
        {"list order, not owned order", {0, 5, 10}, "[1,3]", 12, 2},
        {"equal reaches: the lower position", {0, 5, 5}, "[1]", 5, 2},
        {"equal reaches: then the other", {0, 5, 5}, "[1,2]", 5, 3},
        {"past every cup, all owned", {0, 5, 10}, "[1,2,3]", 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Json cups = engine::Json::array();
        // The table is set through its JSON form, as the designer writes it.
        std::ifstream in(std::string(FRUITCUP_TEST_DATA_DIR) + "/config/GameConfig.json");
        std::stringstream text;
        text << in.rdbuf();
        engine::Json config = engine::Json::parse(text.str());
        for (std::size_t i = 0; i < c.reaches.size(); ++i)
            cups.push_back({{"id", static_cast<int>(i) + 1}, {"reach", c.reaches[i]}});
        config["orderProperties"] = cups;
        GameConfig patched;
        ASSERT_TRUE(GameConfig::Read(config.dump(), patched).Clean());
        GameConfig::SetCurrent(patched);
        Ok("patch {\"level\":" + std::to_string(c.level) + ",\"collection\":{\"unlocked\":" + c.owned + "}}");
        EXPECT_EQ(GameManager::Instance().GetNearestUnlockOrder(), c.expected);
    }
}

TEST_F(CupUnlock, AWinOnLevelFiveWithCupsAtOneFiveAndTenAddsCupTwoAndRevealsIt) {
    UseCups({1, 5, 10});
    Own("[1]");
    WinAndContinue(5);
    EXPECT_EQ(Record(), engine::Json::parse(R"({"id":1,"unlocked":[1,2]})"));
    EXPECT_EQ(Ok("state")["gameData"]["level"], 6);
    EXPECT_TRUE(Shown("UISkinClaimed"));
    EXPECT_FALSE(Shown("UIPopupWin"));
}

TEST_F(CupUnlock, AWinWithEveryReachableCupOwnedChangesNothingAndGoesOnToTheNextLevel) {
    UseCups({0, 5, 10});
    Own("[1,2]", 2);
    WinAndContinue(5);  // the level of cup 2, owned already: no new cup to reveal
    EXPECT_EQ(Record(), engine::Json::parse(R"({"id":2,"unlocked":[1,2]})"));
    EXPECT_FALSE(Shown("UISkinClaimed"));
    EXPECT_TRUE(Shown("UITransition"));
    Ok("events");
    Ok("run 2.1");
    EXPECT_EQ(Events("level_start").size(), 1u);
    Ok("run 2.1");
    EXPECT_EQ(Ok("state")["screens"], engine::Json::array({"UIGamePlay"}));
}

TEST_F(CupUnlock, EqualReachesUnlockInListOrderOneAWin) {
    UseCups({0, 5, 5});
    Own("[1]");
    Ok("patch {\"guide\":{\"collection\":true}}");
    WinAndContinue(5);
    EXPECT_EQ(Record()["unlocked"], engine::Json::array({1, 2}));
    Claim();
    // Level 6 is past both cups' level: the second cup comes now, without a reveal (the bar has
    // no cup ahead).
    WinAndContinue(6);
    EXPECT_EQ(Record()["unlocked"], engine::Json::array({1, 2, 3}));
    EXPECT_FALSE(Shown("UISkinClaimed"));
    Ok("run 4.5");
    WinAndContinue(7);
    EXPECT_EQ(Record()["unlocked"], engine::Json::array({1, 2, 3}));
}

TEST_F(CupReveal, OnlyAWinThatCompletesACupLeadsToTheReveal) {
    struct Case {
        int level;
        bool reveal;
    } cases[] = {{1, false}, {4, false}, {5, true}, {6, false}, {10, true}, {11, false}};
    UseCups({1, 5, 10});  // cup 1 at level 1: the starting cup, never revealed
    // Every tutorial done: the levels that follow open on the board alone.
    Ok("patch {\"guide\":{\"intro\":true,\"magnet\":true,\"shuffle\":true,\"collection\":true}}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        WinAndContinue(c.level);
        EXPECT_EQ(Shown("UISkinClaimed"), c.reveal);
        EXPECT_EQ(Shown("UITransition"), !c.reveal);
        if (c.reveal)
            Claim();
        else
            Ok("run 4.5");
        EXPECT_EQ(Ok("state")["screens"], engine::Json::array({"UIGamePlay"}));
    }
    EXPECT_EQ(Record()["unlocked"], engine::Json::array({1, 2, 3}));
}

TEST_F(CupReveal, ThePrizeFliesFromTheWinPopupsCupMarkToRestThenClaimOpensIt) {
    UseCups({0, 5, 10});
    WinAndContinue(5);
    ASSERT_TRUE(Shown("UISkinClaimed"));
    auto* reveal = static_cast<UISkinClaimed*>(GameUI::FindShown("UISkinClaimed"));
    ASSERT_NE(reveal, nullptr);
    engine::Object* item = reveal->itemLocked.Get();
    ASSERT_NE(item, nullptr);
    const engine::Vec3 rest = reveal->initPosition;
    const float tween = reveal->tweenDuration;
    ASSERT_GT(tween, 0.2f);
    EXPECT_EQ(Text("UISkinClaimed", "textTitle"), "A NEW CUP AWAITS");
    EXPECT_FALSE(Active("UISkinClaimed", "buttonClaim"));
    EXPECT_FALSE(Active("UISkinClaimed", "glowParticle"));
    EXPECT_FALSE(Active("UISkinClaimed", "itemUnlocked"));
    // It starts away from its place (at the win popup's mark) and is half way at half time.
    const engine::Vec3 start = item->GetTransform().Position();
    EXPECT_GT(std::abs(start.x - rest.x) + std::abs(start.y - rest.y), 0.5f);
    Ok("step " + std::to_string(static_cast<int>(tween * 30)));
    const engine::Vec3 half = item->GetTransform().Position();
    EXPECT_NEAR(half.x, (start.x + rest.x) / 2, 0.1f);
    EXPECT_NEAR(half.y, (start.y + rest.y) / 2, 0.1f);
    EXPECT_FALSE(Active("UISkinClaimed", "buttonClaim"));
    Ok("step " + std::to_string(static_cast<int>(tween * 30) + 2));
    const engine::Vec3 end = item->GetTransform().Position();
    EXPECT_FLOAT_EQ(end.x, rest.x);
    EXPECT_FLOAT_EQ(end.y, rest.y);
    EXPECT_TRUE(Active("UISkinClaimed", "buttonClaim"));
    EXPECT_TRUE(Active("UISkinClaimed", "glowParticle"));
    EXPECT_FALSE(Active("UISkinClaimed", "buttonContinue"));

    Heard();
    heard.clear();
    ASSERT_EQ(Ok("click UISkinClaimed buttonClaim")["clicked"], true);
    EXPECT_EQ(Text("UISkinClaimed", "textTitle"), "A NEW CUP UNLOCKED");
    EXPECT_FALSE(Active("UISkinClaimed", "itemLocked"));
    EXPECT_TRUE(Active("UISkinClaimed", "itemUnlocked"));
    EXPECT_TRUE(Active("UISkinClaimed", "claimedParticle"));
    EXPECT_FALSE(Active("UISkinClaimed", "buttonClaim"));
    EXPECT_TRUE(Active("UISkinClaimed", "buttonContinue"));
    const std::vector<std::string> sounds = Heard();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Explosion"), sounds.end());
    EXPECT_EQ(Record(), engine::Json::parse(R"({"id":1,"unlocked":[1,2]})")) << "claiming picks no cup";
    // The reveal shows the cup won.
    EXPECT_EQ(reveal->orderThumbnail->SpriteName(), "Thumbnail_Cup_2");
    // The back key does not close it.
    Ok("back");
    Ok("step 1");
    EXPECT_TRUE(Shown("UISkinClaimed"));
}

TEST_F(CupReveal, WithNoFlightTimeThePrizeIsAtRestAndClaimShowsAtOnce) {
    UseCups({0, 5, 10});
    for (float tween : {0.0f, -1.0f}) {
        SCOPED_TRACE(tween);
        Own("[1]");
        UISkinClaimed* reveal = GameUI::Get<UISkinClaimed>();  // the one the win popup will show
        ASSERT_NE(reveal, nullptr);
        reveal->tweenDuration = tween;
        WinAndContinue(5);
        ASSERT_TRUE(Shown("UISkinClaimed"));
        EXPECT_TRUE(Active("UISkinClaimed", "buttonClaim"));
        EXPECT_TRUE(Active("UISkinClaimed", "glowParticle"));
        const engine::Vec3 at = reveal->itemLocked->GetTransform().Position();
        EXPECT_FLOAT_EQ(at.x, reveal->initPosition.x);
        EXPECT_FLOAT_EQ(at.y, reveal->initPosition.y);
        EXPECT_FALSE(reveal->Flying());
        Ok("patch {\"guide\":{\"collection\":true}}");
        Claim();
    }
}

TEST_F(CupReveal, ContinueGoesToTheNextLevelOnceTheCupTutorialIsDoneElseHomeAndTheGuide) {
    UseCups({0, 5, 10});
    struct Seen {
        int home = 0, guide = 0, alert = 0;
    } seen;
    GameManager::Instance().levelSeams.showHome = [&seen] { ++seen.home; };
    GameManager::Instance().levelSeams.checkHardAlertDisplay = [&seen] { ++seen.alert; };
    ScreenSeams::Current().showCollectionGuide = [&seen] { ++seen.guide; };

    // The first cup: the tutorial is not done, so home, and the collection guide at the end.
    WinAndContinue(5);
    Ok("events");
    ToTheClaim();
    ASSERT_EQ(Ok("click UISkinClaimed buttonContinue")["clicked"], true);
    Ok("run 2.1");
    EXPECT_FALSE(Shown("UISkinClaimed"));
    EXPECT_EQ(seen.home, 1);
    EXPECT_TRUE(Ok("state")["board"]["fruits"].empty()) << "the board is cleared";
    EXPECT_TRUE(Events("level_start").empty());
    EXPECT_EQ(seen.guide, 0);
    Ok("run 2.1");
    EXPECT_EQ(seen.guide, 1);
    EXPECT_EQ(seen.alert, 0);

    // Once the tutorial is done: the next level, and the hard-level check at the end.
    Ok("patch {\"guide\":{\"collection\":true}}");
    WinAndContinue(10);
    Ok("events");
    ToTheClaim();
    ASSERT_EQ(Ok("click UISkinClaimed buttonContinue")["clicked"], true);
    Ok("run 2.1");
    engine::Json starts = Events("level_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(Param(starts[0], "level"), 11);
    EXPECT_EQ(Ok("state")["screens"], engine::Json::array({"UITransition", "UIGamePlay"}));
    Ok("run 2.1");
    EXPECT_EQ(seen.alert, 1);
    EXPECT_EQ(seen.home, 1);
    EXPECT_EQ(seen.guide, 1);
}

TEST_F(CollectionPopup, ShowsOneCardPerCupLockedOwnedOrInUse) {
    UseCups({0, 5, 10, 20});
    Own("[1,3]", 3);
    Ok("collection");
    EXPECT_EQ(Cards(), engine::Json::array({Card(1, true, false), Card(2, false, false), Card(3, true, true),
                                            Card(4, false, false)}));
    const engine::Json cards = Field("UIPopupCollection", "cardItems")["items"];
    ASSERT_EQ(cards.size(), 4u);
    for (const auto& card : cards) EXPECT_EQ(card["active"], true);
    // Closed and opened again (made anew): the same.
    EXPECT_EQ(Ok("click UIPopupCollection buttonClose")["clicked"], true);
    Ok("step 1");
    EXPECT_TRUE(Ok("state")["collectionCards"].is_null());
    Ok("collection");
    EXPECT_EQ(Cards()[2], Card(3, true, true));
}

TEST_F(CollectionPopup, ALockedCardDoesNothingAndAnOwnedOneBecomesTheCupOfLaterOrders) {
    UseCups({0, 5, 10});
    Own("[1,2]");
    Ok("patch {\"guide\":{\"collection\":true}}");  // no tutorial over the cards
    Ok("collection");
    Ok("run 1");
    // Locked: pressed, and nothing changes.
    EXPECT_EQ(Ok("click UIPopupCollection cardItems[2]")["clicked"], true);
    EXPECT_EQ(Record()["id"], 1);
    EXPECT_EQ(Cards(),
              engine::Json::array({Card(1, true, true), Card(2, true, false), Card(3, false, false)}));
    // The cup in use again: it stays in use.
    EXPECT_EQ(Ok("click UIPopupCollection cardItems[0]")["clicked"], true);
    EXPECT_EQ(Cards()[0], Card(1, true, true));
    // An owned cup: the mark moves to it.
    EXPECT_EQ(Ok("click UIPopupCollection cardItems[1]")["clicked"], true);
    EXPECT_EQ(Record()["id"], 2);
    EXPECT_EQ(Cards(),
              engine::Json::array({Card(1, true, false), Card(2, true, true), Card(3, false, false)}));
    EXPECT_EQ(Ok("click UIPopupCollection buttonClose")["clicked"], true);
    Ok("step 1");
    // The next level serves its orders in it, and so does the one after a save and a load.
    Ok("load");
    engine::Json templates = Ok("state")["orderTemplates"];
    ASSERT_FALSE(templates.empty());
    for (const auto& t : templates) EXPECT_EQ(t, "Order_2");
    for (int i = 0; i < 60 && Ok("state")["lastEnd"].is_null(); ++i) {
        if (!Ok("state")["board"]["fruits"].empty()) Ok("tap-fruit 0");
        Ok("step 20");
        const engine::Json now = Ok("state")["orderTemplates"];
        for (const auto& t : now) EXPECT_EQ(t, "Order_2");
    }
    EXPECT_EQ(Ok("state")["lastEnd"], true);
}

TEST_F(CollectionPopup, TheTutorialAsksForItsGuideAndItsForcedChoiceTakesTheSecondCup) {
    UseCups({0, 5, 10});
    Own("[1,2]");
    int guides = 0, dailyChecks = 0;
    ScreenSeams::Current().showSelectCupGuide = [&guides] { ++guides; };
    GameManager::Instance().levelSeams.updateDailyFeatures = [&dailyChecks] { ++dailyChecks; };
    Ok("collection");
    Ok("step " + std::to_string(static_cast<int>(0.85 * 60)));
    EXPECT_EQ(guides, 0);
    Ok("step 6");
    EXPECT_EQ(guides, 1);
    SelectCupFromGuide();  // the guide's button
    EXPECT_EQ(Record()["id"], 2);
    EXPECT_EQ(Cards()[1], Card(2, true, true));
    EXPECT_EQ(dailyChecks, 0);
    EXPECT_EQ(Ok("click UIPopupCollection buttonClose")["clicked"], true);
    EXPECT_EQ(dailyChecks, 1) << "the day's features are checked when the popup closes";
    Ok("step 1");
    SelectCupFromGuide();  // no popup: nothing
    EXPECT_EQ(dailyChecks, 1);

    // Once the tutorial is done, no guide is asked for.
    Ok("patch {\"guide\":{\"collection\":true}}");
    Ok("collection");
    Ok("run 2");
    EXPECT_EQ(guides, 1);
    Ok("back");  // the back key closes it
    Ok("step 1");
    EXPECT_TRUE(Ok("state")["collectionCards"].is_null());
}

TEST_F(CupCollection, AFirstCupIsWonRevealedChosenAndServesTheNextLevelsOrders) {
    UseCups({0, 5, 10});
    int guides = 0;
    ScreenSeams::Current().showCollectionGuide = [&guides] { ++guides; };
    Ok("patch {\"level\":5}");
    Ok("load");
    EXPECT_EQ(Ok("state")["orderTemplates"][0], "Order_1");
    WinAndContinue(5);
    Claim();  // the cup tutorial not done: home (the level again until there is a home screen)
    EXPECT_EQ(guides, 1);
    EXPECT_EQ(Record(), engine::Json::parse(R"({"id":1,"unlocked":[1,2]})"));
    // The home screen's collection button, the cup tutorial taken (it has a test of its own).
    Ok("patch {\"guide\":{\"collection\":true}}");
    Ok("collection");
    Ok("run 1");
    EXPECT_EQ(Cards()[1], Card(2, true, false));
    EXPECT_EQ(Ok("click UIPopupCollection cardItems[1]")["clicked"], true);
    EXPECT_EQ(Ok("click UIPopupCollection buttonClose")["clicked"], true);
    Ok("step 1");
    // Saved and loaded with the next session's record: the choice stays.
    Ok("pause");
    EXPECT_NE(
        Ok("prefs GameData")["value"].get<std::string>().find(R"("collection":{"id":2,"unlocked":[1,2]})"),
        std::string::npos);
    Ok("resume");
    Ok("load");
    const engine::Json templates = Ok("state")["orderTemplates"];
    ASSERT_EQ(templates.size(), 3u);
    for (const auto& t : templates) EXPECT_EQ(t, "Order_2");
}

}  // namespace
}  // namespace fruitcup::test

namespace fruitcup::test {
namespace {

// The cup tutorial with the real screens: the first cup revealed and claimed, home with the Cups
// button pointed at, the collection opened from the guide (no flag yet), then the new cup
// pointed at and chosen through the guide (the flag set), and the day's features when it closes.
TEST_F(CupCollection, TheCupTutorialLeadsFromTheRevealThroughHomeToTheNewCupChosen) {
    UseCups({0, 5, 10});
    Ok("patch {\"guide\":{\"intro\":true,\"magnet\":true,\"shuffle\":true}}");
    WinAndContinue(5);
    Claim();
    EXPECT_TRUE(Shown("UIHome"));
    ASSERT_TRUE(WaitFor("UIGuide"));
    EXPECT_TRUE(Active("UIGuide", "buttonCollection"));
    EXPECT_EQ(Ok("click UIGuide buttonCollection")["clicked"], true);
    EXPECT_FALSE(Ok("state")["gameData"]["guide"]["collection"].get<bool>()) << "opening sets no flag";
    ASSERT_TRUE(WaitFor("UIPopupCollection"));
    Ok("run 1");  // the choice is pointed at 0.9 s after the popup opened
    ASSERT_TRUE(Shown("UIGuide"));
    EXPECT_TRUE(Active("UIGuide", "buttonSelectCup"));
    EXPECT_FALSE(Active("UIPopupCollection", "subtitle"))
        << "the guide's caption lies where the subtitle was";
    EXPECT_EQ(Ok("click UIGuide buttonSelectCup")["clicked"], true);
    EXPECT_FALSE(Shown("UIGuide"));
    EXPECT_TRUE(Active("UIPopupCollection", "subtitle"));
    EXPECT_TRUE(Ok("state")["gameData"]["guide"]["collection"].get<bool>());
    EXPECT_EQ(Record(), engine::Json::parse(R"({"id":2,"unlocked":[1,2]})"));
    // Closing the collection checks the day's features: today's gift is due, so the calendar.
    EXPECT_EQ(Ok("click UIPopupCollection buttonClose")["clicked"], true);
    Ok("run 1");
    EXPECT_TRUE(Shown("UIDailyRewards"));
}

// The cup tutorial put off at the second cup (the game left while its first step was up) comes
// with the third, won on level 12 as in the shipped table: its choice points at and takes the
// third cup's card, not the second card of the list.
TEST_F(CupCollection, TheTutorialsChoicePointsAtAndTakesTheCupJustRevealed) {
    UseCups({0, 5, 12, 20, 30, 45});
    Ok("patch {\"guide\":{\"intro\":true,\"magnet\":true,\"shuffle\":true,\"collection\":false}}");
    Own("[1,2]");
    WinAndContinue(12);
    Claim();
    ASSERT_TRUE(WaitFor("UIGuide"));
    EXPECT_EQ(Ok("click UIGuide buttonCollection")["clicked"], true);
    ASSERT_TRUE(WaitFor("UIPopupCollection"));
    Ok("run 1");
    ASSERT_EQ(Hints()["guide"]["shown"], "selectCup");
    // The guide's button lies over the third cup's card.
    auto* popup = GameUI::Get<UIPopupCollection>();
    auto* guide = GameUI::Get<UIGuide>();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(guide, nullptr);
    const UICardItem* third = popup->CardOf(3);
    ASSERT_NE(third, nullptr);
    engine::Canvas::ForceUpdateCanvases();
    const auto want = third->Owner().GetComponent<engine::RectTransform>()->WorldCorners();
    const auto got = guide->buttonSelectCup->Owner().GetComponent<engine::RectTransform>()->WorldCorners();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(want[i].x, got[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(want[i].y, got[i].y, 1e-3f) << "corner " << i;
    }
    EXPECT_EQ(Ok("click UIGuide buttonSelectCup")["clicked"], true);
    EXPECT_EQ(Record(), engine::Json::parse(R"({"id":3,"unlocked":[1,2,3]})"));
    EXPECT_EQ(Cards()[2], Card(3, true, true));
    EXPECT_EQ(Cards()[1], Card(2, true, false));
}

// A cup won and left by the win popup's Home is revealed over the home screen once the player is
// there; the reveal's Continue closes it there and leads on as after Continue: to the cup
// tutorial while it is due, else to the day's check (today's gift) that the arrival left to it.
TEST_F(CupCollection, ACupWonAndLeftByHomeIsRevealedOverTheHomeScreenAndLeadsOnFromThere) {
    UseCups({0, 5, 10});
    for (const bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "the cup tutorial done" : "the cup tutorial due");
        Ok(std::string("patch {\"guide\":{\"intro\":true,\"magnet\":true,\"shuffle\":true,\"collection\":") +
           (tutorialDone ? "true" : "false") + R"(},"lastUpdateDaily":0,"dailyRewards":{"received":false}})");
        Own("[1]");
        Win(5);
        ASSERT_TRUE(WaitFor("UIPopupWin"));
        for (int i = 0; i < 400 && !Active("UIPopupWin", "buttonHome"); ++i) Ok("step 1");
        ASSERT_EQ(Ok("click UIPopupWin buttonHome")["clicked"], true);
        Ok("run 4.5");  // the transition home, both halves
        EXPECT_EQ(Ok("state")["screens"], engine::Json::array({"UIHome", "UISkinClaimed"}));
        EXPECT_EQ(Text("UISkinClaimed", "textTitle"), "A NEW CUP AWAITS");
        EXPECT_TRUE(Ok("state")["board"]["fruits"].empty()) << "the board is cleared";
        ToTheClaim();
        EXPECT_EQ(Text("UISkinClaimed", "textTitle"), "A NEW CUP UNLOCKED");
        Ok("events");
        ASSERT_EQ(Ok("click UISkinClaimed buttonContinue")["clicked"], true);
        Ok("run 1");
        EXPECT_FALSE(Shown("UISkinClaimed"));
        EXPECT_TRUE(Shown("UIHome"));
        EXPECT_TRUE(Events("level_start").empty()) << "home, not the next level";
        EXPECT_EQ(Record(), engine::Json::parse(R"({"id":1,"unlocked":[1,2]})"));
        if (!tutorialDone) {
            ASSERT_TRUE(Shown("UIGuide"));
            EXPECT_EQ(Hints()["guide"]["shown"], "collection");
            EXPECT_EQ(Ok("click UIGuide buttonCollection")["clicked"], true);
            ASSERT_TRUE(WaitFor("UIPopupCollection"));
            Ok("run 1");
            EXPECT_EQ(Ok("click UIGuide buttonSelectCup")["clicked"], true);
            EXPECT_EQ(Record(), engine::Json::parse(R"({"id":2,"unlocked":[1,2]})"));
            EXPECT_EQ(Ok("click UIPopupCollection buttonClose")["clicked"], true);
            Ok("run 1");
        }
        EXPECT_TRUE(Shown("UIDailyRewards")) << "the day's check: today's gift";
        for (int i = 0; i < 8; ++i)
            if (UILayer* top = GameUI::Get(); top && !top->IsType<UIHome>()) top->Hide();
        Ok("step 2");
    }
}

}  // namespace
}  // namespace fruitcup::test
