// The board's hints and alerts on small boards, with the screens stood in for by a recorder: the
// hard-level banner and the tutorial check 3 s later (dropped by a clear), which guide each level
// and flag brings, the fruit the hints point at, the guided first tap and its safe refusals, and
// the idle hint's timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/board/BoardFixture.h"

namespace fruitcup::test {
namespace {

using engine::Vec2;
using engine::Vec3;

// What the board asked of the screens, in order: "alert", "match", "magnet", "shuffle", "hand",
// "hide".
struct Screens {
    std::vector<std::string> calls;
    LevelManager::GuideProgress progress;
    std::function<void()> match;
    Vec3 at{};
    bool handShows = true;  // the screens can show the hand now

    void Install(LevelManager& board) {
        LevelManager::Hints& h = board.hints;
        h.progress = [this] { return progress; };
        h.showAlert = [this] { calls.emplace_back("alert"); };
        h.showMatchGuide = [this](Vec3 p, std::function<void()> m) {
            calls.emplace_back("match");
            at = p;
            match = std::move(m);
        };
        h.showMagnetGuide = [this] { calls.emplace_back("magnet"); };
        h.showShuffleGuide = [this] { calls.emplace_back("shuffle"); };
        h.setCursorPosition = [this](Vec3 p) {
            if (!handShows) return false;
            calls.emplace_back("hand");
            at = p;
            return true;
        };
        h.hideGuide = [this] { calls.emplace_back("hide"); };
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

// Two rows of six: the second lies half under the first, so it starts covered, with its lower
// half showing.
BoardShape TwoLayers() {
    BoardShape shape{{Grid(6, 1, 0.9f, {0, -1}), Grid(6, 1, 0.9f, {0, -1.5f})}};
    shape.orderPoints = {{-1.6f, 3.75f}, {0, 3.75f}};
    return shape;
}

// Board with the fresh level-1 tutorial due: two orders of kinds 2 and 5, the first layer
// holding 5 5 2 2 8 8 and the second (covered) 2 5 5 8 2 8.
struct HintWorld {
    BoardWorld w{TwoLayers(), {{4, 3}}};
    Screens screens;

    HintWorld() {
        screens.Install(*w.board);
        screens.progress = {.level = 1, .intro = false, .magnet = true, .shuffle = true};
        w.board->suggestSpacing = 5;
        EXPECT_TRUE(w.Load(1));
        const int top[6] = {5, 5, 2, 2, 8, 8};
        const int under[6] = {2, 5, 5, 8, 2, 8};
        for (int i = 0; i < 6; ++i) {
            BoardWorld::SetKind(*w.FruitAt(1, i), top[i]);
            BoardWorld::SetKind(*w.FruitAt(2, i), under[i]);
        }
        w.SetOrderKind(0, 2);
        w.SetOrderKind(1, 5);
    }
    // The guided tap done: the first level-1 fruit of kind 2 sent, the idle hint made.
    void GuidedTap() {
        w.board->CheckHardAlertDisplay();
        EXPECT_EQ(screens.Take(), Calls{"match"});
        ASSERT_TRUE(screens.match);
        screens.match();
        ASSERT_TRUE(w.board->GetSuggestion().has_value());
    }
    [[nodiscard]] int SentTo(int point) const { return w.OrderAt(point)->TotalPieces(); }
};

TEST(HardAlert, AHardLevelShowsTheBannerAndChecksTheGuideThreeSecondsLater) {
    struct Case {
        const char* name;
        int orders;
        Calls atOnce;
        Calls after3s;
    };
    const Case cases[] = {
        {"34 orders: banner now, the magnet guide 3 s later", 34, {"alert"}, {"magnet"}},
        {"33 orders: no banner, the guide at once", 33, {"magnet"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardShape shape{{Grid(12, 9, 0.5f, {0, -1})}};
        BoardWorld w{shape, {{3, 1}, {c.orders, 3}}};
        Screens screens;
        screens.Install(*w.board);
        screens.progress = {.level = 2, .intro = true, .magnet = false, .shuffle = false};
        ASSERT_TRUE(w.Load(2));
        EXPECT_EQ(w.board->IsHardLevel(), c.orders == 34);
        w.board->CheckHardAlertDisplay();
        EXPECT_EQ(screens.Take(), c.atOnce);
        w.Run(2.9);
        EXPECT_EQ(screens.Take(), Calls{});
        w.Run(0.2);
        EXPECT_EQ(screens.Take(), c.after3s);
        EXPECT_FALSE(w.board->GuideCheckPending());
    }
}

TEST(HardAlert, AClearWithinTheThreeSecondsDropsTheGuideCheck) {
    BoardShape shape{{Grid(12, 9, 0.5f, {0, -1})}};
    BoardWorld w{shape, {{34, 3}, {34, 3}}};
    Screens screens;
    screens.Install(*w.board);
    screens.progress = {.level = 1, .intro = false};
    for (const char* how : {"clear", "load again"}) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(w.Load(1));
        w.board->CheckHardAlertDisplay();
        EXPECT_EQ(screens.Take(), Calls{"alert"});
        w.Run(1.5);
        EXPECT_TRUE(w.board->GuideCheckPending());
        if (std::string(how) == "clear") {
            w.board->Clear();
        } else {
            ASSERT_TRUE(w.Load(2));
        }
        EXPECT_FALSE(w.board->GuideCheckPending());
        w.Run(3);
        EXPECT_EQ(screens.Take(), Calls{}) << "no guide over a level that was cleared";
    }
}

TEST(GuideCheck, EachTutorialLevelShowsItsGuideOnlyWhileItsFlagIsUnset) {
    struct Case {
        int level;
        bool intro, magnet, shuffle;
        Calls shown;
    };
    const Case cases[] = {
        {1, false, false, false, {"match"}}, {1, true, false, false, {}},
        {2, true, false, true, {"magnet"}},  {2, true, true, false, {}},
        {3, true, true, false, {"shuffle"}}, {3, true, false, true, {}},
        {4, false, false, false, {}},        {0, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " intro " << c.intro << " magnet "
                                        << c.magnet << " shuffle " << c.shuffle);
        HintWorld h;
        h.screens.progress = {.level = c.level, .intro = c.intro, .magnet = c.magnet, .shuffle = c.shuffle};
        h.w.board->CheckGuideShouldDisplay();
        EXPECT_EQ(h.screens.Take(), c.shown);
    }
}

TEST(GuideCheck, NothingIsShownWhileNoLevelIsInPlay) {
    HintWorld h;
    h.w.board->OnGameEnd(false);  // the level's end has been reported
    h.w.board->CheckHardAlertDisplay();
    h.w.board->Clear();
    h.w.board->CheckHardAlertDisplay();
    EXPECT_EQ(h.screens.Take(), Calls{});
}

TEST(FindFruitMatch, FirstOrderWithAnUncoveredFruitOfItsKindInBoardOrder) {
    struct Case {
        const char* name;
        int top[6];
        std::pair<int, int> found;  // (layer, slot); {0, 0} for none
    };
    const Case cases[] = {
        {"the first order's kind comes first", {5, 5, 2, 2, 8, 8}, {1, 2}},
        {"the second order when the first has none uncovered", {5, 8, 8, 5, 8, 8}, {1, 0}},
        {"covered fruits do not count", {8, 8, 8, 8, 8, 8}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HintWorld h;
        for (int i = 0; i < 6; ++i) BoardWorld::SetKind(*h.w.FruitAt(1, i), c.top[i]);
        const Fruit* found = h.w.board->FindFruitMatch();
        const Fruit* expected = c.found.first ? h.w.FruitAt(c.found.first, c.found.second) : nullptr;
        EXPECT_EQ(found, expected);
    }
}

TEST(FindFruitMatch, AnOrderThatCannotTakeAFruitStillCounts) {
    HintWorld h;
    // Three fruits of kind 2 sent to the first order: it is full, yet its kind is pointed at.
    BoardWorld::SetKind(*h.w.FruitAt(1, 4), 2);
    for (int slot : {2, 3, 4}) h.w.Tap(*h.w.FruitAt(1, slot));
    ASSERT_FALSE(h.w.OrderAt(0)->ReadyForFill());
    const Fruit* found = h.w.board->FindFruitMatch();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->IdOrder(), 2);
}

TEST(GuidedTap, SendsThePointedFruitToItsOrderAndStartsTheIdleHint) {
    HintWorld h;
    h.w.board->CheckHardAlertDisplay();
    ASSERT_EQ(h.screens.Take(), Calls{"match"});
    Fruit* pointed = h.w.FruitAt(1, 2);
    EXPECT_EQ(h.screens.at, pointed->GetTransform().Position());
    EXPECT_FALSE(h.w.board->GetSuggestion().has_value()) << "no idle hint before the guided tap";
    h.screens.match();
    EXPECT_EQ(h.SentTo(0), 1);
    EXPECT_EQ(h.w.FruitAt(1, 2), nullptr) << "the fruit has left its place";
    const auto& s = h.w.board->GetSuggestion();
    ASSERT_TRUE(s.has_value());
    EXPECT_TRUE(s->active);
    EXPECT_FALSE(s->displayed);
    EXPECT_EQ(s->spacing, 5.0f);
}

TEST(GuidedTap, WithNoFruitToPointAtOrNoReadyOrderThePlayerPlaysOnUnguided) {
    {
        SCOPED_TRACE("no uncovered fruit fits an order on screen");
        HintWorld h;
        for (int i = 0; i < 6; ++i) BoardWorld::SetKind(*h.w.FruitAt(1, i), 8);
        h.w.board->CheckHardAlertDisplay();
        EXPECT_EQ(h.screens.Take(), Calls{}) << "no guide without a fruit to point at";
        h.w.Tap(*h.w.FruitAt(1, 0));  // the board takes taps: the fruit goes to a dish
        EXPECT_NE(h.w.QueueFruits()[0], nullptr);
    }
    {
        SCOPED_TRACE("the pointed fruit's order can take no more at the guided tap");
        HintWorld h;
        h.w.board->CheckHardAlertDisplay();
        ASSERT_EQ(h.screens.Take(), Calls{"match"});
        h.w.SetOrderKind(0, 9);  // no order of kind 2 is left
        h.screens.match();
        EXPECT_NE(h.w.FruitAt(1, 2), nullptr) << "the fruit stays where it lies";
        EXPECT_EQ(h.SentTo(0) + h.SentTo(1), 0);
        EXPECT_FALSE(h.w.board->GetSuggestion().has_value());
        h.w.Tap(*h.w.FruitAt(1, 0));  // and play goes on
        EXPECT_EQ(h.SentTo(1), 1);
    }
}

TEST(IdleHint, ShowsAfterTheSpacingHidesOnTheNextAcceptedTapNotOnACoveredOne) {
    HintWorld h;
    h.GuidedTap();
    h.w.Run(4.9);
    EXPECT_EQ(h.screens.Take(), Calls{});
    h.w.Run(0.2);
    EXPECT_EQ(h.screens.Take(), Calls{"hand"});
    const Fruit* pointed = h.w.board->FindFruitMatch();
    ASSERT_NE(pointed, nullptr);
    EXPECT_EQ(h.screens.at, pointed->GetTransform().Position());
    EXPECT_TRUE(h.w.board->GetSuggestion()->displayed);

    // A tap on a covered fruit, and on nothing: the hand stays and the wait is not restarted.
    const float lastActive = h.w.board->GetSuggestion()->lastActive;
    h.w.TapWorld({0, -4});
    Fruit* covered = h.w.FruitAt(2, 5);
    ASSERT_FALSE(covered->IsEnable());
    h.w.world.Press(h.w.camera->WorldToScreenPoint({covered->GetTransform().Position().x, -1.85f}));
    h.w.Run(1);
    EXPECT_EQ(h.screens.Take(), Calls{});
    EXPECT_EQ(h.w.board->GetSuggestion()->lastActive, lastActive);
    EXPECT_TRUE(h.w.board->GetSuggestion()->displayed);

    // An accepted tap hides it; it comes back after another spell of 5 s.
    h.w.Tap(*h.w.FruitAt(1, 0));
    EXPECT_EQ(h.screens.Take(), Calls{"hide"});
    EXPECT_FALSE(h.w.board->GetSuggestion()->displayed);
    h.w.Run(4.9);
    EXPECT_EQ(h.screens.Take(), Calls{});
    h.w.Run(0.2);
    EXPECT_EQ(h.screens.Take(), Calls{"hand"});

    // The next clear hides it and ends the hint for good.
    h.w.board->Clear();
    EXPECT_EQ(h.screens.Take(), Calls{"hide"});
    EXPECT_FALSE(h.w.board->GetSuggestion().has_value());
}

TEST(IdleHint, AHandTheScreensCannotShowNowIsAskedForAgainEachFrame) {
    HintWorld h;
    h.GuidedTap();
    h.screens.handShows = false;  // a popup lies over the board
    h.w.Run(6);
    EXPECT_FALSE(h.w.board->GetSuggestion()->displayed);
    h.screens.handShows = true;
    h.w.Frames(1);
    EXPECT_EQ(h.screens.Take(), Calls{"hand"});
    EXPECT_TRUE(h.w.board->GetSuggestion()->displayed);
}

TEST(IdleHint, WaitsWhileNoFruitFitsAndHidesAtTheLevelsEnd) {
    HintWorld h;
    h.GuidedTap();
    // Nothing uncovered fits: the hand waits, and shows as soon as something does.
    for (const auto& f : h.w.board->Fruits())
        if (f->IsEnable()) BoardWorld::SetKind(*f, 8);
    h.w.Run(6);
    EXPECT_EQ(h.screens.Take(), Calls{});
    BoardWorld::SetKind(*h.w.FruitAt(1, 5), 5);
    h.w.Frames(1);
    EXPECT_EQ(h.screens.Take(), Calls{"hand"});
    // The level's end takes the hand away, and none comes while the end stands.
    h.w.board->OnGameEnd(false);
    EXPECT_EQ(h.screens.Take(), Calls{"hide"});
    h.w.Run(6);
    EXPECT_EQ(h.screens.Take(), Calls{});
}

}  // namespace
}  // namespace fruitcup::test
