// The home screen: the level path in blocks of its nodes with the marker and the cup marks, the
// buttons and their visibility rules, lives, coins and the countdown, play with and without
// lives, and every way back home from a level.
#include <gtest/gtest.h>

#include <cmath>

#include "game/board/LevelManager.h"
#include "game/screens/ScreenSeams.h"
#include "game/screens/UIPopupGetLives.h"
#include "tests/game/screens/HomeFixture.h"

using namespace fruitcup;
using engine::Json;

namespace {

// Drives the home screen through the fixture's helpers and checks it in two ways: by the driver's
// answers, which report fields, screens and events, and by reading the UIHome object directly. A
// test usually passes a record patch to ShowHome, clicks or moves time on, then compares the
// labels, the open screens and the record. "step" counts frames and "run" counts seconds, so the
// transition tests depend on the sums of their waits. Events pile up until EventNames reads them,
// so a test empties the list before the part it wants to judge.
struct HomeScreen : test::HomeFixture {
    // Node i of the path, as the player sees it.
    struct NodeView {
        int level;
        std::string text;
        bool reached;
        bool cupMark;
    };
    NodeView Node(UIHome& home, std::size_t i) {
        // Reads the components themselves, without the driver. The cup mark is taken as active in
        // the hierarchy, so a bubble under a switched-off parent counts as not showing.
        UILevelNode& node = *home.levelNodes.at(i).Get();
        return {node.Level(), node.textLevel->GetText(), node.toggle->IsOn(),
                node.bubble->ActiveInHierarchy()};
    }
    // The node the marker stands on, or -1.
    int MarkedNode(UIHome& home) {
        const engine::Vec3 marker = home.pineapple->Owner().GetTransform().Position();
        for (std::size_t i = 0; i < home.levelNodes.size(); ++i) {
            // Compares x and y within a small tolerance and leaves z out, so the marker may lie at
            // another depth than the node it stands on. The first node that matches is returned.
            const engine::Vec3 at = home.levelNodes[i]->Owner().GetTransform().Position();
            if (std::fabs(at.x - marker.x) < 1e-3f && std::fabs(at.y - marker.y) < 1e-3f)
                return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(HomeScreen, ThePathShowsTheBlockOfFiveThatHoldsTheLevelWithTheMarkerOnIt) {
    struct Case {
        int level;
        int first;   // the first node's level
        int marked;  // the node of the level to play next
    };
    // The cases sit on both sides of a block's edge: level 5 is the last node of 1 to 5, level 6
    // the first of 6 to 10. Level 12 falls in the block that starts at 11, so the marker is on
    // node 1.
    const Case cases[] = {{1, 1, 0}, {3, 1, 2}, {5, 1, 4}, {6, 6, 0}, {10, 6, 4}, {12, 11, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        UIHome* home = ShowHome(R"({"level":)" + std::to_string(c.level) + "}");
        ASSERT_NE(home, nullptr);
        // Fatal on purpose: the loop below indexes five nodes, and would run past the end of a
        // shorter path.
        ASSERT_EQ(home->levelNodes.size(), 5u) << "the template's path has five nodes";
        for (std::size_t i = 0; i < 5; ++i) {
            const NodeView n = Node(*home, i);
            const int level = c.first + static_cast<int>(i);
            EXPECT_EQ(n.level, level);
            EXPECT_EQ(n.text, std::to_string(level));
            // The level to play next counts as reached too. At level 3 nodes 0 to 2 are on and
            // nodes 3 and 4 are off.
            EXPECT_EQ(n.reached, level <= c.level) << "node " << i;
        }
        // Where the screen put it, and still there once the frame's layout has run.
        EXPECT_EQ(MarkedNode(*home), c.marked);
        Ok("step 2");
        EXPECT_EQ(MarkedNode(*home), c.marked);
        home->Hide();
    }
}

TEST_F(HomeScreen, CupMarksShowOnlyOnLevelsAheadThatUnlockACup) {
    // Cups unlock at levels 5 and 10.
    struct Case {
        int level;
        std::vector<bool> marks, reached;
    };
    // A mark needs a node whose level unlocks a cup and is still ahead. At level 4 node 4 stands
    // for level 5 and is marked; at level 5 the same node is reached and loses its mark. At level
    // 6 the block has moved on, and node 4 now stands for level 10. Levels 11 to 15 unlock
    // nothing.
    const Case cases[] = {
        {3, {false, false, false, false, true}, {true, true, true, false, false}},
        {4, {false, false, false, false, true}, {true, true, true, true, false}},
        {5, {false, false, false, false, false}, {true, true, true, true, true}},
        {6, {false, false, false, false, true}, {true, false, false, false, false}},
        {10, {false, false, false, false, false}, {true, true, true, true, true}},
        {11, {false, false, false, false, false}, {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        UIHome* home = ShowHome(R"({"level":)" + std::to_string(c.level) + "}");
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(Node(*home, i).cupMark, c.marks[i]) << "node " << i;
            EXPECT_EQ(Node(*home, i).reached, c.reached[i]) << "node " << i;
        }
        // The driver sees the switches too.
        const Json nodes = Field("levelNodes")["items"];
        // The same switches once more, this time from the driver's list of nodes, so that its
        // answer and the components can't drift apart.
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(nodes[i]["isOn"], c.reached[i]);
        home->Hide();
    }
}

TEST_F(HomeScreen, TheCollectionButtonNeedsASecondCupAndTheDailyButtonsTheThreeTutorials) {
    struct Case {
        const char* record;
        bool collection, daily;
    } cases[] = {
        {R"({"collection":{"id":1,"unlocked":[1]},"guide":{"intro":true,"magnet":true,"shuffle":true}})",
         false, true},
        {R"({"collection":{"id":1,"unlocked":[1,2]},"guide":{"intro":false,"magnet":false,"shuffle":false}})",
         true, false},
        {R"({"guide":{"intro":true,"magnet":true,"shuffle":false}})", true, false},
        {R"({"guide":{"intro":true,"magnet":false,"shuffle":true}})", true, false},
        {R"({"guide":{"intro":false,"magnet":true,"shuffle":true}})", true, false},
    };
    // The order of the cases matters. A patch changes just the fields it names, so the last three
    // records, which have no collection, keep the two cups unlocked by the second one. Those three
    // each leave a different tutorial undone, which shows that a single missing one hides both
    // daily buttons.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        UIHome* home = ShowHome(c.record);
        EXPECT_EQ(Active("buttonCollection"), c.collection);
        EXPECT_EQ(Active("buttonDailyRewards"), c.daily);
        EXPECT_EQ(Active("buttonDailyQuest"), c.daily);
        home->Hide();
    }
}

TEST_F(HomeScreen, TheQuestMarkGoesOnlyWhenEveryConfiguredQuestIsClaimed) {
    const std::size_t quests = GameConfig::Current().DailyQuests().size();
    // With fewer than two quests, "quests - 1" would be zero or wrap around, and the cases below
    // would no longer differ from one another.
    ASSERT_GE(quests, 2u);
    // Builds a record patch with `count` tasks, of which the first `claimed` are claimed. Ids
    // start at 1.
    auto tasks = [&](std::size_t count, std::size_t claimed) {
        Json list = Json::array();
        for (std::size_t i = 0; i < count; ++i)
            list.push_back({{"id", i + 1}, {"quantity", 0}, {"isClaimed", i < claimed}});
        // The quest button, and so its mark, shows once the tutorials are done.
        return Json{{"dailyQuest", {{"tasks", list}}},
                    {"guide", {{"intro", true}, {"magnet", true}, {"shuffle", true}}}}
            .dump();
    };
    struct Case {
        std::size_t count, claimed;
        bool mark;
    } cases[] = {
        {0, 0, true}, {quests, quests - 1, true}, {quests - 1, quests - 1, true}, {quests, quests, false}};
    // The third case is the telling one: each task in the record is claimed, but one configured
    // quest has no task yet, so the mark stays. The test is against the configured quests, not
    // against the length of the record's list. An empty list keeps the mark for the same reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " tasks, " << c.claimed << " claimed");
        UIHome* home = ShowHome(tasks(c.count, c.claimed));
        EXPECT_EQ(Active("dailyQuestNotice"), c.mark);
        home->Hide();
    }

    // The quest popup closing refreshes the mark: the last task claimed meanwhile hides it.
    std::function<void()> onHide;
    // Stands in for the real popup and keeps the callback the home screen hands over, so the test
    // decides when the popup "closes". The hook refers to a local variable; the fixture's TearDown
    // clears it.
    ScreenSeams::Current().openDailyQuest = [&](std::function<void()> hide) { onHide = std::move(hide); };
    ShowHome(tasks(quests, quests - 1));
    Ok("click UIHome buttonDailyQuest");
    ASSERT_TRUE(static_cast<bool>(onHide)) << "the button asked for the quest popup";
    // Claims the last task straight in the record, behind the screen's back. The mark is still up
    // afterwards and goes once the callback has been called.
    for (auto& task : Session().gameData().dailyQuest.tasks) task.isClaimed = true;
    EXPECT_TRUE(Active("dailyQuestNotice"));
    onHide();
    EXPECT_FALSE(Active("dailyQuestNotice"));
}

TEST_F(HomeScreen, TheCollectionAndDailyButtonsOpenTheirPopups) {
    const char* record =
        R"({"collection":{"id":1,"unlocked":[1,2]},"guide":{"intro":true,"magnet":true,"shuffle":true}})";
    struct Case {
        const char* button;
        const char* popup;
    };
    for (const Case& c :
         {Case{"buttonCollection", "UIPopupCollection"}, Case{"buttonDailyRewards", "UIDailyRewards"},
          Case{"buttonDailyQuest", "UIPopupDailyQuest"}}) {
        SCOPED_TRACE(c.button);
        // Shown again for each button with the same record, which unlocks the three buttons at
        // once: two cups and the three tutorials done.
        ShowHome(record);
        ASSERT_EQ(Ok(std::string("click UIHome ") + c.button)["clicked"], true);
        EXPECT_EQ(Screens(), Json::array({"UIHome", c.popup}));
        Ok("back");
        // Gives the popup a second to close before the list of screens is read.
        Ok("run 1");
        EXPECT_EQ(Screens(), Json::array({"UIHome"}));
    }
}

TEST_F(HomeScreen, TheOtherBranchesButtonsCallTheirHooksAndDoNothingWithoutThem) {
    ShowHome(
        R"({"collection":{"id":1,"unlocked":[1,2]},"guide":{"intro":true,"magnet":true,"shuffle":true}})");
    ScreenSeams::Current().openCollection = nullptr;
    ScreenSeams::Current().openDailyRewards = nullptr;
    ScreenSeams::Current().openDailyQuest = nullptr;
    for (const char* button : {"buttonCollection", "buttonDailyRewards", "buttonDailyQuest"}) {
        SCOPED_TRACE(button);
        // The button still takes the press when its hook is empty; what must not happen is a call
        // through the empty function or a new screen.
        EXPECT_EQ(Ok(std::string("click UIHome ") + button)["clicked"], true);
        EXPECT_EQ(Screens(), Json::array({"UIHome"}));
    }
    // The quest button is left out here because its hook takes a callback; the quest mark's test
    // covers it.
    int collection = 0, rewards = 0;
    ScreenSeams::Current().openCollection = [&] { ++collection; };
    ScreenSeams::Current().openDailyRewards = [&] { ++rewards; };
    Ok("click UIHome buttonCollection");
    Ok("click UIHome buttonDailyRewards");
    EXPECT_EQ(collection, 1);
    EXPECT_EQ(rewards, 1);
}

TEST_F(HomeScreen, LivesCoinsAndTheCountdownFollowTheRecord) {
    ShowHome(R"({"currencies":{"coin":1234}})");
    EXPECT_EQ(Text("textCoin"), "1234");
    EXPECT_EQ(Text("textLives"), "5/5");
    EXPECT_TRUE(Active("textLives"));
    EXPECT_FALSE(Active("textInfinity"));
    EXPECT_EQ(Text("textCooldown"), "") << "lives full: no life is due";

    // A life lost: the next one in 360 s, counting down on the game clock.
    Ok("lives -1");
    // The count changes with the record at once, while the countdown label is read after a frame
    // has run, since it is followed frame by frame.
    EXPECT_EQ(Text("textLives"), "4/5");
    Ok("step 1");
    EXPECT_EQ(Text("textCooldown"), "00:06:00");
    Ok("run 61");
    // 360 s less 61 s leaves 299 s, which is 4 minutes 59.
    EXPECT_EQ(Text("textCooldown"), "00:04:59");
    Ok("coins 66 win");
    // 1234 coins and the 66 just won.
    EXPECT_EQ(Text("textCoin"), "1300");

    // Free-life time: the infinity sign and the free time left.
    Ok("freelives 7200");
    EXPECT_FALSE(Active("textLives"));
    EXPECT_TRUE(Active("textInfinity"));
    Ok("step 1");
    EXPECT_EQ(Text("textCooldown"), "02:00:00");
    Ok("run 1");
    EXPECT_EQ(Text("textCooldown"), "01:59:59");
    // Its end brings the count back, and the time to the next life.
    Ok("clock 7200");
    Ok("step 2");
    EXPECT_TRUE(Active("textLives"));
    EXPECT_FALSE(Active("textInfinity"));
    EXPECT_EQ(Text("textLives"), "5/5") << "the refill went on meanwhile";
    EXPECT_EQ(Text("textCooldown"), "");
}

TEST_F(HomeScreen, LivesAndCoinsFollowWhileHiddenButTheCountdownOnlyWhileShown) {
    UIHome* home = ShowHome();
    EXPECT_TRUE(home->FollowsCountdown());
    home->Hide();
    EXPECT_FALSE(home->FollowsCountdown());
    Ok("lives -2");
    Ok("coins 5 win");
    EXPECT_EQ(home->textLives->GetText(), "3/5");
    // Compared with the record because this test never sets the coins it starts from.
    EXPECT_EQ(home->textCoin->GetText(), std::to_string(Session().gameData().currencies.coin));
    // Frames run while a life is due, so the empty label shows that the hidden screen isn't
    // following, not that there was nothing to count.
    Ok("step 3");
    EXPECT_EQ(home->textCooldown->GetText(), "") << "not counted while hidden";
    home->Show();
    EXPECT_TRUE(home->FollowsCountdown());
    // Show writes the label itself, with no frame run in between. The hidden frames took less than
    // a second, so the full six minutes are still shown.
    EXPECT_EQ(home->textCooldown->GetText(), "00:06:00");
}

TEST_F(HomeScreen, PlayWithNoLifeOpensTheLivesOfferAndStartsNothing) {
    // The cooldown time equals the driver's starting clock, so no life has come back yet, and the
    // free-life time is zero. The player really has nothing to play with.
    ShowHome(R"({"level":4,"currencies":{"lives":0,"cooldownTime":1700000000,"freeLiveTime":0}})");
    EventNames();
    EXPECT_EQ(Ok("click UIHome buttonPlay")["clicked"], true);
    EXPECT_EQ(Screens(), Json::array({"UIHome", "UIPopupGetLives"}));
    // Longer than the whole transition takes in the tests below, so a level started by mistake
    // would have reported itself by now.
    Ok("run 5");
    EXPECT_FALSE(Has(EventNames(), "level_start"));
    EXPECT_TRUE(Shown("UIHome"));
    EXPECT_EQ(Ok("state")["gameData"]["currencies"]["lives"], 0) << "nothing spent";
}

TEST_F(HomeScreen, PlayStartsTheLevelBehindTheTransitionAndChecksTheHardLevelWhenItLifts) {
    int checks = 0;
    bool hudUpAtCheck = false;
    // Records whether the HUD was up at the moment of the call; asking after the run would not
    // tell the order.
    Session().levelSeams.checkHardAlertDisplay = [&] {
        ++checks;
        hudUpAtCheck = Shown("UIGamePlay");
    };
    ShowHome(R"({"level":4})");
    EventNames();
    Ok("click UIHome buttonPlay");
    EXPECT_EQ(Screens(), Json::array({"UIHome", "UITransition"}));
    // The screens change places under the cover about two seconds in: at 1.9 s the home screen is
    // still there, at 2.1 s the level has replaced it. By 4.2 s the cover has lifted and the check
    // has been made.
    Ok("run 1.9");
    EXPECT_TRUE(Shown("UIHome")) << "the home screen goes while covered";
    Ok("run 0.2");
    EXPECT_FALSE(Shown("UIHome"));
    EXPECT_TRUE(Shown("UIGamePlay"));
    const std::vector<std::string> names = EventNames();
    EXPECT_TRUE(Has(names, "level_start")) << testing::PrintToString(names);
    EXPECT_EQ(Ok("state")["board"]["ended"], false);
    EXPECT_EQ(checks, 0) << "not before the cover lifts";
    Ok("run 2.1");
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(hudUpAtCheck);
    // The hook refers to this test's local variables and the fixture's TearDown clears just the
    // ScreenSeams hooks, so it has to be removed here.
    Session().levelSeams.checkHardAlertDisplay = nullptr;
}

TEST_F(HomeScreen, ALevelLoadedAnotherWayTakesTheHomeScreensPlace) {
    UIHome* home = ShowHome(R"({"level":4})");
    ASSERT_TRUE(home->IsActive());
    // Loads the level directly, without the play button or its transition, so the home screen has
    // to be gone as soon as the command returns.
    Ok("load");
    EXPECT_EQ(Screens(), Json::array({"UIGamePlay"}));
    EXPECT_FALSE(home->FollowsCountdown());
    // The board takes taps again: nothing of the home screen covers it.
    const std::size_t before = Ok("state")["board"]["fruits"].size();
    Ok("tap-fruit 0");
    Ok("step 30");
    EXPECT_EQ(Ok("state")["board"]["fruits"].size(), before - 1) << "the tapped fruit left the board";
}

TEST_F(HomeScreen, PlayInFreeLifeTimeNeedsNoLifeInHand) {
    // Unlimited lives: the offer to buy one would be no answer.
    ShowHome(R"({"level":4,"currencies":{"lives":0,"cooldownTime":1700000000}})");
    // Given after the patch that sets the lives to 0, so that free time is the one thing that lets
    // the player in.
    Ok("freelives 600");
    Ok("click UIHome buttonPlay");
    EXPECT_EQ(Screens(), Json::array({"UIHome", "UITransition"}));
    Ok("run 4.1");
    EXPECT_EQ(Screens(), Json::array({"UIGamePlay"}));
}

TEST_F(HomeScreen, EveryWayOutOfALevelLandsHomeAndChecksTheDailyFeatures) {
    int updates = 0;
    Session().levelSeams.updateDailyFeatures = [&] { ++updates; };
    // Each caller empties the events after its click, so what is read here belongs to the way home
    // alone. The counter goes back to zero at the end; a check made while the next level starts
    // would therefore show up as a count of 2.
    auto expectHome = [&](const char* way) {
        SCOPED_TRACE(way);
        EXPECT_EQ(Screens(), Json::array({"UIHome"}));
        EXPECT_FALSE(Has(EventNames(), "level_start")) << "no level loaded again";
        EXPECT_TRUE(Ok("state")["board"]["fruits"].empty()) << "the board cleared";
        EXPECT_EQ(updates, 1) << "the daily features checked once the cover lifted";
        updates = 0;
    };

    // The HUD's home button in free-life time (no warning).
    Ok("patch {\"level\":4}");
    Ok("load");
    Ok("freelives 600");
    Ok("click UIGamePlay buttonHome");
    EventNames();
    Ok("run 4.1");
    expectHome("gameplay screen");

    // The win popup's home button, on a level started from the home screen. Its cup is owned
    // already: a cup won there is revealed over the home screen first (CollectionTest).
    Ok("patch {\"level\":5,\"collection\":{\"id\":1,\"unlocked\":[1,2]}}");
    Ok("click UIHome buttonPlay");
    Ok("run 4.1");
    ASSERT_EQ(Screens(), Json::array({"UIGamePlay"}));
    // Taps one fruit every 20 frames until the level reports an end, for 60 rounds at most, so a
    // level that can't be won fails the test instead of hanging it. The board can be empty before
    // the end is reported, hence the look before each tap.
    for (int i = 0; i < 60 && Ok("state")["lastEnd"].is_null(); ++i) {
        if (!Ok("state")["board"]["fruits"].empty()) Ok("tap-fruit 0");
        Ok("step 20");
    }
    ASSERT_EQ(Ok("state")["lastEnd"], true);
    Ok("run 6");
    ASSERT_TRUE(Shown("UIPopupWin"));
    Ok("click UIPopupWin buttonHome");
    EventNames();
    Ok("run 4.1");
    expectHome("win popup");

    // The confirm popup's home button, after giving up a level.
    Ok("patch {\"level\":4}");
    Ok("click UIHome buttonPlay");
    Ok("run 4.1");
    ASSERT_EQ(Screens(), Json::array({"UIGamePlay"}));
    // Reports the loss straight to the session, which spares the test from playing a level badly.
    Session().OnEndEvent(false);
    Ok("run 5");
    ASSERT_TRUE(Shown("UIPopupLose"));
    // Closing the lose popup doesn't lead home yet: the confirm popup comes up first, and its home
    // button is the one under test.
    Ok("click UIPopupLose buttonClose");
    Ok("step 2");
    ASSERT_TRUE(Shown("UIPopupConfirm"));
    Ok("click UIPopupConfirm buttonHome");
    EventNames();
    Ok("run 4.1");
    expectHome("confirm popup");
    Session().levelSeams.updateDailyFeatures = nullptr;
}

}  // namespace
