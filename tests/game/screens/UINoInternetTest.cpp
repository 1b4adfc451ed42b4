// The no-internet cover: made by the start-up wait and following every report from then on,
// shown over everything (the transition included) and deaf to the back key, and its try-again
// wait that shows the spinner for connectTimeout + 1 s of real time.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"
#include "game/device/Network.h"
#include "game/screens/UINoInternet.h"
#include "game/ui/GameUI.h"
#include "game/ui/UITransition.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/TestWorld.h"

using namespace fruitcup;
using fruitcup::test::TestWorld;

namespace {

struct UINoInternetTest : ::testing::Test {
    TestWorld w;
    bool online = true;
    fruitcup::test::ResourceRoot root;

    UINoInternetTest() {
        root.Set(FRUITCUP_TEST_DATA_DIR);
        w.engine.platform.reachability = [this] { return online; };
        GameUI::Initialise();
        UINoInternet::Install();
    }
    ~UINoInternetTest() override { Network::prepareStatusView = nullptr; }

    // The start-up wait, hosted on the watcher itself as the apps do until the loading screen.
    engine::RoutineHandle StartUp() {
        Network& network = Network::Instance();
        return network.StartRoutine(network.Connection());
    }
    UINoInternet* Popup() { return static_cast<UINoInternet*>(GameUI::Registered(typeid(UINoInternet))); }
    bool SpinnerShown() { return Popup()->iconLoading->ActiveSelf(); }
    bool ButtonShown() { return Popup()->buttonTryAgain->Owner().ActiveSelf(); }
    // Offline, with the cover up and its wait started by the button.
    void PressTryAgain() {
        online = false;
        StartUp();
        ASSERT_TRUE(Popup()->IsActive());
        Popup()->OnButtonTryAgainClick();
    }
};

}  // namespace

TEST_F(UINoInternetTest, TheStartUpWaitMakesTheCoverHiddenWithItsDesignerFields) {
    ASSERT_EQ(Popup(), nullptr);
    StartUp();
    UINoInternet* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsActive());
    EXPECT_EQ(GameUI::ActiveElementCount(), 0);
    EXPECT_EQ(popup->Traits(), (ScreenTraits{.layer = 3, .fade = true, .manualHide = true}));
    EXPECT_EQ(popup->connectTimeout, 5);
    ASSERT_TRUE(popup->iconLoading && popup->buttonTryAgain);
    EXPECT_FALSE(SpinnerShown());
    EXPECT_TRUE(ButtonShown());
}

TEST_F(UINoInternetTest, FollowsEveryReportAfterStartUpOverEverythingAndDeafToTheBackKey) {
    StartUp();
    UITransition* transition = GameUI::Get<UITransition>();
    ASSERT_NE(transition, nullptr);
    transition->Run(nullptr);
    online = false;
    w.Run(3.1);
    ASSERT_TRUE(Popup()->IsActive());
    // Drawn over the transition (layer 2), which was shown first and stays up.
    engine::UiDrawList list;
    list.Collect();
    const engine::UiDrawItem* cover =
        list.Find(Popup()->buttonTryAgain->Owner().GetComponent<engine::Image>());
    ASSERT_NE(cover, nullptr);
    int transitionItems = 0;
    for (const auto& item : list) {
        if (item.graphic->Owner().GetComponentInParent<UILayer>() != transition) continue;
        ++transitionItems;
        EXPECT_LT(&item, cover) << "the transition is drawn under the cover";
    }
    EXPECT_GT(transitionItems, 0);
    w.backend.BackKey();
    GameUI::HideOnTop();  // the back key and a tap on the backdrop both come here
    w.Frames(1);
    EXPECT_TRUE(Popup()->IsActive()) << "only the connection closes it";
    online = true;
    w.Run(3);
    EXPECT_FALSE(Popup()->IsActive());
    online = false;
    w.Run(3);
    EXPECT_TRUE(Popup()->IsActive()) << "and it comes again at every loss";
}

TEST_F(UINoInternetTest, TryAgainShowsTheSpinnerForConnectTimeoutPlusOneSecondsOfRealTime) {
    PressTryAgain();
    w.time().timeScale = 0;  // real time: the game's time scale does not matter
    const double pressed = w.time().unscaledTime;
    EXPECT_TRUE(SpinnerShown());
    EXPECT_FALSE(ButtonShown());
    EXPECT_TRUE(Popup()->Reconnecting());
    w.backend.RunUntil(pressed + 5.9);
    EXPECT_TRUE(SpinnerShown());
    w.backend.RunUntil(pressed + 6.05);
    EXPECT_FALSE(SpinnerShown()) << "connectTimeout 5: six waits of one second";
    EXPECT_TRUE(ButtonShown());
    EXPECT_FALSE(Popup()->Reconnecting());
    EXPECT_TRUE(Popup()->IsActive()) << "still offline";
}

TEST_F(UINoInternetTest, ComingOnlineDuringTheWaitEndsItAndClosesTheCover) {
    PressTryAgain();
    w.Run(2);
    online = true;
    w.Run(3);
    EXPECT_FALSE(Popup()->IsActive());
    EXPECT_FALSE(Popup()->Reconnecting());
    EXPECT_FALSE(SpinnerShown());
    EXPECT_TRUE(ButtonShown());
    online = false;
    w.Run(3);
    ASSERT_TRUE(Popup()->IsActive());
    EXPECT_TRUE(ButtonShown()) << "the next cover offers the button again";
    w.Run(5);
    EXPECT_TRUE(ButtonShown()) << "the ended wait does not come back to change it";
}
