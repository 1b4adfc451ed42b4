// Ten levels played the way a player plays them: taps on the board and presses on the screens'
// buttons only, through the HUD's boosters, the win popup's continue, the lose popup's revives by
// coins and by video, giving up and restarting, and a replay. After each level the record and the
// reported events must say what happened.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "tests/game/screens/LevelEndPopupsFixture.h"

namespace fruitcup::test {
namespace {

class TenLevels : public LevelEndFixture {
  protected:
    /// Taps until the level ends; what it ended with (null when it did not within the taps).
    engine::Json PlayUntilTheEnd(bool toWin) {
        for (int i = 0; i < 600 && Ok("state")["lastEnd"].is_null(); ++i)
            if (!(toWin ? PlayOneTap(true) : LoseOneTap())) Ok("step 20");
        return Ok("state")["lastEnd"];
    }
    /// One tap of a player set on losing a hard level. While a dish is free: a fruit no order on
    /// screen wants, of the kind the pending orders ask for last (so it stays in its dish). Else a
    /// wanted fruit, the deepest (taking it uncovers the least), of the kind with the fewest
    /// uncovered copies: the orders on screen soon find nothing they want uncovered, the loss.
    /// (The level-end fixture's PlayOneTap(false) wins a hard level about one deal in four.)
    bool LoseOneTap() {
        const engine::Json b = Ok("state")["board"];
        bool dishFree = false;
        for (auto& q : b["queue"]) dishFree = dishFree || q["kind"].is_null();
        const auto soon = [&](int kind) {  // the first place of `kind` among the pending orders
            const engine::Json& pending = b["pending"];
            for (std::size_t i = 0; i < pending.size(); ++i)
                if (pending[i] == kind) return static_cast<int>(i);
            return static_cast<int>(pending.size());
        };
        std::map<int, int> uncovered;
        for (auto& f : b["fruits"])
            if (f["enabled"].get<bool>()) ++uncovered[f["kind"].get<int>()];
        // The better pick first: (wanted, deepest, scarcest) or (unwanted, asked for last, deepest).
        int unwanted = -1, wanted = -1;
        std::tuple<int, int> unwantedKey{-1, -1}, wantedKey{-1, 0};
        for (std::size_t f = 0; f < b["fruits"].size(); ++f) {
            const engine::Json& fruit = b["fruits"][f];
            if (!fruit["enabled"].get<bool>()) continue;
            const int kind = fruit["kind"].get<int>();
            const int layer = fruit["layer"].get<int>();
            bool isWanted = false;
            for (auto& o : b["orders"]) isWanted = isWanted || o["kind"] == kind;
            if (isWanted) {
                const std::tuple<int, int> key{layer, -uncovered[kind]};
                if (wanted < 0 || key > wantedKey)
                    std::tie(wanted, wantedKey) = std::pair{static_cast<int>(f), key};
            } else {
                const std::tuple<int, int> key{soon(kind), layer};
                if (unwanted < 0 || key > unwantedKey)
                    std::tie(unwanted, unwantedKey) = std::pair{static_cast<int>(f), key};
            }
        }
        const int pick = dishFree && unwanted >= 0 ? unwanted : wanted >= 0 ? wanted : unwanted;
        if (pick < 0) return false;
        Ok("tap-fruit " + std::to_string(pick));
        Ok("step 20");
        return true;
    }
    int Level() { return Ok("state")["gameData"]["level"].get<int>(); }
    int Lives() { return Currencies()["lives"].get<int>(); }
    /// Presses a button of a shown screen; the press must reach it.
    void Press(const std::string& screen, const std::string& field) {
        ASSERT_TRUE(WaitFor(screen, 300)) << screen;
        for (int i = 0; i < 300 && !Active(screen, field); ++i) Ok("step 1");
        ASSERT_EQ(Ok("click " + screen + " " + field)["clicked"], true) << screen << "." << field;
    }
    /// After a win: the popup's reveal, continue, and the transition into the next level, which
    /// ends with the HUD alone or with the level's tutorial over it.
    void ContinueAfterWin(bool tutorial = false) {
        Press("UIPopupWin", "buttonContinue");
        Ok("run 4.5");
        ASSERT_EQ(Ok("state")["screens"], tutorial ? engine::Json::array({"UIGamePlay", "UIGuide"})
                                                   : engine::Json::array({"UIGamePlay"}));
    }
    /// After the win that completes a cup: the popup's continue, the reveal's claim and
    /// continue, and the transition into the next level.
    void ContinueThroughTheCupReveal() {
        Press("UIPopupWin", "buttonContinue");
        Press("UISkinClaimed", "buttonClaim");
        Press("UISkinClaimed", "buttonContinue");
        Ok("run 4.5");
        ASSERT_EQ(Ok("state")["screens"], engine::Json::array({"UIGamePlay"}));
    }
    /// The level_end events since the last look, as (level, status) pairs in order.
    std::vector<std::pair<int, std::string>> LevelEnds() {
        std::vector<std::pair<int, std::string>> out;
        for (auto& e : Events("level_end"))
            out.emplace_back(Param(e, "level").get<int>(), Param(e, "status").get<std::string>());
        return out;
    }
    using Ends = std::vector<std::pair<int, std::string>>;
};

TEST_F(TenLevels, PlayedWithTapsAndButtonsOnlyTheRecordAndTheEventsFollowEveryLevel) {
    // The cup tutorial has its own tests: here the cup's reveal goes on to the next level.
    Ok("patch {\"guide\":{\"collection\":true}}");
    Ok("load");
    Ok("events");  // start from the level's start

    // Level 1: won by taps alone.
    ASSERT_EQ(PlayUntilTheEnd(true), true);
    ContinueAfterWin(true);
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(LevelEnds(), (Ends{{1, "win"}}));

    // Level 2: the free tutorial magnet through its guide over the HUD, then taps.
    const int magnets = Currencies()["magnet"].get<int>();
    Press("UIGuide", "buttonMagnet");
    Ok("run 1");
    EXPECT_EQ(Currencies()["magnet"], magnets) << "the tutorial magnet is free";
    EXPECT_EQ(Ok("state")["gameData"]["guide"]["magnet"], true);
    ASSERT_EQ(PlayUntilTheEnd(true), true);
    ContinueAfterWin(true);
    EXPECT_EQ(Level(), 3);
    EXPECT_EQ(LevelEnds(), (Ends{{2, "win"}}));

    // Level 3: the free tutorial shuffle through its guide, then taps.
    Press("UIGuide", "buttonShuffle");
    Ok("run 3");
    EXPECT_EQ(Ok("state")["gameData"]["guide"]["shuffle"], true);
    ASSERT_EQ(PlayUntilTheEnd(true), true);
    ContinueAfterWin();
    EXPECT_EQ(Level(), 4);
    EXPECT_EQ(LevelEnds(), (Ends{{3, "win"}}));

    // Level 4: one replay from the HUD (no life spent), then a win.
    PlayOneTap(true);
    Press("UIGamePlay", "buttonReplay");
    Ok("run 1");
    EXPECT_EQ(Ok("ui UIGamePlay")["fields"]["buttonReplay"]["interactable"], false) << "one replay a level";
    EXPECT_EQ(Lives(), 5);
    ASSERT_EQ(PlayUntilTheEnd(true), true);
    ContinueAfterWin();
    EXPECT_EQ(Level(), 5);
    EXPECT_EQ(LevelEnds(), (Ends{{4, "win"}}));

    // Levels 5 to 9 (5 completes a cup, revealed after the win popup): won by taps.
    for (int level = 5; level <= 9; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(PlayUntilTheEnd(true), true);
        if (level == 5) {
            ContinueThroughTheCupReveal();
            EXPECT_EQ(Ok("state")["gameData"]["collection"]["unlocked"], engine::Json::array({1, 2}));
        } else {
            ContinueAfterWin();
        }
        EXPECT_EQ(LevelEnds(), (Ends{{level, "win"}}));
    }
    ASSERT_EQ(Level(), 10);

    // Level 10, a hard level, lost three times: revived by a video watched to its reward, then
    // given up and restarted from the confirm popup (a life gone), then revived by coins; then won.
    // (Dealt anew first by the HUD's replay: the deal this seed gives is one of the few that
    // LoseOneTap cannot lose.)
    PlayOneTap(true);
    Press("UIGamePlay", "buttonReplay");
    Ok("run 1");
    EXPECT_EQ(Lives(), 5) << "a replay takes no life";
    ASSERT_EQ(PlayUntilTheEnd(false), false);
    EXPECT_EQ(Lives(), 4);
    Press("UIPopupLose", "buttonRevive");
    WatchVideo();
    Ok("run 1");
    EXPECT_EQ(Ok("state")["screens"], engine::Json::array({"UIGamePlay"}));
    EXPECT_EQ(Lives(), 5) << "the life taken at the loss comes back with the revive";
    EXPECT_EQ(LevelEnds(), (Ends{{10, "lose"}})) << "the lose popup's hiding reports the level's end";

    ASSERT_EQ(PlayUntilTheEnd(false), false);
    Press("UIPopupLose", "buttonClose");
    Press("UIPopupConfirm", "buttonRestart");
    Ok("run 4.5");
    EXPECT_EQ(Lives(), 4) << "giving up keeps the life the loss took";
    EXPECT_EQ(Level(), 10) << "the same level again";
    EXPECT_EQ(LevelEnds(), (Ends{{10, "lose"}}));

    Ok("coins 600 dailyQuest");  // the coins some days of quests would bring
    const int coinsBefore = Currencies()["coin"].get<int>();
    ASSERT_EQ(PlayUntilTheEnd(false), false);
    EXPECT_EQ(Lives(), 3);
    Press("UIPopupLose", "buttonPlayOnCoin");
    Ok("run 1");
    EXPECT_EQ(Lives(), 4);
    EXPECT_LT(Currencies()["coin"].get<int>(), coinsBefore) << "the revive was paid";
    EXPECT_EQ(LevelEnds(), (Ends{{10, "lose"}}));

    engine::Json end = PlayUntilTheEnd(true);
    for (int revives = 0; end == false && revives < 3; ++revives) {
        Press("UIPopupLose", "buttonPlayOnCoin");
        Ok("run 1");
        end = PlayUntilTheEnd(true);
    }
    ASSERT_EQ(end, true);
    ContinueThroughTheCupReveal();  // level 10 completes the last cup
    EXPECT_EQ(Level(), 11);
    EXPECT_EQ(Ok("state")["gameData"]["collection"]["unlocked"], engine::Json::array({1, 2, 3}));

    // The record saved at the background reads back as the one in memory.
    const engine::Json before = Ok("state")["gameData"];
    Ok("pause");
    Ok("resume");
    EXPECT_EQ(Ok("state")["gameData"]["level"], before["level"]);
}

}  // namespace
}  // namespace fruitcup::test
