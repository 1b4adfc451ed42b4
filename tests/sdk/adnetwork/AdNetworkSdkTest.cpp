// The ad network's stand-in: its start, loads by each unit's script, app-open ads on the house-ad
// screen with their full-screen events in order, native ads and their click views, and the
// app-state notifier fed from the engine's background handling.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "sdk/adnetwork/AdNetworkSdk.h"
#include "sdk/ads/AdScreen.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {
namespace {

struct AdNetwork : ::testing::Test {
    TestWorld w;
    sdk::AdNetworkSdk& network = sdk::AdNetworkSdk::Instance();

    void Start() {
        bool done = false;
        network.Initialize([&] { done = true; });
        // Gives up after 600 frames, ten seconds at 60 a second. A failed ASSERT leaves this
        // helper but not the test that called it.
        for (int i = 0; i < 600 && !done; ++i) w.Frames(1);
        ASSERT_TRUE(done);
    }
    // Returns null both for a failed load and for no answer within 600 frames; the error text,
    // written only when an error arrives, tells them apart. The callback refers to this function's
    // locals, so a unit scripted to hold its answer should be loaded directly instead.
    std::shared_ptr<sdk::AppOpenAd> Load(const std::string& unit, std::string* error = nullptr) {
        std::shared_ptr<sdk::AppOpenAd> got;
        bool answered = false;
        network.LoadAppOpenAd(unit, [&](std::shared_ptr<sdk::AppOpenAd> ad, const sdk::NetworkAdError* e) {
            answered = true;
            got = std::move(ad);
            if (error && e) *error = e->message;
        });
        for (int i = 0; i < 600 && !answered; ++i) w.Frames(1);
        return got;
    }
};

TEST_F(AdNetwork, InitialisationAnswersAfterItsDelayAndLaterCallsHearItToo) {
    network.settings.initDelay = 0.5;
    int first = 0, second = 0;
    network.Initialize([&] { ++first; });
    network.Initialize([&] { ++second; });
    // 0.4 seconds is short of the 0.5 delay and 0.6 is past it. The second call came while the
    // first was pending, and one start answers both.
    w.Run(0.4);
    EXPECT_FALSE(network.IsInitialized());
    w.Run(0.2);
    EXPECT_TRUE(network.IsInitialized());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    int third = 0;
    // Once the network is initialised there is no delay left, but the answer still waits for the
    // next frame, so a caller can finish its own set-up first.
    network.Initialize([&] { ++third; });
    EXPECT_EQ(third, 0) << "never inside the call";
    w.Frames(1);
    EXPECT_EQ(third, 1);
}

TEST_F(AdNetwork, LoadsAnswerByTheirUnitsScript) {
    std::string error;
    EXPECT_EQ(Load("u-early", &error), nullptr);
    EXPECT_EQ(error, "the ad network is not initialised");
    Start();
    network.settings.defaults.latency = 0.3;
    network.Script("u-fail").load = sdk::LoadScript::Fail;
    network.Script("u-hold").load = sdk::LoadScript::Hold;
    EXPECT_EQ(Load("u-fail", &error), nullptr);
    EXPECT_EQ(error, "No fill");
    // Measured on the unscaled clock; the 0.05 second margin is three frames around the 0.3
    // latency.
    const double before = w.time().unscaledTime;
    std::shared_ptr<sdk::AppOpenAd> ad = Load("u-other");
    ASSERT_NE(ad, nullptr) << "units not named take the default script";
    EXPECT_NEAR(w.time().unscaledTime - before, 0.3, 0.05);
    EXPECT_TRUE(ad->CanShowAd());
    bool answered = false;
    network.LoadAppOpenAd("u-hold", [&](auto, auto) { answered = true; });
    // Ten seconds is far beyond the 0.3 latency, so a held load is one that stays unanswered, not
    // a slow one. Loads counts the requests, whatever came of them.
    w.Run(10);
    EXPECT_FALSE(answered);
    EXPECT_EQ(network.Loads("u-hold"), 1);
    EXPECT_EQ(network.Loads("u-fail"), 1);
}

TEST_F(AdNetwork, AnAppOpenAdGoesUpOnTheHouseAdScreenWithItsEventsInOrder) {
    network.settings.appOpenRevenue = 0.006;
    Start();
    std::shared_ptr<sdk::AppOpenAd> ad = Load("u1");
    ASSERT_NE(ad, nullptr);
    std::vector<std::string> events;
    std::int64_t micros = 0;
    // Declared after events and micros, so the subscriptions are released before the variables
    // their callbacks write to.
    std::vector<engine::ScopedSubscription> subs;
    subs.emplace_back(ad->OnAdFullScreenContentOpened.Subscribe([&] { events.push_back("opened"); }));
    subs.emplace_back(ad->OnAdImpressionRecorded.Subscribe([&] { events.push_back("impression"); }));
    subs.emplace_back(ad->OnAdPaid.Subscribe([&](const sdk::AdValue& v) {
        events.push_back("paid");
        micros = v.valueMicros;
    }));
    subs.emplace_back(ad->OnAdFullScreenContentClosed.Subscribe([&] { events.push_back("closed"); }));
    subs.emplace_back(ad->OnAdFullScreenContentFailed.Subscribe(
        [&](const sdk::NetworkAdError&) { events.push_back("failed"); }));
    ad->Show();
    ASSERT_NE(network.Screen(), nullptr);
    EXPECT_EQ(sdk::AdScreen::Shown(), network.Screen());
    EXPECT_EQ(network.Screen()->Format(), sdk::AdFormat::AppOpen);
    // The ad is used up the moment Show is called, even though its events have not been delivered
    // yet.
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_TRUE(events.empty()) << "never inside the call";
    w.Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid"}));
    // Revenue is set in whole currency units and reported in millionths: 0.006 × 1,000,000 = 6000.
    EXPECT_EQ(micros, 6000);
    subs.emplace_back(ad->OnAdClicked.Subscribe([&] { events.push_back("clicked"); }));
    network.Screen()->FieldObject("imageAd")->GetComponent<engine::Button>()->onClick.Invoke();
    w.Frames(1);
    EXPECT_EQ(events.back(), "clicked") << "a tap on the ad's picture";
    // Taken out again so that the final comparison covers just the ad's own sequence from opened
    // to closed.
    events.pop_back();
    network.Screen()->Close();
    // The screen is gone as soon as Close returns, while the closed event needs further frames.
    EXPECT_EQ(network.Screen(), nullptr);
    w.Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid", "closed"}));
    EXPECT_EQ(sdk::AdScreen::Shown(), nullptr);
    ad->Show();  // shown once only
    w.Frames(1);
    EXPECT_EQ(events.back(), "failed");
}

TEST_F(AdNetwork, ShowingFailsWhenScriptedWhenDestroyedAndWhileAnotherAdIsUp) {
    Start();
    network.Script("u-bad").showFails = true;
    struct Case {
        const char* what;
        std::string unit;
        bool destroy;
        bool otherScreen;
    };
    // Three ways for a loaded ad not to appear. The scripted failure has a unit of its own because
    // a script stays in force, and the other two cases must not inherit it.
    const Case cases[] = {{"scripted", "u-bad", false, false},
                          {"another ad up", "u-ok", false, true},
                          {"destroyed", "u-ok", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<sdk::AppOpenAd> ad = Load(c.unit);
        ASSERT_NE(ad, nullptr);
        // Opened after the load and before Show, so the load succeeds and it is the showing that
        // finds the screen taken.
        sdk::AdScreen* other =
            c.otherScreen ? sdk::AdScreen::Open([](sdk::AdScreen&) {}, sdk::AdFormat::Rewarded, 5) : nullptr;
        int failed = 0, opened = 0;
        engine::ScopedSubscription f =
            ad->OnAdFullScreenContentFailed.Subscribe([&](const sdk::NetworkAdError&) { ++failed; });
        engine::ScopedSubscription o = ad->OnAdFullScreenContentOpened.Subscribe([&] { ++opened; });
        if (c.destroy) ad->Destroy();
        ad->Show();
        w.Frames(1);
        // Holds even while the other ad is up, because Screen gives the network's own screen, not
        // whichever one is showing.
        EXPECT_EQ(network.Screen(), nullptr);
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(failed, c.destroy ? 0 : 1) << "a destroyed ad tells nothing";
        // Removed, with a frame to follow, so the next case does not fail merely because this
        // screen is still up.
        if (other) w.scene().Destroy(&other->Owner());
        w.Frames(1);
    }
}

TEST_F(AdNetwork, NativeAdsCarryTheSettingsAssetsAndCountTapsOnTheirViews) {
    network.settings.native = {"Icon_A", "Headline A", "Body A"};
    Start();
    auto loader = std::make_shared<sdk::NativeAdLoader>("n1");
    std::shared_ptr<sdk::NativeAd> ad;
    engine::ScopedSubscription s = loader->OnNativeAdLoaded.Subscribe(
        [&](const std::shared_ptr<sdk::NativeAd>& loaded) { ad = loaded; });
    // The listener is attached before the load starts. With the default settings one frame is
    // enough for the answer.
    loader->LoadAd();
    w.Frames(1);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->GetIconTexture(), "Icon_A");
    EXPECT_EQ(ad->GetHeadlineText(), "Headline A");
    EXPECT_EQ(ad->GetBodyText(), "Body A");
    engine::Object* canvas = w.scene().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::Object* title = w.scene().CreateObject("Title", canvas);
    title->AddComponent<engine::Text>()->raycastTarget = false;
    // Registering makes a plain label tappable: it turns raycastTarget on and adds the Button that
    // is pressed below, which the test did not add itself. A null object is refused with false.
    EXPECT_TRUE(ad->RegisterHeadlineTextGameObject(title));
    EXPECT_FALSE(ad->RegisterBodyTextGameObject(nullptr));
    EXPECT_TRUE(title->GetComponent<engine::Text>()->raycastTarget) << "the view takes taps now";
    int clicks = 0;
    engine::ScopedSubscription c = ad->OnAdClicked.Subscribe([&] { ++clicks; });
    title->GetComponent<engine::Button>()->onClick.Invoke();
    // The tap is counted and its event raised inside Invoke, with no frame in between, unlike the
    // click on a full-screen ad.
    EXPECT_EQ(ad->Clicks(), 1);
    EXPECT_EQ(clicks, 1);
    ad.reset();  // the ad is gone; its view's taps count for nothing
    // The label and its button outlive the ad, so the handler left on the button has to cope with
    // the ad being gone.
    title->GetComponent<engine::Button>()->onClick.Invoke();

    network.Script("n2").load = sdk::LoadScript::Fail;
    auto failing = std::make_shared<sdk::NativeAdLoader>("n2");
    std::string error;
    engine::ScopedSubscription e =
        failing->OnAdFailedToLoad.Subscribe([&](const sdk::NetworkAdError& err) { error = err.message; });
    // A failed load is told through the loader's own failure event, with the same message an
    // app-open load gets.
    failing->LoadAd();
    w.Frames(1);
    EXPECT_EQ(error, "No fill");
}

TEST_F(AdNetwork, TheAppStateNotifierFollowsTheEnginesBackgroundHandling) {
    std::vector<sdk::AppState> states;
    engine::ScopedSubscription s =
        network.appStateChanged.Subscribe([&](sdk::AppState a) { states.push_back(a); });
    w.Frames(1);
    // Pausing only queues the news, and the next frame delivers it. Each change gets a frame of
    // its own, so the list shows Background and then Foreground, once each.
    w.engine.SetPaused(true);
    EXPECT_TRUE(states.empty()) << "told on the main thread's queue";
    w.Frames(1);
    w.engine.SetPaused(false);
    w.Frames(1);
    EXPECT_EQ(states, (std::vector<sdk::AppState>{sdk::AppState::Background, sdk::AppState::Foreground}));
}

}  // namespace
}  // namespace fruitcup::test
