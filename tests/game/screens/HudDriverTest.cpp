// The gameplay screen, the quit warning and the extras offer, played through the driver: clicks
// on the screens' fields, the back key, and what the record, the board and the events show after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver/Driver.h"
#include "game/board/LevelManager.h"
#include "game/screens/UIGamePlay.h"
#include "game/ui/GameUI.h"

using namespace fruitcup;
using engine::Json;

namespace {

// Plays the gameplay screen, its popups and the way home through driver commands, and checks the
// screen's fields against the record, the board and the reported events. Load merges changes into
// the record, starts the level and throws away the events of the start; Click insists that the
// button took the press and then runs two frames. Events empties the list it returns, so tests
// call it once before an action to judge that action alone. Where playing would be slow or
// uncertain, a test reports the board's progress or its end through LevelManager itself.
struct HudDriver : ::testing::Test {
    Driver d{DriverOptions{
        .now = 1700000000.0, .tzOffset = 0, .seed = 7, .dataDir = FRUITCUP_TEST_DATA_DIR, .bare = true}};

    void SetUp() override {
        ASSERT_TRUE(d.Ok()) << d.Error();
        Ok("step 5");  // the services are up and the game has started
    }
    Json Run(const std::string& line) { return Json::parse(d.Execute(line)); }
    Json Ok(const std::string& line) {
        Json j = Run(line);
        EXPECT_EQ(j["ok"], true) << line << ": " << j.dump();
        return j;
    }
    /// Starts `level` with the given record changes and runs its first frame (the HUD's set-up).
    void Load(int level, const std::string& currencies = "{}") {
        // The patch is merged: currencies that aren't named keep the values the test left behind.
        // Loading a second level therefore doesn't restore lives or coins by itself.
        Ok("patch {\"level\":" + std::to_string(level) + ",\"currencies\":" + currencies + "}");
        Ok("load");
        Ok("step 2");
        Ok("events");  // what the start reported is not what the tests look at
    }
    Json Hud() { return Ok("ui UIGamePlay")["fields"]; }
    Json Record() { return Ok("state")["gameData"]; }
    Json Screens() { return Ok("state")["screens"]; }
    /// The events since the last call, as [name, {parameter: value}].
    std::vector<std::pair<std::string, Json>> Events() {
        std::vector<std::pair<std::string, Json>> out;
        // Kept in a variable so that the list stays alive while the loop walks it; a reference
        // into a temporary answer would dangle.
        const Json answer = Ok("events");
        for (const Json& e : answer["events"]) {
            Json params = Json::object();
            // Each parameter arrives as a [name, value] pair and is turned into an object, so that
            // tests can look a value up by name.
            for (const Json& p : e["params"]) params[p[0].get<std::string>()] = p[1];
            out.emplace_back(e["name"].get<std::string>(), params);
        }
        return out;
    }
    void Click(const std::string& screenAndField) {
        Json j = Ok("click " + screenAndField);
        // A press that must have no effect can't go through here; such tests send the command with
        // Ok and look at the result.
        EXPECT_EQ(j["clicked"], true) << screenAndField << ": " << j.dump();
        Ok("step 2");
    }
};

bool Has(const std::vector<std::pair<std::string, Json>>& events, const std::string& name) {
    // Looks at the names alone; the parameters play no part.
    for (const auto& [n, p] : events)
        if (n == name) return true;
    return false;
}

}  // namespace

TEST_F(HudDriver, BoosterButtonsAndBadgesFollowTheLevelAndTheCounts) {
    struct Case {
        int level;
        const char* currencies;
        bool magnet, magnetCount, magnetAd, shuffle, shuffleCount, shuffleAd;
    };
    // The magnet button appears at level 2 and the shuffle button at level 3, each without a badge
    // on that first level, even at a count of 0. Later the badge shows the number while there is
    // something left, and the ad icon at zero. In the first row the counts are 1 but neither
    // button shows, so the "&&" in the checks below turns the expected badges off.
    const Case cases[] = {
        {1, R"({"magnet":1,"shuffle":1})", false, true, false, false, true, false},
        {2, R"({"magnet":1,"shuffle":1})", true, false, false, false, true,
         false},  // magnet tutorial: no badge
        {2, R"({"magnet":0,"shuffle":0})", true, false, false, false, false, true},
        {3, R"({"magnet":0,"shuffle":2})", true, false, true, true, false, false},  // shuffle tutorial
        {4, R"({"magnet":2,"shuffle":0})", true, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " " << c.currencies);
        Load(c.level, c.currencies);
        Json hud = Hud();
        EXPECT_EQ(hud["textLevel"]["text"], "Lv." + std::to_string(c.level));
        EXPECT_EQ(hud["buttonMagnet"]["active"], c.magnet);
        EXPECT_EQ(hud["buttonShuffle"]["active"], c.shuffle);
        // A badge counts only where its button shows.
        EXPECT_EQ(hud["magnetCount"]["active"], c.magnet && c.magnetCount);
        EXPECT_EQ(hud["magnetIconAd"]["active"], c.magnet && c.magnetAd);
        EXPECT_EQ(hud["shuffleCount"]["active"], c.shuffle && c.shuffleCount);
        EXPECT_EQ(hud["shuffleIconAd"]["active"], c.shuffle && c.shuffleAd);
        const Json record = Record()["currencies"];
        // The number is written from the record even where its badge is hidden, so it is checked
        // in each case.
        EXPECT_EQ(hud["textMagnetNumber"]["text"], std::to_string(record["magnet"].get<int>()));
        EXPECT_EQ(hud["textShuffleNumber"]["text"], std::to_string(record["shuffle"].get<int>()));
    }
}

TEST_F(HudDriver, TheTutorialMagnetIsFreeAndReportsNothingWhileALaterOneIsCounted) {
    Load(2, R"({"magnet":1})");
    Click("UIGamePlay buttonMagnet");
    // Gives the magnet's fruits time to reach the orders before they are summed up.
    Ok("run 1");
    Json s = Ok("state");
    int served = 0;
    for (const Json& o : s["board"]["orders"]) served += o["total"].get<int>();
    EXPECT_GT(served, 0) << "the magnet sent fruits";
    EXPECT_EQ(s["gameData"]["currencies"]["magnet"], 1);
    // Free use leaves no trace: the count stays at 1, no daily quest task is made, and not even
    // the click is reported.
    EXPECT_EQ(s["gameData"]["dailyQuest"]["tasks"], Json::array());
    EXPECT_TRUE(Events().empty());

    // Two levels later the same button costs one: 2 becomes 1, and the reported balance is the
    // count after the use.
    Load(4, R"({"magnet":2})");
    Click("UIGamePlay buttonMagnet");
    EXPECT_EQ(Record()["currencies"]["magnet"], 1);
    EXPECT_EQ(Hud()["textMagnetNumber"]["text"], "1");
    auto events = Events();
    // Exactly two events, the spending first and the click second. The check is fatal because the
    // lines below index the list.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "resource_sink");
    EXPECT_EQ(events[0].second["name"], "magnet");
    EXPECT_EQ(events[0].second["balance"], 1.0);
    EXPECT_EQ(events[0].second["item"], "useMagnet");
    EXPECT_EQ(events[1].first, "attribution_click");
    EXPECT_EQ(events[1].second["attribution_name"], "buttonMagnet");
}

TEST_F(HudDriver, AnOfferTakenForCoinsSetsTheBoosterToItsMaximumWhateverItWas) {
    // Enough for two offers at 50, so the 70 coins left at the end show that one was paid for.
    Load(4, R"({"magnet":0,"coin":120})");
    Click("UIGamePlay buttonMagnet");
    EXPECT_EQ(Screens(), Json::array({"UIGamePlay", "UIPopupExtra"}));
    Json offer = Ok("ui UIPopupExtra")["fields"];
    EXPECT_EQ(offer["groupExtraMagnet"]["active"], true);
    EXPECT_EQ(offer["groupExtraCup"]["active"], false);
    EXPECT_EQ(offer["textCoin"]["text"], "50");
    // With the count still at 0, setting it to 3 and adding 3 would look the same. From 2, adding
    // would give 5.
    Ok("patch {\"currencies\":{\"magnet\":2}}");  // the count changes while the offer is up
    Events();
    Click("UIPopupExtra buttonGetWithCoin");
    EXPECT_EQ(Screens(), Json::array({"UIGamePlay"}));
    EXPECT_EQ(Record()["currencies"]["magnet"], 3) << "set to the maximum, not added";
    EXPECT_EQ(Record()["currencies"]["coin"], 70);
    EXPECT_EQ(Hud()["textCoin"]["text"], "70");
    EXPECT_EQ(Hud()["magnetCount"]["active"], true);
    auto events = Events();
    // Other events may follow, but the first two are fixed: the coins go out before the magnets
    // come in.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].first, "resource_sink");
    EXPECT_EQ(events[0].second["name"], "coin");
    EXPECT_EQ(events[0].second["item"], "getMagnet");
    EXPECT_EQ(events[1].first, "resource_source");
    EXPECT_EQ(events[1].second["name"], "magnet");
    // The event reports the offer's full 3, although the count rose by just one, from 2 to 3.
    EXPECT_EQ(events[1].second["amount"], 3.0);
    EXPECT_EQ(events[1].second["item"], "getMagnet");
}

TEST_F(HudDriver, TooFewCoinsLeaveTheOfferUpWithItsToast) {
    // One coin short of the 50 an offer costs, the nearest miss there is.
    Load(10, R"({"shuffle":0,"coin":49})");
    Click("UIGamePlay buttonShuffle");
    Click("UIPopupExtra buttonGetWithCoin");
    Json s = Ok("state");
    EXPECT_EQ(s["screens"], Json::array({"UIGamePlay", "UIPopupExtra"}));
    EXPECT_EQ(s["gameData"]["currencies"]["shuffle"], 0);
    EXPECT_EQ(s["gameData"]["currencies"]["coin"], 49);
    // Fatal, because back() on an empty list below would be undefined.
    ASSERT_FALSE(s["toasts"].empty());
    EXPECT_EQ(s["toasts"].back(), "Not enough coin");
}

TEST_F(HudDriver, AnOfferWatchedToItsRewardDelivers) {
    Load(10, R"({"shuffle":0})");
    Click("UIGamePlay buttonShuffle");
    Click("UIPopupExtra buttonGetWithAds");
    EXPECT_EQ(Screens().back(), "AdScreen");
    // Lets the ad run to its reward before it is closed. Closing it then also takes the offer away
    // and leaves the player on the level.
    Ok("run 5");
    Click("AdScreen buttonClose");
    EXPECT_EQ(Screens(), Json::array({"UIGamePlay"}));
    EXPECT_EQ(Record()["currencies"]["shuffle"], 3);
}

TEST_F(HudDriver, TheBackKeyClosesAnOfferAndDeliversNothing) {
    Load(4, R"({"coin":500})");
    const std::size_t orders = Ok("state")["board"]["orders"].size();
    for (const char* opener : {"UIGamePlay buttonAddOrder", "UIGamePlay buttonAddDishes[0]"}) {
        SCOPED_TRACE(opener);
        Click(opener);
        EXPECT_EQ(Screens(), Json::array({"UIGamePlay", "UIPopupExtra"}));
        // Sent directly, not through Click, so the two frames that let the popup go have to follow
        // by hand.
        Ok("back");
        Ok("step 2");
        Json s = Ok("state");
        EXPECT_EQ(s["screens"], Json::array({"UIGamePlay"}));
        EXPECT_EQ(s["board"]["orders"].size(), orders);
        // Four dishes is the queue without any extra one; together with the unchanged orders and
        // coins it shows that nothing was bought.
        EXPECT_EQ(s["board"]["queue"].size(), 4u);
        EXPECT_EQ(s["gameData"]["currencies"]["coin"], 500);
        EXPECT_EQ(Hud()["buttonAddOrder"]["active"], true);
    }
}

TEST_F(HudDriver, EachOfferHasItsPlacementAndDeliversItsOwnItem) {
    Load(4, R"({"coin":500})");
    const std::size_t orders = Ok("state")["board"]["orders"].size();
    Click("UIGamePlay buttonAddOrder");
    EXPECT_EQ(Ok("ui UIPopupExtra")["fields"]["groupExtraCup"]["active"], true);
    // Drops the event of the press that opened the offer, so that index 0 below is the payment.
    Events();
    Click("UIPopupExtra buttonGetWithCoin");
    EXPECT_EQ(Events().at(0).second["item"], "getExtraCup");
    EXPECT_EQ(Hud()["buttonAddOrder"]["active"], false);
    // The bought order is really on the board, and its button is gone because the offer can be
    // taken once per level.
    EXPECT_EQ(Ok("state")["board"]["orders"].size(), orders + 1);

    // The middle slot is bought on purpose: the buttons on both sides must stay, which shows that
    // the index reaches the right slot.
    Click("UIGamePlay buttonAddDishes[1]");
    EXPECT_EQ(Ok("ui UIPopupExtra")["fields"]["groupExtraDish"]["active"], true);
    Events();
    Click("UIPopupExtra buttonGetWithCoin");
    EXPECT_EQ(Events().at(0).second["item"], "getExtraDish");
    Json dishes = Hud()["buttonAddDishes"]["items"];
    ASSERT_EQ(dishes.size(), 3u) << "one button per lockable slot";
    EXPECT_EQ(dishes[0]["active"], true);
    EXPECT_EQ(dishes[1]["active"], false);
    EXPECT_EQ(dishes[2]["active"], true);
    Json s = Ok("state");
    EXPECT_EQ(s["board"]["queue"].size(), 5u);
    // Two offers at 50 each from 500 coins.
    EXPECT_EQ(s["gameData"]["currencies"]["coin"], 400);

    // The next level brings both buttons back.
    Load(4);
    EXPECT_EQ(Hud()["buttonAddOrder"]["active"], true);
    const Json after = Hud();  // kept while its list is read
    for (const Json& dish : after["buttonAddDishes"]["items"]) EXPECT_EQ(dish["active"], true);
}

TEST_F(HudDriver, ReplayIsUsableOncePerLevel) {
    Load(4);
    ASSERT_EQ(Hud()["buttonReplay"]["interactable"], true);
    Click("UIGamePlay buttonReplay");
    auto events = Events();
    EXPECT_TRUE(Has(events, "level_start")) << "the level was built again";
    EXPECT_TRUE(Has(events, "attribution_click"));
    EXPECT_EQ(Hud()["buttonReplay"]["interactable"], false);
    // Sent with Ok because Click would demand that the disabled button take the press.
    Ok("click UIGamePlay buttonReplay");
    Ok("step 2");
    EXPECT_FALSE(Has(Events(), "level_start")) << "a second replay does nothing";
    EXPECT_EQ(Record()["currencies"]["lives"], 5) << "no life spent";
}

TEST_F(HudDriver, HomeInFreeLifeTimeLeavesAtOnceAndOtherwiseAsksFirst) {
    Load(4);
    // Down to 3 of 5, so a life wrongly taken and a life wrongly given would both show.
    Ok("lives -2");
    Ok("freelives 600");
    Click("UIGamePlay buttonHome");
    EXPECT_EQ(Screens(), Json::array({"UIGamePlay", "UITransition"})) << "no warning";
    Events();
    Ok("run 5");
    EXPECT_FALSE(Has(Events(), "level_start")) << "no level loaded again";
    EXPECT_EQ(Screens(), Json::array({"UIHome"})) << "the home screen, the level left";
    EXPECT_EQ(Record()["currencies"]["lives"], 3);

    // Ends the free-life time and leaves the lives at 3, so that the same button now has to ask.
    Load(4, R"({"freeLiveTime":0})");
    Click("UIGamePlay buttonHome");
    EXPECT_EQ(Screens(), Json::array({"UIGamePlay", "UIPopupWarning"}));
    EXPECT_EQ(Ok("ui UIPopupWarning")["fields"]["textDescription"]["text"],
              "Are you sure to quit?\n You will lose a live");
    Ok("back");
    Ok("step 2");
    EXPECT_EQ(Screens(), Json::array({"UIGamePlay"}));
    EXPECT_EQ(Record()["currencies"]["lives"], 3) << "closing takes no life";
    Click("UIGamePlay buttonHome");
    Click("UIPopupWarning buttonAccept");
    // The life goes as soon as the player accepts, while the cover is still on its way.
    EXPECT_EQ(Record()["currencies"]["lives"], 2);
    EXPECT_EQ(Screens(), Json::array({"UIGamePlay", "UITransition"}));
}

// A fruit tapped last may still be flying to the last free dish when the player leaves for home,
// and its landing can lose the level behind the cover: the lose popup would come up under the
// home screen and take a second life. A level the player has left is over and ends no more.
TEST_F(HudDriver, ALevelLeftForHomeDoesNotEndBehindTheCover) {
    struct Case {
        const char* name;
        int freeLifeSeconds;
        int livesAfter;
    };
    // Leaving costs one life of five in the first case, and none in free-life time. A loss that
    // still counted behind the cover would take the first case down to 3.
    const Case cases[] = {{"a life paid for leaving", 0, 4}, {"free-life time", 600, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears any free-life time, and the next line fills the lives up again, so each case
        // starts from the same five.
        Load(4, R"({"freeLiveTime":0})");
        Ok("lives 5");
        if (c.freeLifeSeconds) Ok("freelives " + std::to_string(c.freeLifeSeconds));
        Click("UIGamePlay buttonHome");
        if (!c.freeLifeSeconds) Click("UIPopupWarning buttonAccept");
        ASSERT_EQ(Screens(), Json::array({"UIGamePlay", "UITransition"}));
        // A few frames into the transition: the cover is up but the level is still beneath it,
        // which is when a late landing can report its loss.
        Ok("step 6");
        // The landing's verdict, as the board gives it when nothing fits any order.
        LevelManager::Instance().OnGameEnd(false);
        // Long enough for the rest of the transition, and for a lose popup to have come up if the
        // end had been accepted.
        Ok("run 4");
        EXPECT_TRUE(Ok("state")["lastEnd"].is_null()) << "the level left has ended";
        EXPECT_EQ(Screens(), Json::array({"UIHome"}));
        EXPECT_EQ(Record()["currencies"]["lives"], c.livesAfter);
        Ok("freelives 0");
    }
}

TEST_F(HudDriver, TheProgressBarEasesToItsValueAndRoundsHalvesToEven) {
    struct Case {
        float progress;
        const char* text;
    };
    // The label shows what is left of 1 in percent. 0.875 leaves 12.5, which goes down to the even
    // 12, while 0.625 leaves 37.5, which goes up to the even 38. Both fractions are exact in a
    // float, so they are true halves; 0.2 is an ordinary value.
    const Case cases[] = {{0.875f, "12%"}, {0.625f, "38%"}, {0.2f, "80%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        Load(4);
        ASSERT_EQ(Hud()["fillMask"]["fill"], 1.0);
        // The board reports an order done; the bar follows over half a second.
        LevelManager::Instance().onProgressChanged.Invoke(c.progress);
        Ok("step 1");
        // 1/4 of the time in (the first frame only starts): 3t² − 2t³ at t = 0.5 is 0.5.
        Ok("step 14");
        // Halfway between the full bar and the target: for 0.2 that is 1 + 0.5 * -0.8 = 0.6. The
        // tolerance allows for a frame more or less.
        const double half = 1.0 + 0.5 * (c.progress - 1.0);
        EXPECT_NEAR(Hud()["fillMask"]["fill"].get<double>(), half, 0.03);
        // 35 frames in total, past the 30 that half a second takes, so the bar must now stand
        // exactly on its value.
        Ok("step 20");
        Json hud = Hud();
        EXPECT_FLOAT_EQ(hud["fillMask"]["fill"].get<float>(), c.progress);
        EXPECT_EQ(hud["textPercent"]["text"], c.text);
    }
}

TEST_F(HudDriver, TheSettingsDropDownOpensClosesAndItsSwitchesSetTheRecord) {
    Load(4);
    Click("UIGamePlay buttonSettings");
    // Lets the drop-down finish opening before a switch in it is used.
    Ok("run 0.5");
    EXPECT_EQ(Ok("toggle UIGamePlay toggleMusic")["isOn"], true);
    Ok("step 2");
    Json s = Ok("state");
    EXPECT_EQ(s["gameData"]["settings"]["music"], true);
    // The switch reaches both the saved setting and the music that is playing.
    EXPECT_EQ(s["music"]["muted"], false);
    Click("UIGamePlay buttonSettings");
    Ok("run 0.5");
    // Closed, the drop-down takes no touches.
    EXPECT_EQ(Ok("toggle UIGamePlay toggleSound")["toggled"], false);
    // The refused touch left the sound setting as it was.
    EXPECT_EQ(Record()["settings"]["sound"], true);
}

TEST_F(HudDriver, AHardLevelBringsItsBannerIn) {
    struct Case {
        int level;
        const char* state;
    };
    // Level 10 is a hard one and level 4 isn't, which the board's own flag confirms at the end of
    // each case.
    for (const Case c : {Case{4, "Idle"}, Case{10, "FadeIn"}}) {
        SCOPED_TRACE(c.level);
        Load(c.level);
        Ok("level-shown");  // the banner comes once the level is on screen
        const UIGamePlay* hud = GameUI::Get<UIGamePlay>();
        ASSERT_NE(hud, nullptr);
        // Read right after the command, with no frame run by the test, so the banner is seen just
        // as it starts to come in.
        EXPECT_EQ(hud->alert->CurrentState(), c.state);
        EXPECT_EQ(Ok("state")["board"]["hard"], c.level == 10);
    }
}

TEST_F(HudDriver, ALevelEndClosesTheOfferThenTheHudAndARevivePutsTheHudBackAsItWas) {
    Load(10, R"({"coin":500})");
    // Moves the bar away from its starting value of 1.0. Without this, a HUD put back as it was
    // could not be told from one set up afresh.
    LevelManager::Instance().onProgressChanged.Invoke(0.5f);
    // A full second, so the half-second easing is over before the level ends.
    Ok("run 1");
    Click("UIGamePlay buttonAddOrder");
    ASSERT_EQ(Screens(), Json::array({"UIGamePlay", "UIPopupExtra"}));
    LevelManager::Instance().OnGameEnd(false);  // the board reports the loss
    Json s = Ok("state");
    EXPECT_EQ(s["screens"], Json::array({"UIGamePlay"})) << "the offer closes at once, delivering nothing";
    // Input is blocked between the end and the lose popup, and it is allowed again once the popup
    // is up.
    EXPECT_EQ(s["interactable"], false);
    EXPECT_EQ(s["gameData"]["currencies"]["coin"], 500);
    // Just over the second the HUD stays after the end.
    Ok("run 1.2");
    s = Ok("state");
    EXPECT_EQ(s["screens"], Json::array({"UIPopupLose"})) << "the HUD hides a second after the end";
    EXPECT_EQ(s["interactable"], true);
    EXPECT_EQ(Ok("revive")["result"], true);
    Ok("step 2");
    EXPECT_EQ(Screens(), Json::array({"UIGamePlay"}));
    Json hud = Hud();
    // A newly started level shows a full bar, so "50%" and the half-filled mask prove that the old
    // state survived the revive.
    EXPECT_EQ(hud["textPercent"]["text"], "50%") << "put back without a refresh";
    EXPECT_FLOAT_EQ(hud["fillMask"]["fill"].get<float>(), 0.5f);
}

TEST_F(HudDriver, TheShuffleGathersTheFruitsAtItsButtonFromTheFirstLevelOn) {
    for (int level : {4, 9}) {
        SCOPED_TRACE(level);
        Load(level);
        const UIGamePlay* hud = GameUI::Get<UIGamePlay>();
        ASSERT_TRUE(hud && hud->buttonShuffle);
        // Compares addresses: the respawn point must be this button's own object, not another one
        // that happens to lie at the same place.
        EXPECT_EQ(LevelManager::Instance().respawnPoint.Get(), &hud->buttonShuffle->Owner());
        // The position is compared as well, so the board is known to use the place where the
        // button stands after layout.
        EXPECT_EQ(LevelManager::Instance().RespawnPosition(), hud->buttonShuffle->GetTransform().Position());
    }
}
