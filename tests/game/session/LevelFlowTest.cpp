// The session's side of a level: GameManager::LoadLevel and OnEndEvent with their seams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/services/Analytics.h"
#include "tests/common/LogLines.h"
#include "tests/common/ServicesReady.h"
#include "tests/game/board/BoardFixture.h"

namespace fruitcup::test {
namespace {

// Records every seam call in order, with its arguments.
struct Screens {
    std::vector<std::string> calls;
    // Starts at -1, so the 0 a test expects can only come from a showLose call and not from the
    // default.
    int orderLeft = -1;
    // The two callbacks handed to showLose, kept so that a test can play the popup's revive and
    // its closing whenever it likes. Both are empty until showLose is called, and calling an empty
    // std::function throws, so tests assert them first.
    std::function<void()> revived, hide;
    // The end callback the session gives to reviveBoard. Calling it with true plays a win of the
    // revived level.
    std::function<void(bool)> revivedBoardEnd;

    // The lambdas hold `this`, so the object must stay where it is for as long as the session can
    // still call a seam.
    void Install(GameManager& gm) {
        LevelFlowSeams& s = gm.levelSeams;
        s.hideTopUnlessGamePlay = [this] { calls.push_back("hideTop"); };
        s.setInteractable = [this](bool on) { calls.push_back(on ? "interactable" : "not interactable"); };
        s.showGamePlay = [this] { calls.push_back("showGamePlay"); };
        s.hideGamePlay = [this] { calls.push_back("hideGamePlay"); };
        s.reopenGamePlay = [this] { calls.push_back("reopenGamePlay"); };
        s.showWin = [this] { calls.push_back("showWin"); };
        s.showLose = [this](int left, std::function<void()> r, std::function<void()> h) {
            calls.push_back("showLose");
            orderLeft = left;
            revived = std::move(r);
            hide = std::move(h);
        };
        // Only notes the call and keeps the callback: the board itself is not resumed, and stays
        // in its lost state.
        s.reviveBoard = [this](std::function<void(bool)> end) {
            calls.push_back("reviveBoard");
            revivedBoardEnd = std::move(end);
        };
        // The fixed answer 2 turns up again as "addUnlockId 2" in the win test, which shows that
        // the session passes it on.
        s.nearestUnlockOrder = [this] {
            calls.push_back("nearestUnlockOrder");
            return 2;
        };
        s.addUnlockId = [this](int cup) { calls.push_back("addUnlockId " + std::to_string(cup)); };
        // All the ids go into one entry, so {2, 3, 4, 5} becomes "addDailyQuest 2 3 4 5" and a
        // test sees both the ids and that they came in a single call.
        s.addDailyQuest = [this](std::initializer_list<int> ids) {
            std::string c = "addDailyQuest";
            for (int id : ids) c += " " + std::to_string(id);
            calls.push_back(c);
        };
    }
};

// The pointers lead to the recorder's own events, not to copies, so a test reads them before it
// causes more reports or clears the list.
std::vector<const AnalyticsEvent*> Named(const char* name) {
    std::vector<const AnalyticsEvent*> out;
    for (const auto& e : Analytics::Recorded())
        if (e.name == name) out.push_back(&e);
    return out;
}

// T has to be the exact type stored, such as std::int64_t for "level" and double for "time_play";
// std::get throws on another one. A missing parameter fails the test but returns T{}, so the
// remaining checks still run.
template <class T>
T Param(const AnalyticsEvent& e, const char* name) {
    const AnalyticsParameter* p = e.Find(name);
    EXPECT_NE(p, nullptr) << name;
    return p ? std::get<T>(p->value) : T{};
}

class LevelFlow : public ::testing::Test {
  protected:
    // The 5 by 2 grid gives 10 slots. Each order takes three fruits, so the levels with 3 orders
    // need 9 and fit, while the third, with 20 orders, needs 60 and cannot be built.
    BoardWorld w{BoardShape{{Grid(5, 2, 1.2f, {0, -2})}}, {{3, 1}, {3, 2}, {20, 3}}};
    Screens screens;
    void SetUp() override {
        screens.Install(*w.session);
        ASSERT_TRUE(RunUntilServicesStarted(w.world.backend));  // events pass the gate
        // Drops what the start-up reported, so that a count such as one "level_start" covers the
        // test's own events only.
        Analytics::Clear();
    }
};

TEST_F(LevelFlow, LoadLevelReportsTheStartBuildsTheRecordsLevelAndShowsTheGameplayScreen) {
    // Not the level a new record starts with, so the number in the report must have been read from
    // the record.
    w.session->gameData().level = 2;
    ASSERT_TRUE(w.session->LoadLevel());
    auto starts = Named("level_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(Param<std::int64_t>(*starts[0], "level"), 2);
    EXPECT_EQ(Param<std::int64_t>(*starts[0], "world_id"), 0);
    // Comparing the whole list also shows that no other seam was called.
    EXPECT_EQ(screens.calls, std::vector<std::string>{"showGamePlay"});
    EXPECT_EQ(w.board->Fruits().size(), 9u);
    EXPECT_TRUE(w.board->HasEndEvent());
}

TEST_F(LevelFlow, ALevelThatDoesNotFitIsNeitherReportedNorShown) {
    w.session->gameData().level = 3;  // 20 orders on 10 slots
    // Listens from here to Stop, so the text searched below belongs to this one LoadLevel.
    LogLines log;
    EXPECT_FALSE(w.session->LoadLevel());
    log.Stop();
    const std::string logged = log.Joined();
    // The session names the level; the board says why.
    EXPECT_NE(logged.find("level 3 cannot be built on this board: its 20 orders need 60 fruit slots"),
              std::string::npos)
        << logged;
    EXPECT_TRUE(Named("level_start").empty());
    EXPECT_TRUE(screens.calls.empty());
    EXPECT_TRUE(w.board->Fruits().empty());
}

TEST_F(LevelFlow, AWinRaisesTheLevelAndShowsTheWinPopupOneSecondLater) {
    ASSERT_TRUE(w.session->LoadLevel());
    // Set after LoadLevel, so the true checked below can only come from the end of the level.
    w.session->Replayable = false;
    while (!w.board->Fruits().empty()) w.Tap(*w.board->Fruits()[0]);
    ASSERT_TRUE(w.RunUntil([&] { return w.board->LastResult().has_value(); }, 10));
    const float played = w.board->TimePlay();
    EXPECT_EQ(w.session->gameData().level, 2);
    EXPECT_TRUE(w.session->Replayable);
    // These calls come together with the result. The popup's own three follow only after the
    // delay.
    EXPECT_EQ(screens.calls,
              (std::vector<std::string>{"showGamePlay", "hideTop", "not interactable", "nearestUnlockOrder",
                                        "addUnlockId 2", "addDailyQuest 2 3 4 5"}));
    auto ends = Named("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(Param<std::int64_t>(*ends[0], "level"), 1);  // the level won, before it was raised
    EXPECT_EQ(Param<std::string>(*ends[0], "status"), "win");
    EXPECT_DOUBLE_EQ(Param<double>(*ends[0], "time_play"), played);
    // The two runs close in on the one-second delay: at 0.95 s there are still six calls, at 1.05
    // s there are nine.
    w.Run(0.95);
    EXPECT_EQ(screens.calls.size(), 6u);
    w.Run(0.1);
    EXPECT_EQ(screens.calls,
              (std::vector<std::string>{"showGamePlay", "hideTop", "not interactable", "nearestUnlockOrder",
                                        "addUnlockId 2", "addDailyQuest 2 3 4 5", "interactable",
                                        "hideGamePlay", "showWin"}));
    EXPECT_EQ(w.session->gameData().currencies.lives, 5);
}

// Loses level 1 on the board: the queue fills with kinds no order wants.
void Lose(BoardWorld& w) {
    std::vector<Fruit*> picked;
    for (int i = 0; i < 4; ++i) {
        // The pointers are collected before the first tap, because tapped fruits leave the board's
        // list and the indices would shift.
        picked.push_back(w.board->Fruits()[static_cast<std::size_t>(i)].Get());
        // Gives the four fruits kinds 2, 3, 4 and 5, so no two of them match.
        BoardWorld::SetKind(*picked.back(), 2 + i);
    }
    // The others are covered, so nothing on the board fits.
    for (std::size_t i = 4; i < w.board->Fruits().size(); ++i) w.board->Fruits()[i]->Enable(false);
    for (Fruit* f : picked) w.Tap(*f);
    // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
    ASSERT_TRUE(w.RunUntil([&] { return w.board->LastResult().has_value(); }, 5));
    // LastResult is an optional, and an empty one does not equal false, so this asks for a real
    // loss and not just for no win.
    ASSERT_EQ(w.board->LastResult(), false);
}

TEST_F(LevelFlow, ALossTakesALifeAndShowsTheLosePopupWhoseClosingReportsTheEnd) {
    ASSERT_TRUE(w.session->LoadLevel());
    Lose(w);
    EXPECT_EQ(w.session->gameData().currencies.lives, 4);
    EXPECT_EQ(w.session->gameData().level, 1);
    EXPECT_TRUE(Named("level_end").empty());  // sent when the lose popup closes
    w.Run(1.05);
    EXPECT_EQ(screens.calls, (std::vector<std::string>{"showGamePlay", "hideTop", "not interactable",
                                                       "interactable", "hideGamePlay", "showLose"}));
    EXPECT_EQ(screens.orderLeft, 0);
    ASSERT_TRUE(screens.hide && screens.revived);
    screens.hide();
    auto ends = Named("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(Param<std::string>(*ends[0], "status"), "lose");
    EXPECT_EQ(Param<std::int64_t>(*ends[0], "level"), 1);
    // A revive gives the life back, has the board resume with the session's end callback and
    // shows the gameplay screen again.
    screens.revived();
    EXPECT_EQ(w.session->gameData().currencies.lives, 5);
    EXPECT_EQ(screens.calls.back(), "reopenGamePlay");
    // The board is resumed first and its screen reopened after that.
    EXPECT_EQ(screens.calls[screens.calls.size() - 2], "reviveBoard");
    ASSERT_TRUE(screens.revivedBoardEnd);
    screens.revivedBoardEnd(true);  // the revived level is won later
    EXPECT_EQ(w.session->gameData().level, 2);
}

TEST_F(LevelFlow, ALossInFreeLifeTimeTakesNoLifeAndARevivalGivesNone) {
    // Has to come before the loss, since the free time is what keeps the lives at 5.
    w.session->AddFreeLives(600);
    ASSERT_TRUE(w.session->LoadLevel());
    Lose(w);
    EXPECT_EQ(w.session->gameData().currencies.lives, 5);
    w.Run(1.05);
    ASSERT_TRUE(screens.revived);
    // Below the full 5, so a life given back by mistake would show as 4 instead of being hidden by
    // an upper limit.
    w.session->gameData().currencies.lives = 3;
    screens.revived();
    EXPECT_EQ(w.session->gameData().currencies.lives, 3);
}

TEST_F(LevelFlow, WithoutAStandInTheRevivalResumesTheBoardWithTheSessionsEndCallback) {
    // With this seam empty the session resumes the real board; the other seams go on recording.
    w.session->levelSeams.reviveBoard = nullptr;
    ASSERT_TRUE(w.session->LoadLevel());
    Lose(w);
    w.Run(1.05);
    ASSERT_TRUE(screens.revived);
    EXPECT_EQ(w.session->gameData().currencies.lives, 4);
    screens.revived();
    EXPECT_EQ(w.session->gameData().currencies.lives, 5);
    EXPECT_FALSE(w.board->LastResult().has_value());
    EXPECT_TRUE(w.board->HasEndEvent());
    int sent = 0;
    for (auto& o : w.board->Orders()) sent += o->TotalPieces();
    EXPECT_EQ(sent, 4);  // one trade per dish
    for (Fruit* q : w.QueueFruits()) EXPECT_EQ(q, nullptr);
    EXPECT_EQ(screens.calls.back(), "reopenGamePlay");
    screens.hide();
    EXPECT_EQ(Named("level_end").size(), 1u);
    // The next end goes to the session again: another life, another lose offer.
    const std::size_t before = screens.calls.size();
    w.board->OnGameEnd(false);
    EXPECT_EQ(w.session->gameData().currencies.lives, 4);
    EXPECT_EQ(screens.calls[before], "hideTop");
    w.board->OnGameEnd(false);  // once per revive
    // Still 4 and not 3: the second end in a row does not reach the lives.
    EXPECT_EQ(w.session->gameData().currencies.lives, 4);
}

}  // namespace
}  // namespace fruitcup::test
