// The ad mediation service's stand-in: initialisation after its delay, loads by each format's
// script (fill, fail, hold, latency, fill rate), a rewarded video and an app-open ad on the ad
// screen with their callbacks in a real service's order, display failures, the banner strip and
// its one impression per load. Every callback arrives on the main thread at a later frame, never
// inside the call that caused it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Object.h"
#include "engine/events/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "sdk/ads/AdScreen.h"
#include "sdk/ads/AdSdk.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {
namespace {

using sdk::AdFormat;

// Every callback of every format, as "format event unit[ detail]" lines in the order they came.
struct AdsTest : ::testing::Test {
    // Members are destroyed in reverse order, so subs ends the subscriptions before calls, which
    // their lambdas write to, is gone, and the world outlives both. Keep w first and subs after
    // calls.
    TestWorld w;
    sdk::AdSdk& ads = sdk::AdSdk::Instance();
    std::vector<std::string> calls;
    bool offMainThread = false;
    std::vector<engine::ScopedSubscription> subs;
    const std::thread::id mainThread = std::this_thread::get_id();

    // Subscribing here, ahead of each test body, is what lets a test see "initialized" and any
    // callback that came too early.
    void SetUp() override {
        Listen("rewarded", ads.rewarded);
        Listen("banner", ads.banner);
        Listen("appopen", ads.appOpen);
        subs.emplace_back(ads.onSdkInitialized.Subscribe([this] { Note("initialized"); }));
    }
    void Note(std::string line) {
        // A flag rather than an assertion, because this may run on another thread. It is never
        // reset, so one check at the end of a test covers every callback before it.
        if (std::this_thread::get_id() != mainThread) offMainThread = true;
        calls.push_back(std::move(line));
    }
    void Listen(const std::string& format, sdk::AdCallbacks& c) {
        // Builds one handler per event name. format is copied into each lambda because Listen's
        // reference is bound to a temporary that dies when Listen returns; what can stay a bare
        // pointer since it is given string literals. An ad shown with placement "revive" gives
        // "rewarded hidden r1 @revive", one shown without gives "rewarded hidden r1".
        auto plain = [this, format](const char* what) {
            return [this, format, what](const std::string& id, const sdk::AdInfo& info) {
                Note(format + " " + what + " " + id + (info.placement.empty() ? "" : " @" + info.placement));
            };
        };
        subs.emplace_back(c.onAdLoaded.Subscribe(plain("loaded")));
        subs.emplace_back(c.onAdDisplayed.Subscribe(plain("displayed")));
        subs.emplace_back(c.onAdClicked.Subscribe(plain("clicked")));
        subs.emplace_back(c.onAdHidden.Subscribe(plain("hidden")));
        subs.emplace_back(c.onAdRevenuePaid.Subscribe(plain("revenue")));
        subs.emplace_back(
            c.onAdLoadFailed.Subscribe([this, format](const std::string& id, const sdk::AdErrorInfo& e) {
                Note(format + " loadfailed " + id + " " + std::to_string(e.code) + " " + e.message);
            }));
        // Failure and reward lines leave out the AdInfo, so they carry no "@placement" even when
        // the show was given one.
        subs.emplace_back(c.onAdDisplayFailed.Subscribe(
            [this, format](const std::string& id, const sdk::AdErrorInfo& e, const sdk::AdInfo&) {
                Note(format + " displayfailed " + id + " " + std::to_string(e.code) + " " + e.message);
            }));
        subs.emplace_back(c.onAdReceivedReward.Subscribe(
            [this, format](const std::string& id, const sdk::Reward& r, const sdk::AdInfo&) {
                Note(format + " reward " + id + " " + r.label + " " + std::to_string(r.amount));
            }));
    }
    // Initialises with the default delay, which one frame must be enough to pass, then drops the
    // "initialized" line so that a test's first Take holds only what the test itself caused. Tests
    // that need another initDelay set it and initialise by themselves.
    void Start() {
        ads.InitializeSdk();
        w.Frames(1);
        ASSERT_TRUE(ads.IsInitialized());
        calls.clear();
    }
    // The calls so far, emptied.
    std::vector<std::string> Take() {
        std::vector<std::string> got;
        // The swap empties calls as it reads them, so a later check that calls is empty speaks
        // only of what came after this Take.
        got.swap(calls);
        return got;
    }
    using Lines = std::vector<std::string>;
};

TEST_F(AdsTest, InitialisationAnswersOnceAfterItsDelayAndLoadsBeforeItAreIgnored) {
    // Set before InitializeSdk, for the delay to count. The two runs below stand on either side of
    // it: 0.4 s is short of 0.5, 0.4 + 0.2 = 0.6 s is past it.
    ads.settings.initDelay = 0.5;
    ads.LoadRewardedAd("r1");
    ads.InitializeSdk();
    // A second request while the first is still waiting; the single "initialized" line below shows
    // that the two share one answer.
    ads.InitializeSdk();
    EXPECT_TRUE(calls.empty()) << "never inside the call";
    w.Run(0.4);
    EXPECT_FALSE(ads.IsInitialized());
    w.Run(0.2);
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_EQ(Take(), Lines{"initialized"});
    ads.InitializeSdk();
    w.Run(1);
    EXPECT_TRUE(calls.empty()) << "once only";
    EXPECT_EQ(ads.LoadRequests(AdFormat::Rewarded), 0) << "the load before initialisation";
    EXPECT_FALSE(ads.IsRewardedAdReady("r1"));
    EXPECT_FALSE(offMainThread);
}

TEST_F(AdsTest, LoadsAnswerByTheirFormatsScriptAfterItsLatency) {
    Start();
    // Latency is changed after initialisation and still applies to the next load: nothing at 0.2
    // s, an answer by 0.4 s.
    ads.settings.rewarded.latency = 0.3;
    ads.LoadRewardedAd("r1");
    ads.LoadRewardedAd("r1");  // one load at a time per unit
    EXPECT_TRUE(calls.empty()) << "never inside the call";
    w.Run(0.2);
    EXPECT_TRUE(calls.empty()) << "the latency has not passed";
    w.Run(0.2);
    EXPECT_EQ(Take(), Lines{"rewarded loaded r1"});
    EXPECT_TRUE(ads.IsRewardedAdReady("r1"));
    EXPECT_FALSE(ads.IsAppOpenAdReady("r1")) << "a unit is of one format";
    EXPECT_EQ(ads.LoadRequests(AdFormat::Rewarded), 1);

    ads.settings.appOpen.load = sdk::LoadScript::Fail;
    ads.LoadAppOpenAd("a1");
    w.Frames(1);
    EXPECT_EQ(Take(), Lines{"appopen loadfailed a1 204 No Fill"});
    EXPECT_FALSE(ads.IsAppOpenAdReady("a1"));

    ads.settings.appOpen.load = sdk::LoadScript::Hold;
    // A fresh unit, so that neither the earlier failure of a1 nor its state can explain the
    // silence.
    ads.LoadAppOpenAd("a2");
    w.Run(30);
    EXPECT_TRUE(calls.empty()) << "a held load never answers";
    EXPECT_FALSE(ads.IsAppOpenAdReady("a2"));

    // The request is dropped without even a load failure, and the ad already loaded in r1 stays
    // ready.
    ads.LoadAppOpenAd("r1");  // the rewarded unit asked to load as another format
    w.Frames(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(ads.IsRewardedAdReady("r1"));
    EXPECT_FALSE(offMainThread);
}

// Which loads fill, as "1" and "0", for 400 loads at a fill rate of 1/4 with `seed`.
std::string FillPattern(std::uint32_t seed) {
    // Each call has a world of its own, so a test can compare several runs that differ only in
    // their seed.
    TestWorld w;
    sdk::AdSdk& ads = sdk::AdSdk::Instance();
    // The seed and fill rate are in place before initialisation and the first load, so the whole
    // pattern follows from them.
    ads.settings.seed = seed;
    ads.settings.rewarded.fillRate = 0.25;
    ads.InitializeSdk();
    w.Frames(1);
    std::string pattern;
    for (int i = 0; i < 400; ++i) {
        // A new unit for every load, since a filled one stays ready and would count again as a
        // fill for the loads after it.
        const std::string unit = "r" + std::to_string(i);
        ads.LoadRewardedAd(unit);
        w.Frames(1);
        pattern += ads.IsRewardedAdReady(unit) ? '1' : '0';
    }
    return pattern;
}

TEST(AdsFillRate, FillsAboutItsShareOfLoadsAndTheSameOnesForTheSameSeed) {
    const std::string a = FillPattern(5);
    const auto filled = std::count(a.begin(), a.end(), '1');
    // 400 loads at 0.25 make 100 fills on average, with a standard deviation of about 8.7. The
    // bounds lie 40 to either side, wide enough for an ordinary seed but not for a rate that is
    // ignored.
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
    EXPECT_EQ(FillPattern(5), a);
    EXPECT_NE(FillPattern(6), a);
}

TEST_F(AdsTest, ARewardedVideoWatchedToItsEndGivesItsCallbacksInTheServicesOrder) {
    Start();
    ads.settings.rewardedSeconds = 2;
    ads.LoadRewardedAd("r1");
    w.Frames(1);
    Take();
    // The screen goes up and the unit stops being ready within this call; only the callbacks wait
    // for the next frame.
    ads.ShowRewardedAd("r1", "revive");
    sdk::AdScreen* screen = ads.Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Format(), AdFormat::Rewarded);
    EXPECT_EQ(sdk::AdScreen::Shown(), screen);
    EXPECT_TRUE(calls.empty()) << "never inside the call";
    EXPECT_FALSE(ads.IsRewardedAdReady("r1")) << "the ad is in use";
    w.Frames(1);
    EXPECT_EQ(Take(), (Lines{"rewarded displayed r1 @revive", "rewarded revenue r1 @revive"}));
    w.Run(1.5);
    EXPECT_TRUE(calls.empty()) << "the countdown has not run out";
    EXPECT_FALSE(screen->CountdownOver());
    // 1.5 s left the 2 s countdown running; this brings it to about 2.5 s. The reward comes when
    // the countdown ends, with the screen still open, and not when it is closed.
    w.Run(1.0);
    EXPECT_TRUE(screen->CountdownOver());
    EXPECT_EQ(Take(), Lines{"rewarded reward r1 reward 1"});
    // The screen pointer is not used after this, as the service has already let go of the screen
    // when Close returns.
    screen->Close();
    EXPECT_EQ(ads.Screen(), nullptr);
    EXPECT_TRUE(calls.empty()) << "never inside the call";
    w.Frames(1);
    EXPECT_EQ(Take(), Lines{"rewarded hidden r1 @revive"});
    EXPECT_EQ(sdk::AdScreen::Shown(), nullptr);
    EXPECT_FALSE(ads.IsRewardedAdReady("r1")) << "a shown ad is used up; the next one must load";
    EXPECT_FALSE(offMainThread);
}

TEST_F(AdsTest, ARewardedVideoClosedBeforeItsCountdownEndsGivesNoReward) {
    Start();
    ads.settings.rewardedSeconds = 5;
    ads.LoadRewardedAd("r1");
    w.Frames(1);
    ads.ShowRewardedAd("r1");
    w.Run(1);
    Take();
    ads.Screen()->Close();
    // Runs well past the full 5 s, so a reward from a countdown still going after the close would
    // show up here.
    w.Run(10);
    EXPECT_EQ(Take(), Lines{"rewarded hidden r1"});
}

TEST_F(AdsTest, TheRewardedCountdownStandsStillWhileTheAppIsAway) {
    Start();
    ads.settings.rewardedSeconds = 1;
    ads.LoadRewardedAd("r1");
    w.Frames(1);
    ads.ShowRewardedAd("r1");
    w.Frames(1);
    Take();
    w.engine.SetPaused(true);
    // Five seconds away against a 1 s countdown: if paused time counted, the countdown would be
    // long over.
    w.Run(5);
    EXPECT_FALSE(ads.Screen()->CountdownOver());
    EXPECT_TRUE(calls.empty());
    w.engine.SetPaused(false);
    w.Run(1.1);
    EXPECT_EQ(Take(), Lines{"rewarded reward r1 reward 1"});
}

TEST_F(AdsTest, AnAppOpenAdCanBeClosedAtOnceAndEarnsNothing) {
    Start();
    ads.LoadAppOpenAd("a1");
    w.Frames(1);
    Take();
    ads.ShowAppOpenAd("a1", "start");
    ASSERT_NE(ads.Screen(), nullptr);
    EXPECT_EQ(ads.Screen()->Format(), AdFormat::AppOpen);
    // Closed in the same frame as it was shown, before "displayed" has been delivered. All three
    // callbacks must still come, in order, and no reward among them.
    ads.Screen()->Close();
    w.Run(10);
    EXPECT_EQ(Take(), (Lines{"appopen displayed a1 @start", "appopen revenue a1 @start",
                             "appopen hidden a1 @start"}));
}

// The ad screen's named parts (what the driver presses and reads) and its countdown line.
TEST_F(AdsTest, TheAdScreenNamesItsPartsCountsDownAndClosesByItsButton) {
    Start();
    ads.settings.rewardedSeconds = 2;
    ads.LoadRewardedAd("r1");
    w.Frames(1);
    ads.ShowRewardedAd("r1");
    sdk::AdScreen* screen = ads.Screen();
    ASSERT_NE(screen, nullptr);
    for (const char* field : {"buttonClose", "textCountdown", "imageAd", "textNotice"})
        EXPECT_NE(screen->FieldObject(field), nullptr) << field;
    EXPECT_EQ(screen->FieldObject("nothing"), nullptr);
    // Captures screen by reference, so once screen is pointed at the app-open ad further down, the
    // same lambda reads that one. A part without a Text gives a placeholder, which fails the
    // comparison with a readable message.
    auto line = [&](const char* field) {
        const auto* text = screen->FieldObject(field)->GetComponent<engine::Text>();
        return text ? text->GetText() : std::string("(no text)");
    };
    EXPECT_EQ(line("textNotice"), "TEST ADVERTISEMENT - rewarded video");
    EXPECT_EQ(line("textCountdown"), "Reward in 2 s");
    // 2 - 1.2 leaves 0.8 s, which the line shows as 1 s, not 0. The tolerance on Remaining allows
    // for time advancing in whole frames.
    w.Run(1.2);
    EXPECT_EQ(line("textCountdown"), "Reward in 1 s");
    EXPECT_NEAR(screen->Remaining(), 0.8, 0.05);
    w.Run(1.0);
    EXPECT_EQ(line("textCountdown"), "Reward earned - close the ad");
    // 2.2 s have passed of 2, and the remainder stops at zero instead of going to -0.2.
    EXPECT_EQ(screen->Remaining(), 0);
    Take();
    auto* close = screen->FieldObject("buttonClose")->GetComponent<engine::Button>();
    ASSERT_NE(close, nullptr);
    // Closes through the button's own event, where the other tests call Close directly; the
    // outcome must be the same.
    close->onClick.Invoke();
    EXPECT_EQ(ads.Screen(), nullptr);
    w.Frames(1);
    EXPECT_EQ(Take(), Lines{"rewarded hidden r1"});

    ads.LoadAppOpenAd("a1");
    w.Frames(1);
    ads.ShowAppOpenAd("a1");
    screen = ads.Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(line("textNotice"), "TEST ADVERTISEMENT");
    EXPECT_EQ(line("textCountdown"), "Ad - 5 s (close at any time)");
    w.Run(5.1);
    EXPECT_EQ(line("textCountdown"), "Close the ad to go on");
    Take();
    w.Run(1);
    EXPECT_TRUE(calls.empty()) << "an app-open ad earns no reward";
}

TEST_F(AdsTest, ShowingWhatCannotBeShownFailsAtTheNextFrameAndPutsNothingUp) {
    Start();
    ads.LoadRewardedAd("r1");
    ads.LoadAppOpenAd("a1");
    w.Frames(1);
    Take();
    struct Case {
        const char* name;
        std::function<void()> show;
        Lines want;
    };
    const Case cases[] = {
        {"a unit never loaded",
         [&] { ads.ShowRewardedAd("nothing"); },
         {"rewarded displayfailed nothing -24 the ad is not ready"}},
        {"a unit of another format",
         [&] { ads.ShowAppOpenAd("r1"); },
         {"appopen displayfailed r1 -24 the ad is not ready"}},
    };
    for (const Case& c : cases) {
        c.show();
        EXPECT_EQ(ads.Screen(), nullptr) << c.name;
        EXPECT_TRUE(calls.empty()) << c.name << ": never inside the call";
        w.Frames(1);
        EXPECT_EQ(Take(), c.want) << c.name;
    }
    EXPECT_TRUE(ads.IsRewardedAdReady("r1")) << "a failed show of another format leaves it loaded";

    // A second ad while one is on screen.
    ads.ShowRewardedAd("r1");
    // Refused with the same code as an ad that is not ready, -24, but with another message. The
    // refusal arrives after the callbacks of the ad shown first and does not use up a1.
    ads.ShowAppOpenAd("a1");
    w.Frames(1);
    EXPECT_EQ(Take(), (Lines{"rewarded displayed r1", "rewarded revenue r1",
                             "appopen displayfailed a1 -24 another ad is on screen"}));
    EXPECT_TRUE(ads.IsAppOpenAdReady("a1")) << "still loaded for later";
    // The screen must be free again, or the next show of a1 would be refused with -24 before its
    // display could fail with -23.
    ads.Screen()->Close();
    w.Frames(1);
    Take();

    // A loaded ad whose display fails is used up.
    ads.settings.appOpen.displayFails = true;
    ads.ShowAppOpenAd("a1");
    EXPECT_EQ(ads.Screen(), nullptr);
    w.Frames(1);
    EXPECT_EQ(Take(), Lines{"appopen displayfailed a1 -23 the ad could not be shown"});
    EXPECT_FALSE(ads.IsAppOpenAdReady("a1"));
}

TEST_F(AdsTest, TheBannerShowsItsAdOncePaidPerLoadAndHidesAndGoes) {
    Start();
    ads.settings.banner.latency = 0.5;
    ads.CreateBanner("b1", sdk::BannerPosition::BottomCenter);
    EXPECT_FALSE(ads.BannerShown()) << "made hidden";
    // No LoadBanner has been called, yet the ad arrives after the latency: making and showing the
    // strip is enough to start its first load.
    ads.ShowBanner("b1");
    EXPECT_TRUE(ads.BannerShown());
    EXPECT_FALSE(ads.BannerFilled()) << "an empty strip until the ad loads";
    w.Run(0.6);
    EXPECT_TRUE(ads.BannerFilled());
    // One more frame for the revenue callback, which may come later than the fill itself.
    w.Frames(1);
    EXPECT_EQ(Take(), (Lines{"banner loaded b1", "banner revenue b1"}));
    ads.HideBanner("b1");
    // Hiding and showing again keeps the same loaded ad, so no second revenue line may come.
    ads.ShowBanner("b1");
    w.Frames(2);
    EXPECT_TRUE(calls.empty()) << "one impression per loaded banner";
    ads.OnBannerClicked();
    EXPECT_TRUE(calls.empty()) << "never inside the call";
    w.Frames(1);
    EXPECT_EQ(Take(), Lines{"banner clicked b1"});
    // An explicit load replaces the ad in a strip already showing, and the new ad is paid for once
    // more without another ShowBanner.
    ads.LoadBanner("b1");
    w.Run(0.6);
    EXPECT_EQ(Take(), (Lines{"banner loaded b1", "banner revenue b1"})) << "a new load, a new impression";
    ads.HideBanner("b1");
    EXPECT_FALSE(ads.BannerShown());
    ads.DestroyBanner("b1");
    EXPECT_FALSE(ads.BannerShown());
    ads.ShowBanner("b1");  // a unit made anew, never created as a strip
    EXPECT_FALSE(ads.BannerShown());
    EXPECT_FALSE(offMainThread);
}

}  // namespace
}  // namespace fruitcup::test
