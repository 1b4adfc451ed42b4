// A new player's first week, played through the driver with clicks and taps only: the loading
// screen and the consent form, the three tutorials on levels 1 to 3, the first cup won, revealed
// and chosen through its tutorial (later orders come in it), the daily features appearing on the
// home screen, quests claimed, and a gift a day for eight days, the game quit and started again on
// the same store each day but the last, which begins while the game waits in the background. And
// a cup left by the win popup's Home: revealed over the home screen, its tutorial put off to the
// third cup, which the tutorial then chooses.
#include <gtest/gtest.h>

#include <string>

#include "app/driver/Driver.h"
#include "tests/common/TempDir.h"

namespace fruitcup::test {
namespace {

using engine::Json;

constexpr double kStart = 1700000000.0;
constexpr double kDay = 86400.0;

class Player {
  public:
    Player(const std::string& store, double now, const std::string& language = "en")
        : d_(DriverOptions{.prefsPath = store,
                           .now = now,
                           .tzOffset = 0,
                           .seed = 7,
                           .dataDir = FRUITCUP_TEST_DATA_DIR,
                           .languages = {language}}) {
        EXPECT_TRUE(d_.Ok()) << d_.Error();
    }
    Json Ok(const std::string& line) {
        Json j = Json::parse(d_.Execute(line));
        EXPECT_EQ(j["ok"], true) << line << " -> " << j.dump();
        return j;
    }
    Json State() { return Ok("state"); }
    bool Shown(const std::string& screen) {
        const Json state = State();
        for (const Json& s : state["screens"])
            if (s == screen) return true;
        return false;
    }
    bool Active(const std::string& screen, const std::string& field) {
        Json j = Json::parse(d_.Execute("ui " + screen));
        return j["ok"] == true && j["fields"][field]["active"] == true;
    }
    /// Runs frames until `field` of `screen` is shown (at most `seconds`).
    bool WaitActive(const std::string& screen, const std::string& field, double seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 6); ++i) {
            if (Active(screen, field)) return true;
            Ok("step 10");
        }
        return Active(screen, field);
    }
    /// Runs frames until `screen` is shown (at most `seconds`).
    bool WaitShown(const std::string& screen, double seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 6); ++i) {
            if (Shown(screen)) return true;
            Ok("step 10");
        }
        return Shown(screen);
    }
    void Click(const std::string& screen, const std::string& field) {
        ASSERT_TRUE(WaitActive(screen, field)) << screen << " " << field;
        EXPECT_EQ(Ok("click " + screen + " " + field)["clicked"], true) << screen << " " << field;
    }
    /// Plays the level on the board to its end as a careful player would: a fruit that a ready
    /// order wants, else one of the kind most waiting in the dishes, else any uncovered one.
    void PlayToTheEnd() {
        for (int tap = 0; tap < 400; ++tap) {
            const Json s = State();
            if (s["lastEnd"] == false) return;  // lost: the lose popup comes
            if (!s["lastEnd"].is_null() && s["board"]["fruits"].empty()) return;
            const Json& board = s["board"];
            if (board["ended"] == true) return;
            int pick = -1, fallback = -1;
            for (std::size_t i = 0; i < board["fruits"].size(); ++i) {
                const Json& f = board["fruits"][i];
                if (f["enabled"] != true) continue;
                if (fallback < 0) fallback = static_cast<int>(i);
                for (const Json& o : board["orders"])
                    if (o["ready"] == true && o["kind"] == f["kind"]) pick = static_cast<int>(i);
                if (pick >= 0) break;
            }
            if (pick < 0) {
                for (std::size_t i = 0; i < board["fruits"].size() && pick < 0; ++i) {
                    const Json& f = board["fruits"][i];
                    if (f["enabled"] != true) continue;
                    for (const Json& q : board["queue"])
                        if (q["kind"] == f["kind"]) pick = static_cast<int>(i);
                }
            }
            if (pick < 0) pick = fallback;
            if (pick < 0) {
                Ok("step 10");  // nothing uncovered yet: the deal or a flight is on its way
                continue;
            }
            Ok("tap-fruit " + std::to_string(pick));
            Ok("step 20");
        }
        FAIL() << "the level did not end";
    }
    /// Plays the level to a win and presses the win popup's Continue.
    void WinAndContinue(int level) {
        EXPECT_EQ(State()["gameData"]["level"], level);
        PlayToTheEnd();
        Ok("run 1.5");
        const Json s = State();
        ASSERT_EQ(s["lastEnd"], true) << "level " << level << " was lost";
        EXPECT_EQ(s["gameData"]["level"], level + 1);
        Click("UIPopupWin", "buttonContinue");
    }
    Json Record() { return State()["gameData"]; }

  private:
    Driver d_;
};

// The same week in every language the game speaks: the clicks go by field names, not by texts.
class FirstWeek : public ::testing::TestWithParam<const char*> {};

TEST_P(FirstWeek, ANewPlayersFirstWeekWithClicksOnly) {
    TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    int coins = 0;
    {
        Player p(store, kStart, GetParam());
        EXPECT_EQ(p.State()["language"], GetParam());
        // The loading bar, and the consent question of a first launch.
        p.Click("ConsentForm", "buttonAccept");
        EXPECT_EQ(p.Ok("start-wait ended")["reached"], true);

        // Level 1 and its guided first tap; levels 2 and 3 with the free magnet and shuffle.
        p.Click("UIGuide", "buttonMatch");
        p.WinAndContinue(1);
        p.Click("UIGuide", "buttonMagnet");
        EXPECT_TRUE(p.Record()["guide"]["magnet"].get<bool>());
        p.WinAndContinue(2);
        p.Click("UIGuide", "buttonShuffle");
        EXPECT_TRUE(p.Record()["guide"]["shuffle"].get<bool>());
        p.WinAndContinue(3);
        p.Ok("run 5");
        p.WinAndContinue(4);
        p.Ok("run 5");

        // Level 5 wins the second cup: revealed, claimed, then home with the cup tutorial.
        p.WinAndContinue(5);
        p.Click("UISkinClaimed", "buttonClaim");
        p.Click("UISkinClaimed", "buttonContinue");
        p.Click("UIGuide", "buttonCollection");
        p.Click("UIGuide", "buttonSelectCup");
        EXPECT_EQ(p.Record()["collection"], Json::parse(R"({"id":2,"unlocked":[1,2]})"));
        p.Click("UIPopupCollection", "buttonClose");

        // The daily features have come: today's gift first, then the home screen's buttons.
        ASSERT_TRUE(p.WaitShown("UIDailyRewards", 2));
        coins = p.Record()["currencies"]["coin"].get<int>();
        EXPECT_EQ(p.Ok("click UIDailyRewards dailyGiftBoxes[0]")["clicked"], true);
        p.Ok("run 3.5");
        EXPECT_EQ(p.Record()["currencies"]["coin"], coins + 100);
        EXPECT_EQ(p.Record()["dailyRewards"]["received"], true);
        p.Ok("back");
        p.Ok("run 1");
        EXPECT_TRUE(p.Active("UIHome", "buttonDailyRewards"));
        EXPECT_TRUE(p.Active("UIHome", "buttonDailyQuest"));
        EXPECT_TRUE(p.Active("UIHome", "buttonCollection"));
        EXPECT_TRUE(p.Active("UIHome", "dailyQuestNotice"));

        // The quests: the login and the wins since the tutorials ended are there to claim. The
        // first day check, on the day the tutorials ended, kept what that day had counted: the
        // wins of levels 3, 4 and 5 ("Quest complete! Win 1 level" came on level 3).
        const Json tasks = p.Record()["dailyQuest"]["tasks"];
        ASSERT_GE(tasks.size(), 4u) << tasks.dump();
        EXPECT_EQ(tasks[0], Json::parse(R"({"id":1,"quantity":1,"isClaimed":false})"));
        EXPECT_EQ(tasks[1], Json::parse(R"({"id":2,"quantity":1,"isClaimed":false})"));
        EXPECT_EQ(tasks[2], Json::parse(R"({"id":3,"quantity":3,"isClaimed":false})"));
        p.Click("UIHome", "buttonDailyQuest");
        ASSERT_TRUE(p.WaitActive("UIPopupDailyQuest", "buttonClose"));
        EXPECT_EQ(p.Ok("ui UIPopupDailyQuest")["fields"]["buttonClaim"]["items"][1]["active"], true)
            << "Win 1 level, to claim";
        coins = p.Record()["currencies"]["coin"].get<int>();
        const Json claims = p.Ok("ui UIPopupDailyQuest")["fields"]["buttonClaim"]["items"];
        int claimed = 0;
        for (std::size_t i = 0; i < claims.size(); ++i) {
            if (claims[i]["active"] != true) continue;
            EXPECT_EQ(p.Ok("click UIPopupDailyQuest buttonClaim[" + std::to_string(i) + "]")["clicked"],
                      true);
            p.Ok("run 3.5");  // the reward shown over the list, then gone
            ++claimed;
        }
        EXPECT_GE(claimed, 1) << "the login quest at least";
        EXPECT_GT(p.Record()["currencies"]["coin"].get<int>(), coins);
        p.Click("UIPopupDailyQuest", "buttonClose");
        p.Ok("run 1");

        // Level 6 from the home screen: its orders come in the cup chosen.
        p.Click("UIHome", "buttonPlay");
        p.Ok("run 4.5");
        const Json templates = p.State()["orderTemplates"];
        ASSERT_FALSE(templates.empty());
        for (const Json& t : templates) EXPECT_EQ(t, "Order_2");
        coins = p.Record()["currencies"]["coin"].get<int>();
        p.Ok("quit");
    }

    // A gift a day: the game started again on the same store each day finds the next box.
    const int gifts[] = {150, 150, 200, 250, 300, 500, 100};
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        Player p(store, kStart + day * kDay, GetParam());
        p.Ok("run 4");
        EXPECT_FALSE(p.Shown("ConsentForm")) << "the answer of the first day is kept";
        if (p.Shown("AdScreen")) {  // a returning player's app-open ad comes first
            EXPECT_EQ(p.Ok("click AdScreen buttonClose")["clicked"], true);
        }
        EXPECT_EQ(p.Ok("start-wait ended")["reached"], true);
        const Json record = p.Record();
        EXPECT_EQ(record["level"], 6) << "the level in progress is not kept; the next one to play is";
        EXPECT_EQ(record["currencies"]["coin"], coins);
        ASSERT_TRUE(p.WaitShown("UIDailyRewards"));
        EXPECT_EQ(p.Ok("click UIDailyRewards dailyGiftBoxes[" + std::to_string(day % 7) + "]")["clicked"],
                  true);
        p.Ok("run 3.5");
        coins += gifts[day - 1];
        EXPECT_EQ(p.Record()["currencies"]["coin"], coins);
        EXPECT_EQ(p.Record()["dailyRewards"]["day"], day % 7 + 1);
        EXPECT_EQ(p.Record()["dailyQuest"]["tasks"][0]["quantity"], 1) << "the day's login counted";
        if (day == 7) {
            // The eighth day begins while the game waits in the background at home: it comes as
            // the game comes back, with its gift and a new list of quests.
            p.Ok("back");
            p.Ok("run 1");
            ASSERT_TRUE(p.Shown("UIHome"));
            p.Ok("pause");
            p.Ok("clock 86400");
            p.Ok("resume");
            p.Ok("run 1");
            if (p.Shown("AdScreen")) {  // the app-open ad of a return from the background
                EXPECT_EQ(p.Ok("click AdScreen buttonClose")["clicked"], true);
            }
            ASSERT_TRUE(p.WaitShown("UIDailyRewards", 2));
            EXPECT_EQ(p.Record()["dailyQuest"]["tasks"],
                      Json::parse(R"([{"id":1,"quantity":1,"isClaimed":false}])"));
            EXPECT_EQ(p.Ok("click UIDailyRewards dailyGiftBoxes[1]")["clicked"], true);
            p.Ok("run 3.5");
            EXPECT_EQ(p.Record()["currencies"]["coin"], coins + 150);
            EXPECT_EQ(p.Record()["dailyRewards"]["day"], 2);
        }
        p.Ok("quit");
    }
}

/// Plays the level to a win as Player does, and plays it again from the confirm popup's Restart
/// after a loss (a lost life each time, refilled on the way); it stops on the win popup.
void WinTheLevel(Player& p, int level) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        ASSERT_EQ(p.Record()["level"], level);
        p.PlayToTheEnd();
        for (int i = 0; i < 60 && p.State()["lastEnd"].is_null(); ++i) p.Ok("step 10");
        p.Ok("run 1.5");
        if (p.State()["lastEnd"] == true) return;
        p.Click("UIPopupLose", "buttonClose");
        p.Click("UIPopupConfirm", "buttonRestart");
        p.Ok("run 2.5");
    }
    FAIL() << "level " << level << " was lost eight times";
}

// A player who leaves the win popup of the second cup's level by Home: the cup is revealed over
// the home screen, then the cup tutorial points at the Cups button as usual. The game is left
// there, tutorial unfinished; it comes again with the third cup (level 12), and its choice takes
// the third cup, the one just revealed.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, FirstWeek, ::testing::Values("en", "es", "fr", "de", "it", "pt-BR"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

TEST(FirstWeekHome, ACupLeftByHomeIsRevealedThereAndThePutOffCupTutorialChoosesTheThirdCup) {
    TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    {
        Player p(store, kStart);
        p.Click("ConsentForm", "buttonAccept");
        EXPECT_EQ(p.Ok("start-wait ended")["reached"], true);
        p.Click("UIGuide", "buttonMatch");
        p.WinAndContinue(1);
        p.Click("UIGuide", "buttonMagnet");
        p.WinAndContinue(2);
        p.Click("UIGuide", "buttonShuffle");
        p.WinAndContinue(3);
        p.Ok("run 5");
        p.WinAndContinue(4);
        p.Ok("run 5");

        // Level 5 wins the second cup, and the player goes home from the win popup.
        WinTheLevel(p, 5);
        p.Click("UIPopupWin", "buttonHome");
        ASSERT_TRUE(p.WaitShown("UISkinClaimed")) << "the cup is revealed over the home screen";
        EXPECT_TRUE(p.Shown("UIHome"));
        EXPECT_FALSE(p.Shown("UIGamePlay"));
        p.Click("UISkinClaimed", "buttonClaim");
        p.Click("UISkinClaimed", "buttonContinue");
        ASSERT_TRUE(p.WaitActive("UIGuide", "buttonCollection")) << "then the cup tutorial";
        EXPECT_EQ(p.Record()["collection"], Json::parse(R"({"id":1,"unlocked":[1,2]})"));
        EXPECT_FALSE(p.Record()["guide"]["collection"].get<bool>());
        p.Ok("quit");  // left with the tutorial's first step up
    }
    {
        Player p(store, kStart + 3600);
        p.Ok("run 4");
        if (p.Shown("AdScreen")) {
            EXPECT_EQ(p.Ok("click AdScreen buttonClose")["clicked"], true);
        }
        EXPECT_EQ(p.Ok("start-wait ended")["reached"], true);
        EXPECT_FALSE(p.Shown("UISkinClaimed")) << "a reveal is shown once";
        if (p.WaitShown("UIDailyRewards", 2)) {  // today's gift, taken
            EXPECT_EQ(p.Ok("click UIDailyRewards dailyGiftBoxes[0]")["clicked"], true);
            p.Ok("run 3.5");
            p.Ok("back");
            p.Ok("run 1");
        }
        p.Click("UIHome", "buttonPlay");
        p.Ok("run 4.5");
        for (int level = 6; level < 12; ++level) {
            SCOPED_TRACE(level);
            WinTheLevel(p, level);
            p.Click("UIPopupWin", "buttonContinue");
            p.Ok("run 4.5");
        }
        // Level 12 wins the third cup: revealed, claimed, and the tutorial put off comes now.
        WinTheLevel(p, 12);
        p.Click("UIPopupWin", "buttonContinue");
        p.Click("UISkinClaimed", "buttonClaim");
        p.Click("UISkinClaimed", "buttonContinue");
        p.Click("UIGuide", "buttonCollection");
        p.Click("UIGuide", "buttonSelectCup");
        EXPECT_EQ(p.Record()["collection"], Json::parse(R"({"id":3,"unlocked":[1,2,3]})"));
        EXPECT_TRUE(p.Record()["guide"]["collection"].get<bool>());
        p.Click("UIPopupCollection", "buttonClose");
        p.Ok("run 1");

        // Level 13 serves its orders in the third cup.
        p.Click("UIHome", "buttonPlay");
        p.Ok("run 4.5");
        const Json templates = p.State()["orderTemplates"];
        ASSERT_FALSE(templates.empty());
        for (const Json& t : templates) EXPECT_EQ(t, "Order_3");
        p.Ok("quit");
    }
}

}  // namespace
}  // namespace fruitcup::test
