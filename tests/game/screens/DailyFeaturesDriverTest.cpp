// The daily quests and the seven-day gifts played through the driver: wins and boosters counted,
// the completion notice, the quest popup's countdown, claim and go, and the gift calendar's free
// gift, the gifts by video, the end of the week and the days away.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "game/screens/ScreenSeams.h"
#include "game/screens/UIDailyRewards.h"
#include "game/screens/UIPopupDailyQuest.h"
#include "game/screens/UIRewardReceived.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "tests/common/LogLines.h"
#include "tests/common/TempDir.h"
#include "tests/game/screens/LevelEndPopupsFixture.h"

namespace fruitcup::test {
namespace {

// The driver's clock starts at 1700000000 (UTC, offset 0): that day began at 1699920000 and ends
// 6400 s later.
constexpr int kToday = 1699920000;
// Seconds in a day. Added to kToday it gives the next midnight, 1700006400, which is the stamp the
// tests expect in the record once the day has changed.
constexpr int kDay = 86400;

using Task = std::tuple<int, int, bool>;  // id, quantity, claimed

// Fixture that sets up a saved record by patching JSON and reads it back through the driver. The
// helpers keep no copy of the game's state: each one asks the driver again, so a value holds only
// for the moment of the call and must be read anew after a step or a click.
class DailyFeatures : public LevelEndFixture {
  protected:
    /// The main tutorial done and today already counted, with the given record changes.
    void Returning(const std::string& more = "") {
        // Both day stamps are set to kToday, so a following daily-update finds no new day and
        // leaves tasks and gift as patched. The text in `more` is pasted in before the last
        // closing brace and so must begin with a comma, as in ,"dailyQuest":{...}.
        Ok(R"(patch {"guide":{"intro":true,"magnet":true,"shuffle":true},"lastUpdateDaily":)" +
           std::to_string(kToday) + R"(,"statistics":{"today":)" + std::to_string(kToday) + "}" + more + "}");
    }
    engine::Json Record() { return Ok("state")["gameData"]; }
    std::vector<Task> Tasks() {
        std::vector<Task> out;
        // The record is held in a local because the loop walks a reference into it. Looping
        // straight over Record()["dailyQuest"]["tasks"] would, before C++23, destroy the temporary
        // record before the first pass.
        const engine::Json record = Record();
        for (auto& t : record["dailyQuest"]["tasks"])
            out.emplace_back(t["id"].get<int>(), t["quantity"].get<int>(), t["isClaimed"].get<bool>());
        return out;
    }
    // The pair is the number of gifts taken in the current week and whether today's gift is taken.
    // The number is also the zero-based index of the next box: (1, false) means box 1 is free
    // today, (1, true) means box 1 can be had by video.
    std::pair<int, bool> Calendar() {
        const engine::Json r = Record()["dailyRewards"];
        return {r["day"].get<int>(), r["received"].get<bool>()};
    }
    int Coins() { return Currencies()["coin"].get<int>(); }
    /// Entry `i` of list field `field` of `screen`.
    engine::Json Item(const std::string& screen, const std::string& field, int i) {
        // Indexes start at 0 while quest ids start at 1, so the card of quest 2 is entry 1.
        return Field(screen, field)["items"][i];
    }
    /// Which entries of list field `field` of `screen` are active.
    std::vector<bool> ActiveItems(const std::string& screen, const std::string& field) {
        std::vector<bool> out;
        // Kept in a local for the same reason as in Tasks: the loop holds a reference into the
        // list.
        const engine::Json list = Field(screen, field);
        for (auto& item : list["items"]) out.push_back(item["active"].get<bool>());
        return out;
    }
    /// Wins `level` (a copy of level 1) and leaves its win popup by Continue.
    void WinAndGoOn(int level) {
        Win(level);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on with the popup missing.
        ASSERT_TRUE(WaitFor("UIPopupWin", 300));
        // Continue becomes active some time after the popup is shown. Stepping single frames, at
        // most 400 of them (about 6.7 s at 60 a second), presses it as soon as it can be pressed.
        for (int i = 0; i < 400 && !Active("UIPopupWin", "buttonContinue"); ++i) Ok("step 1");
        Click("UIPopupWin buttonContinue");
        Ok("run 4.5");
    }
    /// Runs frames until `screen` is gone (at most `seconds`); true when it is.
    bool WaitGone(const std::string& screen, double seconds = 5) {
        // The screen is looked at before each frame, so one that is already gone costs no frame.
        // The default 5 s allows 300 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60) && Shown(screen); ++i) Ok("step 1");
        return !Shown(screen);
    }
    std::string Remaining() { return Text("UIPopupDailyQuest", "textRemaining"); }
    void Click(const std::string& screenAndField) {
        const engine::Json j = Ok("click " + screenAndField);
        // "clicked" tells that the press reached the element, not that the game acted on it: the
        // tests below click gift boxes that do nothing and still expect true here.
        EXPECT_EQ(j["clicked"], true) << screenAndField << ": " << j.dump();
    }
};

/// Log lines of the game at warning level and above while it lives.
struct LogCapture : LogLines {
    LogCapture() : LogLines(engine::LogLevel::Warning, Keep::AndAbove) {}
};

// A list with one active entry, to compare with ActiveItems. An index outside the list gives all
// false, which the tests use on purpose: Only(-1) for no box, and Only(7) after the last one.
std::vector<bool> Only(int index, int size = 7) {
    std::vector<bool> v(static_cast<std::size_t>(size), false);
    if (index >= 0 && index < size) v[static_cast<std::size_t>(index)] = true;
    return v;
}
// A list whose first `index` entries are active, as the calendar marks the gifts taken: Below(2)
// is two true and five false. Below(0) is all false.
std::vector<bool> Below(int index, int size = 7) {
    std::vector<bool> v(static_cast<std::size_t>(size), false);
    for (int i = 0; i < index && i < size; ++i) v[static_cast<std::size_t>(i)] = true;
    return v;
}

}  // namespace

TEST_F(DailyFeatures, EachWinCountsTheFourWinQuestsOnceAndNothingBeforeTheTutorialIsDone) {
    WinAndGoOn(6);  // the tutorial is not done: nothing counts
    EXPECT_TRUE(Tasks().empty());
    Ok("patch {\"guide\":{\"intro\":true,\"magnet\":true,\"shuffle\":true}}");

    // Win is used here without WinAndGoOn because the notice lasts only 2 s and would be gone by
    // the time the popup has been left.
    Win(6);  // the first count after the tutorial begins the first day, with its login
    EXPECT_EQ(Tasks(),
              (std::vector<Task>{{1, 1, false}, {2, 1, false}, {3, 1, false}, {4, 1, false}, {5, 1, false}}));
    // "Win 1 level" needs one win: its notice shows at once, for 2 s.
    ASSERT_TRUE(Shown("UIQuestNotice"));
    EXPECT_EQ(Text("UIQuestNotice", "textDescription"), "Win 1 level");
    Ok("run 2.1");
    EXPECT_FALSE(Shown("UIQuestNotice"));
    for (int i = 0; i < 400 && !Active("UIPopupWin", "buttonContinue"); ++i) Ok("step 1");
    Click("UIPopupWin buttonContinue");
    Ok("run 4.5");

    // The counts stop at each quest's target. Quests 2, 3, 4 and 5 need 1, 3, 5 and 10 wins, so
    // after this second win quest 2 stays at 1 while the others reach 2.
    WinAndGoOn(6);  // quest 2 is full: only 3, 4 and 5 go on, and nothing completes
    EXPECT_EQ(Tasks(),
              (std::vector<Task>{{1, 1, false}, {2, 1, false}, {3, 2, false}, {4, 2, false}, {5, 2, false}}));
    // The third win fills quest 3 (3 of 3), and that completion brings the notice. Quests 4 and 5
    // are also at 3 but need 5 and 10.
    Win(6);
    EXPECT_EQ(Tasks(),
              (std::vector<Task>{{1, 1, false}, {2, 1, false}, {3, 3, false}, {4, 3, false}, {5, 3, false}}));
    ASSERT_TRUE(Shown("UIQuestNotice"));
    EXPECT_EQ(Text("UIQuestNotice", "textDescription"), "Win 3 levels");
}

TEST_F(DailyFeatures, TheHudsBoosterUseCountsTheBoosterQuests) {
    Returning();
    Ok("patch {\"level\":20,\"currencies\":{\"magnet\":2,\"shuffle\":2}}");
    Ok("load");
    Ok("step 2");
    Click("UIGamePlay buttonMagnet");
    Ok("run 1");
    Click("UIGamePlay buttonShuffle");
    Ok("run 2");
    // One magnet and one shuffle make two uses. Quest 6 needs one and stops at 1; quest 7 needs
    // three and holds both. There is no login task because Returning marks today as already
    // counted.
    EXPECT_EQ(Tasks(), (std::vector<Task>{{6, 1, false}, {7, 2, false}}));
}

TEST_F(DailyFeatures, TheLoginAndAllQuestsQuestsCompleteWithoutANotice) {
    // Quest 8 needs seven, so a start at 6 lets a single count complete it.
    Returning(R"(,"dailyQuest":{"tasks":[{"id":8,"quantity":6,"isClaimed":false}]})");
    struct Case {
        int id;
        bool notice;
    };
    // Each of the three ids completes with one count, so a missing notice comes from the kind of
    // quest and not from a quest still unfinished. Quest 6 is the contrast that does show one.
    for (const Case c : {Case{1, false}, Case{8, false}, Case{6, true}}) {
        const engine::Json answer = Ok("quest " + std::to_string(c.id));
        EXPECT_EQ(answer["shown"], c.notice) << c.id;
        // Longer than the 2 s of a notice, so one case's notice cannot still be up in the next.
        Ok("run 2.1");
    }
    // The record began with task 8 alone, yet 1 and 6 stand before it: a task made later is put in
    // its place by id, not at the end.
    EXPECT_EQ(Tasks(), (std::vector<Task>{{1, 1, false}, {6, 1, false}, {8, 7, false}}));
}

TEST_F(DailyFeatures, ASecondCompletionWithinTheTwoSecondsReplacesTheTextAndStartsThemAgain) {
    Returning();
    // Times from this first completion: the second comes at 1.5 s and should hold its notice until
    // 3.5 s. The checks at 3.3 s and 3.6 s lie on either side of that, and both lie past the 2 s
    // the first notice had by itself.
    Ok("quest 2");
    Ok("run 1.5");
    Ok("quest 6");
    EXPECT_EQ(Text("UIQuestNotice", "textDescription"), "Use 1 booster");
    Ok("run 1.8");  // 3.3 s after the first, 1.8 s after the second
    EXPECT_TRUE(Shown("UIQuestNotice"));
    Ok("run 0.3");
    EXPECT_FALSE(Shown("UIQuestNotice"));
}

TEST_F(DailyFeatures, AQuestIdWithNoDefinitionIsIgnoredAndLogged) {
    // One real task is placed in the record so that the last check can show two things: the
    // unknown ids add no task of their own, and they leave an existing one alone.
    Returning(R"(,"dailyQuest":{"tasks":[{"id":3,"quantity":1,"isClaimed":false}]})");
    LogCapture log;
    for (const char* id : {"99", "0", "-4"}) {
        const engine::Json answer = Ok(std::string("quest ") + id);
        EXPECT_EQ(answer["shown"], false);
        EXPECT_TRUE(log.Has(std::string("daily quest ") + id + " is not configured")) << id;
    }
    EXPECT_EQ(Tasks(), (std::vector<Task>{{3, 1, false}}));
}

TEST_F(DailyFeatures, ANewDayEmptiesTheTasksCountsTheLoginAndOpensTheGift) {
    // The tasks hold a claimed quest and a finished but unclaimed one. Both must be gone after
    // midnight: an unclaimed reward is not carried into the next day.
    Returning(
        R"(,"dailyRewards":{"day":2,"received":true},"dailyQuest":{"tasks":[{"id":1,"quantity":1,"isClaimed":true},{"id":3,"quantity":3,"isClaimed":false}]})");
    Ok("daily-update");  // the same day: nothing changes, and the gift has been taken
    EXPECT_EQ(Tasks(), (std::vector<Task>{{1, 1, true}, {3, 3, false}}));
    EXPECT_FALSE(Shown("UIDailyRewards"));

    Ok("clock 6400");  // midnight
    const engine::Json answer = Ok("daily-update");
    EXPECT_EQ(answer["shown"], true);
    EXPECT_EQ(Tasks(), (std::vector<Task>{{1, 1, false}}));
    // A new day changes only the second half of the pair. The count of gifts taken stays at 2, so
    // box 2, the third, is the one that is free today.
    EXPECT_EQ(Calendar(), std::make_pair(2, false));
    const engine::Json record = Record();
    EXPECT_EQ(record["lastUpdateDaily"], kToday + kDay);
    EXPECT_EQ(record["statistics"]["today"], kToday + kDay);
    // The calendar is closed without its gift being taken, which leaves `received` false for the
    // next daily-update to find.
    Ok("back");
    Ok("step 1");
    Ok("daily-update");  // the gift still waits: the calendar opens again, nothing else changes
    EXPECT_TRUE(Shown("UIDailyRewards"));
    EXPECT_EQ(Tasks(), (std::vector<Task>{{1, 1, false}}));
}

TEST_F(DailyFeatures, TheQuestPopupOnANewDayShowsEveryQuestAtZeroAndMakesTheirTasksInOrder) {
    // Today's gift is marked as taken, so the calendar is not due and does not come over the quest
    // popup.
    Returning(R"(,"dailyRewards":{"day":1,"received":true})");
    ASSERT_EQ(Ok("daily-quests")["shown"], true);
    const std::vector<bool> all(8, true), none(8, false);
    EXPECT_EQ(ActiveItems("UIPopupDailyQuest", "buttonGo"), all);
    EXPECT_EQ(ActiveItems("UIPopupDailyQuest", "buttonClaim"), none);
    EXPECT_EQ(ActiveItems("UIPopupDailyQuest", "claimed"), none);
    // The target of each quest in order of id: login 1, wins 1, 3, 5 and 10, boosters 1 and 3, and
    // seven for the quest that counts the others.
    const char* progress[] = {"0/1", "0/1", "0/3", "0/5", "0/10", "0/1", "0/3", "0/7"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Item("UIPopupDailyQuest", "textProcess", i)["text"], progress[i]) << i;
        EXPECT_EQ(Item("UIPopupDailyQuest", "progressBar", i)["value"], 0.0) << i;
    }
    EXPECT_EQ(Item("UIPopupDailyQuest", "textDescription", 4)["text"], "Win 10 levels");
    EXPECT_EQ(Item("UIPopupDailyQuest", "textCoin", 7)["text"], "150");
    std::vector<Task> made;
    // The record held no tasks before. Opening the popup writes the missing ones at zero, so
    // afterwards a task's index is its id less one.
    for (int id = 1; id <= 8; ++id) made.emplace_back(id, 0, false);
    EXPECT_EQ(Tasks(), made);
    EXPECT_EQ(Remaining(), "01:46:39") << "6399 whole seconds are left at 22:13:20 and a fraction";
}

TEST_F(DailyFeatures, TheCountdownRunsOutWithThePopupOpenAndTheNewDayFillsTheCards) {
    Returning(
        R"(,"dailyRewards":{"day":1,"received":true},"dailyQuest":{"tasks":[{"id":2,"quantity":1,"isClaimed":true}]})");
    Ok("daily-quests");
    EXPECT_EQ(Item("UIPopupDailyQuest", "claimed", 1)["active"], true);
    // Of the 6400 s before midnight this leaves a little under 3, and the loop's 360 frames (6 s)
    // reach past it.
    Ok("clock 6397");
    std::vector<std::string> seen;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        Ok("step 1");
        const std::string text = Remaining();
        // Only changes of the text are kept, so the many frames within one second make one entry.
        if (seen.empty() || seen.back() != text) seen.push_back(text);
        // The text is stored before this check, so the last entry is what the popup shows in the
        // very frame that opens the calendar.
        if (Shown("UIDailyRewards")) break;
    }
    // This must stop the test when too few texts were seen: size() is unsigned, and size() - 2 on
    // a shorter list would wrap round to a huge index.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[seen.size() - 2], "00:00:00");
    EXPECT_EQ(seen.back(), "23:59:59");
    EXPECT_TRUE(Shown("UIDailyRewards"));  // the new day's gift is due
    EXPECT_EQ(Calendar(), std::make_pair(1, false));
    // The cards start again: the login counted, yesterday's claim gone.
    std::vector<Task> made;
    // The popup is open when the day turns, so all eight tasks are made again at once, and not
    // just the login as when daily-update runs without the popup.
    for (int id = 1; id <= 8; ++id) made.emplace_back(id, id == 1 ? 1 : 0, false);
    EXPECT_EQ(Tasks(), made);
    Ok("back");  // the calendar closes; the quest popup is still there
    Ok("step 1");
    // Card 0 is the login, already at 1 of 1 and so ready to claim. Card 1 was claimed yesterday
    // and is back to its go button.
    EXPECT_EQ(Item("UIPopupDailyQuest", "buttonClaim", 0)["active"], true);
    EXPECT_EQ(Item("UIPopupDailyQuest", "claimed", 1)["active"], false);
    EXPECT_EQ(Item("UIPopupDailyQuest", "buttonGo", 1)["active"], true);
}

TEST_F(DailyFeatures, TheCountdownShowsTheWholeSecondsLeftAndTheNewDayAtMidnight) {
    Returning(R"(,"dailyRewards":{"day":1,"received":true})");
    Ok("daily-quests");
    struct Moment {
        double at;  // seconds from midnight when the frame runs
        const char* shown;
        bool newDay;
    };
    // Before midnight the text counts the whole seconds left, so the last second reads 00:00:00;
    // midnight itself is the new day's first second, with a whole day less one second left.
    const Moment moments[] = {
        {-3600.5, "01:00:00", false}, {-2.5, "00:00:02", false},  {-1.5, "00:00:01", false},
        {-0.9, "00:00:00", false},    {-0.05, "00:00:00", false}, {0.02, "23:59:59", true},
        {0.9, "23:59:59", true},      {1.2, "23:59:58", true},    {86399.5, "00:00:00", true},
    };
    const double midnight = kToday + kDay;
    // The moments stand in rising order and more than a frame apart, so the clock moves only
    // forward and the day turns once, between -0.05 and 0.02. Another moment has to keep that
    // order, or the newDay column no longer fits.
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        // The clock is moved so that the frame that follows (1/60 s) lands on the moment.
        const double now = Ok("state")["now"].get<double>();
        // The clock command moves by an amount, not to a time, so the present time is taken off.
        // For the first moment, from about 1700000000: 6400 - 3600.5 - 1/60 gives a move of some
        // 2799.48 s.
        Ok("clock " + std::to_string(midnight + m.at - 1.0 / 60 - now));
        Ok("step 1");
        // Checks the placing itself first, so that a wrong text below cannot come from a frame
        // that ran at the wrong moment. The limit of 1 ms is well under the 20 ms between midnight
        // and the nearest moment.
        EXPECT_NEAR(Ok("state")["now"].get<double>(), midnight + m.at, 1e-3);
        EXPECT_EQ(Remaining(), m.shown);
        EXPECT_EQ(Record()["lastUpdateDaily"] == kToday + kDay, m.newDay);
    }
}

TEST_F(DailyFeatures, ADayBegunInTheBackgroundComesAsSoonAsTheHomeScreenIsOnTopAgain) {
    Returning(
        R"(,"dailyRewards":{"day":1,"received":true},"dailyQuest":{"tasks":[{"id":3,"quantity":2,"isClaimed":false}]})");
    // Opens the home screen through the game's own seam. It has to be the top screen, because a
    // day that began in the background is only brought in there.
    GameManager::Instance().levelSeams.showHome();
    Ok("step 1");
    ASSERT_TRUE(Shown("UIHome"));

    // Away for ten minutes of the same day: no day check comes of it.
    Ok("pause");
    Ok("clock 600");
    Ok("resume");
    Ok("step 2");
    EXPECT_FALSE(Shown("UIDailyRewards"));
    EXPECT_EQ(Tasks(), (std::vector<Task>{{3, 2, false}}));

    // Away past midnight with the home screen on top: the new day comes at the first frame back.
    Ok("pause");
    // With the 600 s from before this makes 6600 s, some 200 s past midnight.
    Ok("clock 6000");
    Ok("step 1");  // frames run in the background too; nothing changes there
    EXPECT_FALSE(Shown("UIDailyRewards"));
    Ok("resume");
    Ok("step 1");
    EXPECT_TRUE(Shown("UIDailyRewards"));
    EXPECT_EQ(Tasks(), (std::vector<Task>{{1, 1, false}}));
    // The gift count stays at 1 over the night; only `received` goes back to false.
    EXPECT_EQ(Calendar(), std::make_pair(1, false));
    EXPECT_EQ(Record()["lastUpdateDaily"], kToday + kDay);
    Ok("back");
    Ok("step 1");

    // Away past the next midnight with the settings popup over the home screen: the day waits
    // for the popup, and comes in the frame after it closes (the back key closes it in a frame).
    Ok("click UIHome buttonSettings");
    ASSERT_TRUE(Shown("UIPopupSettings"));
    Ok("pause");
    Ok("clock 86400");
    Ok("resume");
    // Several frames pass with the popup on top, to show that the new day is held back and not
    // just one frame late. The stamp checked below must still be the day before.
    Ok("step 3");
    EXPECT_FALSE(Shown("UIDailyRewards"));
    EXPECT_EQ(Record()["lastUpdateDaily"], kToday + kDay);
    Ok("back");
    Ok("step 1");
    // The frame that closes the popup does not yet bring the day. The next frame, the first one to
    // begin with the home screen on top, does.
    ASSERT_FALSE(Shown("UIPopupSettings"));
    Ok("step 1");
    EXPECT_TRUE(Shown("UIDailyRewards"));
    EXPECT_EQ(Record()["lastUpdateDaily"], kToday + 2 * kDay);
    EXPECT_EQ(Tasks(), (std::vector<Task>{{1, 1, false}}));
}

TEST_F(DailyFeatures, AClockGoneBackOrADayStampAheadOfItWaitsOnlyForTheClocksNextMidnight) {
    // One way for the record to be ahead of the clock: either the clock is moved back after the
    // stamps are written, or the stamps are written with a later time.
    struct Case {
        const char* name;
        double clockMove;          // before the record is looked at
        // 64 bits are needed: the 4102444800 used below is more than a 32-bit int can hold
        // (2147483647).
        std::int64_t stampsAhead;  // lastUpdateDaily and statistics.today, or 0 for the clock's day
        bool todayAhead;           // statistics.today is ahead too (else only lastUpdateDaily)
    };
    const Case cases[] = {
        {"the clock gone back three days", -3.0 * kDay, 0, false},
        {"lastUpdateDaily in 2033", 0, 2000000000, false},
        {"lastUpdateDaily in 2100", 0, 4102444800, false},
        {"both stamps in 2033", 0, 2000000000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start of the clock's present day. With offset 0 it is a plain rounding down: 1700000000
        // / 86400 is 19675.9, and 19675 * 86400 is 1699920000, the same as kToday.
        const auto midnight = [this] {
            return static_cast<std::int64_t>(std::floor(Ok("state")["now"].get<double>() / kDay)) * kDay;
        };
        // Worked out anew for each case, because a case ends just past a midnight and the next one
        // goes on from that clock.
        const std::int64_t day = midnight();
        const std::int64_t last = c.stampsAhead ? c.stampsAhead : day;
        const std::int64_t today = c.todayAhead ? c.stampsAhead : day;
        Ok(R"(patch {"guide":{"intro":true,"magnet":true,"shuffle":true},"lastUpdateDaily":)" +
           std::to_string(last) + R"(,"statistics":{"today":)" + std::to_string(today) +
           R"(},"dailyRewards":{"day":2,"received":true},"dailyQuest":{"tasks":[{"id":3,"quantity":2,"isClaimed":false}]}})");
        // Moved only after the record is written. In the first case both stamps hold the day of
        // the clock as it was, and this step is what puts them three days ahead.
        if (c.clockMove != 0) Ok("clock " + std::to_string(c.clockMove));
        const std::int64_t now = midnight();
        const double seconds = Ok("state")["now"].get<double>();

        // The update sets both stamps back to the clock's day but touches neither tasks nor gift.
        // Were the stamps left ahead, the next midnight would not count as a new day until the
        // clock had caught up with them.
        ASSERT_EQ(Ok("daily-update")["shown"], false);
        EXPECT_EQ(Tasks(), (std::vector<Task>{{3, 2, false}})) << "going back is no new day";
        EXPECT_EQ(Calendar(), std::make_pair(2, true));
        EXPECT_EQ(Record()["lastUpdateDaily"], now);
        EXPECT_EQ(Record()["statistics"]["today"], now);

        // Lands half a second before the clock's next midnight: with 6400 s left in the day the
        // move is 6399.5 s. The 0.6 s further down then crosses it by about 0.1 s.
        Ok("clock " + std::to_string(static_cast<double>(now + kDay) - 0.5 - seconds));
        Ok("daily-update");
        EXPECT_EQ(Tasks(), (std::vector<Task>{{3, 2, false}}));
        Ok("clock 0.6");
        EXPECT_EQ(Ok("daily-update")["shown"], true) << "the clock's next midnight is a new day";
        EXPECT_EQ(Tasks(), (std::vector<Task>{{1, 1, false}}));
        EXPECT_EQ(Calendar(), std::make_pair(2, false));
        // Closes the calendar, so the next case can expect daily-update to show nothing.
        Ok("back");
        Ok("step 1");
    }
}

TEST_F(DailyFeatures, ClaimingAddsTheCoinsCountsTheAllQuestsQuestAndShowsTheCoins) {
    Returning(
        R"(,"dailyRewards":{"day":1,"received":true},"currencies":{"coin":50},"dailyQuest":{"tasks":[{"id":2,"quantity":1,"isClaimed":false},{"id":3,"quantity":1,"isClaimed":false}]})");
    Ok("daily-quests");
    EXPECT_EQ(Item("UIPopupDailyQuest", "buttonClaim", 1)["active"], true);
    EXPECT_EQ(Item("UIPopupDailyQuest", "buttonClaim", 2)["active"], false);
    Ok("state");  // the sounds so far
    Click("UIPopupDailyQuest buttonClaim[1]");
    // 50 coins from the patch and 20 from quest 2.
    EXPECT_EQ(Coins(), 70);
    const std::vector<Task> tasks = Tasks();
    EXPECT_EQ(tasks[1], Task(2, 1, true));
    // Quest 8 counts claims: it goes from 0 to 1 as quest 2 is paid. The index is the id less one,
    // since the popup has made all eight tasks.
    EXPECT_EQ(tasks[7], Task(8, 1, false));
    EXPECT_EQ(Item("UIPopupDailyQuest", "claimed", 1)["active"], true);
    EXPECT_EQ(Item("UIPopupDailyQuest", "buttonClaim", 1)["active"], false);
    EXPECT_EQ(Item("UIPopupDailyQuest", "buttonGo", 1)["active"], false);
    ASSERT_TRUE(Shown("UIRewardReceived"));
    Ok("run 1");
    EXPECT_EQ(ActiveItems("UIRewardReceived", "rewardItems"), std::vector<bool>{true});
    EXPECT_EQ(Heard().back(), "Received");
    // 3.3 s in all. With a single row the display lasts 0.9 + 0.2 + 2 = 3.1 s, and the quest popup
    // beneath it stays open.
    Ok("run 2.3");
    EXPECT_FALSE(Shown("UIRewardReceived"));
    EXPECT_TRUE(Shown("UIPopupDailyQuest"));
}

TEST_F(DailyFeatures, AQuestPaysOnceAndOnlyWhenComplete) {
    Returning(
        R"(,"currencies":{"coin":0},"dailyQuest":{"tasks":[{"id":2,"quantity":1,"isClaimed":false},{"id":3,"quantity":2,"isClaimed":false}]})");
    // Opening the popup also makes the six tasks the patch leaves out, which is why index 7
    // further down is quest 8.
    Ok("daily-quests");
    Click("UIPopupDailyQuest buttonClaim[1]");
    ASSERT_EQ(Coins(), 20);
    // A claim that reaches the popup some other way than its (hidden) button changes nothing.
    UIPopupDailyQuest* popup = GameUI::Get<UIPopupDailyQuest>();
    ASSERT_NE(popup, nullptr);
    std::vector<engine::Object*> cards;
    ASSERT_TRUE(popup->ListField("cardQuests", cards));
    ASSERT_EQ(cards.size(), 8u);
    LogCapture log;
    for (int card : {1, 2}) {  // claimed already; 2 of 3
        UICardQuest* c = cards[static_cast<std::size_t>(card)]->GetComponent<UICardQuest>();
        ASSERT_NE(c, nullptr);
        // Calls the popup's handler directly, so the refusal is proved to lie in the claim itself
        // and not merely in a button that is not there to press.
        popup->OnQuestClaimed(*c);
    }
    EXPECT_EQ(Coins(), 20);
    EXPECT_TRUE(log.Has("daily quest 2 cannot be claimed (already claimed)"));
    EXPECT_TRUE(log.Has("daily quest 3 cannot be claimed (not complete)"));
    const std::vector<Task> tasks = Tasks();
    EXPECT_EQ(tasks[2], Task(3, 2, false));
    // Still the 1 from the first claim: a refused claim pays no coins and does not count towards
    // quest 8 either.
    EXPECT_EQ(tasks[7], Task(8, 1, false));
}

TEST_F(DailyFeatures, AGiftWonByVideoIsGivenEvenWhenTheCalendarClosedMeanwhile) {
    Returning(R"(,"dailyRewards":{"day":1,"received":true},"currencies":{"coin":0,"shuffle":0})");
    Ok("daily-rewards");
    Click("UIDailyRewards dailyGiftBoxes[1]");
    ASSERT_TRUE(WaitFor("AdScreen", 5));
    // Hidden from code while the video is on screen, so the calendar that asked for the video is
    // closed when the reward comes.
    GameUI::Get<UIDailyRewards>()->Hide();
    Ok("step 1");
    EXPECT_FALSE(Shown("UIDailyRewards"));
    Ok("run 5.1");
    Ok("click AdScreen buttonClose");
    Ok("step 1");
    // The second gift is booked in full without its calendar: the count goes from 1 to 2, with 150
    // coins and one shuffle.
    EXPECT_EQ(Calendar(), std::make_pair(2, true));
    EXPECT_EQ(Coins(), 150);
    EXPECT_EQ(Currencies()["shuffle"], 1);
    EXPECT_TRUE(Shown("UIRewardReceived"));
    EXPECT_TRUE(WaitGone("UIRewardReceived"));
}

TEST_F(DailyFeatures, GoClosesThePopupThenPlays) {
    int played = 0;
    // A counter stands in for starting a level. It holds a reference to the local `played`, so the
    // seam must be emptied again before the test returns. The checks up to that point are EXPECTs,
    // which do not leave the test early.
    ScreenSeams::Current().playLevel = [&played] { played += 1; };
    Returning();
    bool hidden = false;
    Ok("daily-quests");
    GameUI::Get<UIPopupDailyQuest>()->onHide = [&hidden] { hidden = true; };
    // The last card lies below the list's end: scrolled to the bottom, its go button takes the press.
    const engine::Json scrolled = Ok("scroll UIPopupDailyQuest scrollRect 0");
    // A largest scroll above zero shows that the list really is longer than its view. Otherwise
    // the scroll would do nothing and the press would prove nothing about the last card.
    EXPECT_GT(scrolled["max"].get<double>(), 0.0);
    EXPECT_EQ(scrolled["scroll"], scrolled["max"]);
    Click("UIPopupDailyQuest buttonGo[7]");
    ScreenSeams::Current().playLevel = nullptr;
    EXPECT_TRUE(hidden);
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(Shown("UIPopupDailyQuest"));
}

TEST_F(DailyFeatures, TheFirstGiftIsFreeAndTheOthersComeByVideoUpToSevenInADay) {
    // Returning is not used here: the patch sets no day stamps, so daily-update finds a first day
    // to begin. Coins, boosters and lives get known values for the sums at the end.
    Ok(R"(patch {"guide":{"intro":true,"magnet":true,"shuffle":true},"currencies":{"coin":0,"lives":1,"magnet":0,"shuffle":0,"cooldownTime":1700000000}})");
    ASSERT_EQ(Ok("daily-update")["shown"], true);  // a new record's first day after the tutorial
    EXPECT_EQ(ActiveItems("UIDailyRewards", "awardDay"), Only(0));
    EXPECT_EQ(ActiveItems("UIDailyRewards", "getEarlyReward"), Only(-1));
    // Reads off the events so far, so that the checks below see only what the gifts cause.
    Ok("events");

    Click("UIDailyRewards dailyGiftBoxes[0]");
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(Calendar(), std::make_pair(1, true));
    // The next box offers its video at once, while the reward display is still up. The mark on the
    // box just taken comes only when that display hides.
    EXPECT_EQ(ActiveItems("UIDailyRewards", "getEarlyReward"),
              (std::vector<bool>{false, true, false, false, false, false, false}));
    EXPECT_TRUE(Shown("UIRewardReceived"));
    EXPECT_FALSE(Shown("AdScreen"));
    Ok("run 3.2");  // 0.9 s, one row, 2 s: the display hides and marks the box
    EXPECT_FALSE(Shown("UIRewardReceived"));
    EXPECT_EQ(ActiveItems("UIDailyRewards", "rewardReceived"), Below(1));
    EXPECT_EQ(ActiveItems("UIDailyRewards", "awardDay"), Only(-1));
    EXPECT_TRUE(Events("ad_revenue").empty());

    for (int box = 1; box < 7; ++box) {
        // Each gift uses up a video, so the next one has to be ready before the box is pressed.
        // The wait ends after at most 300 frames, about 5 s.
        for (int i = 0; i < 300 && !Ok("state")["ads"]["rewarded"]["ready"].get<bool>(); ++i) Ok("step 1");
        Click("UIDailyRewards dailyGiftBoxes[" + std::to_string(box) + "]");
        EXPECT_EQ(Calendar(), std::make_pair(box, true)) << "nothing before the video's end";
        WatchVideo();
        EXPECT_EQ(Calendar(), std::make_pair(box + 1, true)) << box;
        const engine::Json revenue = Events("ad_revenue");
        // Exactly one revenue event for each video, with the events of earlier rounds already read
        // off.
        ASSERT_EQ(revenue.size(), 1u) << box;
        EXPECT_EQ(Param(revenue[0], "placement"), "getDailyRewards");
        ASSERT_TRUE(WaitGone("UIRewardReceived")) << box;
        // In the last round this is Only(7), which lies outside the list and so means that no box
        // offers a video any more.
        EXPECT_EQ(ActiveItems("UIDailyRewards", "getEarlyReward"), Only(box + 1)) << box;
        if (box == 2) {
            // One life from the patch and two from the third gift.
            EXPECT_EQ(Currencies()["lives"], 3);
        }
        EXPECT_EQ(ActiveItems("UIDailyRewards", "rewardReceived"), Below(box + 1)) << box;
    }
    // Every reward of the seven boxes: coins, lives, free-life time and the boosters.
    const engine::Json c = Currencies();
    // 1650 coins, one term for each box in order. The two sums below likewise list only the boxes
    // that give that booster.
    EXPECT_EQ(c["coin"], 100 + 150 + 150 + 200 + 250 + 300 + 500);
    EXPECT_EQ(c["shuffle"], 1 + 2 + 2);
    EXPECT_EQ(c["magnet"], 2 + 2 + 2);
    EXPECT_GE(c["freeLiveTime"].get<int>(), 1700000000 + 3600);  // the seventh replaced the fifth's
    EXPECT_EQ(ActiveItems("UIDailyRewards", "getEarlyReward"), Only(-1));
}

TEST_F(DailyFeatures, AfterTheSeventhGiftNoBoxReactsAndTheNextDayStartsAtTheFirst) {
    Returning(R"(,"dailyRewards":{"day":7,"received":true},"currencies":{"coin":10})");
    Ok("daily-rewards");
    EXPECT_EQ(ActiveItems("UIDailyRewards", "rewardReceived"), Below(7));
    // A video must be ready before the boxes are tried. Otherwise a missing ad screen could simply
    // mean that there was no video to show.
    for (int i = 0; i < 300 && !Ok("state")["ads"]["rewarded"]["ready"].get<bool>(); ++i) Ok("step 1");
    for (int box = 0; box < 7; ++box) {
        Click("UIDailyRewards dailyGiftBoxes[" + std::to_string(box) + "]");
        Ok("step 2");
        EXPECT_FALSE(Shown("AdScreen")) << box;
        EXPECT_FALSE(Shown("UIRewardReceived")) << box;
    }
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(Calendar(), std::make_pair(7, true));
    Ok("back");
    Ok("step 1");

    Ok("clock 86400");
    ASSERT_EQ(Ok("daily-update")["shown"], true);
    // The week starts over at the change of day, not when the seventh gift is taken: the count was
    // still 7 above and goes to 0 only now.
    EXPECT_EQ(Calendar(), std::make_pair(0, false));
    EXPECT_EQ(ActiveItems("UIDailyRewards", "rewardReceived"), Below(0));
    EXPECT_EQ(ActiveItems("UIDailyRewards", "awardDay"), Only(0));
    Click("UIDailyRewards dailyGiftBoxes[0]");
    EXPECT_EQ(Coins(), 110);
}

TEST_F(DailyFeatures, APlayerAwayForDaysFindsTheBoxAfterTheLastOneTakenOpenForFree) {
    Returning(R"(,"dailyRewards":{"day":3,"received":true},"currencies":{"coin":0,"magnet":0})");
    // Five days pass in one move with no update in between.
    Ok("clock " + std::to_string(5 * kDay));
    ASSERT_EQ(Ok("daily-update")["shown"], true);
    // Days away neither use up gifts nor restart the week: three gifts were taken, so box 3, the
    // fourth, is the free one.
    EXPECT_EQ(Calendar(), std::make_pair(3, false));
    EXPECT_EQ(ActiveItems("UIDailyRewards", "awardDay"), Only(3));
    EXPECT_EQ(ActiveItems("UIDailyRewards", "rewardReceived"), Below(3));
    Click("UIDailyRewards dailyGiftBoxes[2]");  // a box taken before: nothing
    EXPECT_EQ(Coins(), 0);
    Click("UIDailyRewards dailyGiftBoxes[3]");
    EXPECT_FALSE(Shown("AdScreen"));
    EXPECT_EQ(Coins(), 200);
    EXPECT_EQ(Currencies()["magnet"], 2);
    EXPECT_EQ(Calendar(), std::make_pair(4, true));
}

TEST_F(DailyFeatures, TheRewardDisplayWaitsPlaysReceivedShowsARowEveryFifthOfASecondAndHolds) {
    // Today's gift is not yet taken, so the box pressed below is the free one and the display
    // opens with no video before it.
    Returning(R"(,"dailyRewards":{"day":1,"received":false})");  // box 2: coins and a shuffle
    Ok("daily-rewards");
    Heard();
    Click("UIDailyRewards dailyGiftBoxes[1]");
    // Counts the rows visible at the moment of the call.
    const auto rows = [this] {
        int n = 0;
        for (bool on : ActiveItems("UIRewardReceived", "rewardItems")) n += on ? 1 : 0;
        return n;
    };
    const auto receivedCount = [this] {
        int n = 0;
        for (const auto& sound : Heard()) n += sound == "Received" ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(Shown("UIRewardReceived"));
    EXPECT_EQ(rows(), 0);
    // Timeline from the click, with two rows: 0.9 s of waiting, the rows at 0.9 and 1.1 s, and the
    // end at 0.9 + 2 * 0.2 + 2 = 3.3 s. The checks fall at 0.85, 0.95, 1.15, 3.25 and 3.35 s,
    // close on either side of each change.
    Ok("run 0.85");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(receivedCount(), 0);
    Ok("run 0.1");
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(receivedCount(), 1);
    Ok("run 0.2");
    EXPECT_EQ(rows(), 2);
    Ok("run 2.1");  // 3.25 s: the 2 s hold after the last row is not over
    EXPECT_TRUE(Shown("UIRewardReceived"));
    // The box is not marked while the display is up; the mark comes as it hides.
    EXPECT_EQ(ActiveItems("UIDailyRewards", "rewardReceived"), Below(1));
    Ok("run 0.1");
    EXPECT_FALSE(Shown("UIRewardReceived"));
    EXPECT_EQ(ActiveItems("UIDailyRewards", "rewardReceived"), Below(2));
    EXPECT_EQ(receivedCount(), 1);
}

// A plain TEST without the fixture, because each day needs a driver of its own. The folder is
// declared outside the loop and so outlives all eight drivers, and the preferences file in it is
// what carries the record from one day to the next.
TEST(DailyGiftsAcrossRuns, AGiftADayForEightDaysWithTheRecordSavedAndLoadedBetween) {
    TempDir dir;
    const std::string store = dir.File("prefs.db");
    int coins = 0;
    // Coins for each day in order. The eighth day gives 100 again, as the week has started over.
    const int gifts[] = {100, 150, 150, 200, 250, 300, 500, 100};
    for (int day = 0; day < 8; ++day) {
        SCOPED_TRACE(day);
        // A new run of the game at the same time of day, one day later. The driver ends with the
        // loop body, so two of them never have the file open together.
        Driver d{DriverOptions{.prefsPath = store,
                               .now = 1700000000.0 + day * kDay,
                               .tzOffset = 0,
                               .seed = 7,
                               .dataDir = FRUITCUP_TEST_DATA_DIR,
                               .bare = true}};
        ASSERT_TRUE(d.Ok()) << d.Error();
        const auto ok = [&d](const std::string& line) {
            engine::Json j = engine::Json::parse(d.Execute(line));
            EXPECT_EQ(j["ok"], true) << line << " -> " << j.dump();
            return j;
        };
        ok("step 5");
        // Patched on the first day only. Later days have the tutorial done just because the record
        // was saved and loaded, so a lost record would show up here as well.
        if (day == 0) ok(R"(patch {"guide":{"intro":true,"magnet":true,"shuffle":true}})");
        ASSERT_EQ(ok("daily-update")["shown"], true);
        const engine::Json looks = ok("ui UIDailyRewards")["fields"]["awardDay"]["items"];
        // The free box moves on by one each day: box 6 on day 6, and box 0 again on day 7.
        for (int box = 0; box < 7; ++box) EXPECT_EQ(looks[box]["active"], box == day % 7) << box;
        EXPECT_EQ(ok("click UIDailyRewards dailyGiftBoxes[" + std::to_string(day % 7) + "]")["clicked"],
                  true);
        // Longer than the reward display needs for one row (3.1 s) or two (3.3 s).
        ok("run 3.5");
        const engine::Json record = ok("state")["gameData"];
        // A running total, from 100 after the first day to 1750 after the eighth. It can only
        // agree if the coins of all earlier runs were loaded.
        coins += gifts[day];
        EXPECT_EQ(record["currencies"]["coin"], coins);
        // The count runs from 1 to 7 and is 1 again on the eighth day.
        EXPECT_EQ(record["dailyRewards"]["day"], day % 7 + 1);
        EXPECT_EQ(record["dailyRewards"]["received"], true);
        // Each day's list starts with the login counted.
        EXPECT_EQ(record["dailyQuest"]["tasks"][0]["quantity"], 1);
        ok("quit");
    }
}

TEST(RewardQuantity, IsTheNumberOrForFreeLivesTheDuration) {
    struct Case {
        RewardTypes type;
        int quantity;
        const char* text;
    };
    // Free lives are given in seconds and written as hours, minutes and seconds, with the parts
    // that are zero left out: 5430 = 3600 + 30 * 60 + 30 gives "1h 30m 30s", while 3600 gives just
    // "1h". The other types show the bare number, and a zero is still written.
    const Case cases[] = {{RewardTypes::Coin, 100, "100"},
                          {RewardTypes::Lives, 2, "2"},
                          {RewardTypes::FreeLives, 3600, "1h"},
                          {RewardTypes::FreeLives, 1800, "30m"},
                          {RewardTypes::FreeLives, 5430, "1h 30m 30s"},
                          {RewardTypes::Magnet, 0, "0"}};
    for (const Case& c : cases) {
        std::string text;
        WriteRewardQuantity(RewardData(c.type, c.quantity), text);
        EXPECT_EQ(text, c.text) << c.quantity;
    }
}

}  // namespace fruitcup::test
