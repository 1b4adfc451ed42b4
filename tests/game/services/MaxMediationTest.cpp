// The ad mediation front: load back-off, the rewarded video from request to reward, the
// availability report once per period, app-open ads with their level gate and spacing, the
// banner, and the game frozen and muted in the background.
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "tests/game/services/ServicesFixture.h"

namespace fruitcup::test {
namespace {

using Ads = ServicesWorld;

// The wait doubles with each failure in a row and stops growing at 32 s: 2, 4, 8, 16, 32, 32. The
// test measures the gaps between failures, then lets one load succeed and checks that the row
// begins again.
TEST_F(Ads, LoadFailuresBackOffTwoToThirtyTwoSecondsAndASuccessStartsAgainAtTwo) {
    // Scripted before the service starts, so that the very first load already fails.
    service->Script(sdk::AdFormat::Rewarded).load = sdk::LoadScript::Fail;
    std::vector<double> failed;
    // Unscaled time is noted because the waits must not depend on the game's time scale. The
    // subscription ends with the scope, as does the vector it fills.
    engine::ScopedSubscription s = service->rewarded.onAdLoadFailed.Subscribe(
        [&](const std::string&, const sdk::AdErrorInfo&) { failed.push_back(w.time().unscaledTime); });
    // Seven failures give six gaps. The waits add up to 2 + 4 + 8 + 16 + 32 + 32 = 94 s, well
    // inside the limit of 200 s.
    ASSERT_TRUE(RunUntil([&] { return failed.size() == 7; }, 200));
    const double expected[] = {2, 4, 8, 16, 32, 32};
    for (std::size_t i = 0; i < 6; ++i) {
        const double gap = failed[i + 1] - failed[i];
        // A retry may not come early (1 ms is left for rounding); the 0.05 s above the wait leaves
        // room for the frame step and the load itself.
        EXPECT_GE(gap, expected[i] - 1e-3) << "retry " << i + 1;
        EXPECT_LE(gap, expected[i] + 0.05) << "retry " << i + 1;
    }
    // The counter goes on past the cap: it reads 7 although the wait has stayed at 32 s since the
    // fifth failure.
    EXPECT_EQ(ads().rewardedVideoRetryAttempt, 7);
    EXPECT_EQ(Count("af_rewarded_ad_load_failed"), 7);

    // The next retry (32 s on) fills: the counter starts again.
    service->Script(sdk::AdFormat::Rewarded).load = sdk::LoadScript::Fill;
    // The limit of 40 s has to cover the whole 32 s wait that is still running.
    ASSERT_TRUE(RunUntil([&] { return ads().IsRewardedAdReady(); }, 40));
    EXPECT_EQ(ads().rewardedVideoRetryAttempt, 0);
    EXPECT_EQ(Count("af_rewarded_ad_loaded"), 1);
    service->Script(sdk::AdFormat::Rewarded).load = sdk::LoadScript::Fail;
    failed.clear();
    // After a successful load no retry is pending, so a load is asked for by hand. It gives the
    // first failure, and its own retry gives the second.
    ads().LoadRewardedAd();
    ASSERT_TRUE(RunUntil([&] { return failed.size() == 2; }, 10));
    EXPECT_NEAR(failed[1] - failed[0], 2, 0.05) << "after a success the back-off starts at 2 s";
}

TEST_F(Ads, TheBannerAndTheAppOpenAdBackOffTooAndTheAppOpenFailureStillEndsStartUp) {
    service->Script(sdk::AdFormat::Banner).load = sdk::LoadScript::Fail;
    service->Script(sdk::AdFormat::AppOpen).load = sdk::LoadScript::Fail;
    // Start-up waits for the first app-open load to be answered, not to succeed; otherwise a
    // player without a fill would never get into the game.
    ASSERT_TRUE(RunUntil([&] { return ads().IsInitialized(); }, 5))
        << "a failed first app-open load ends the wait";
    // Each format has its own counter. The third failure comes after waits of 2 + 4 = 6 s, inside
    // the limit of 20 s.
    ASSERT_TRUE(
        RunUntil([&] { return ads().bannerRetryAttempt == 3 && ads().appOpenAdRetryAttempt == 3; }, 20));
    // Three failures mean exactly three requests: the fourth is still 8 s away at this point.
    EXPECT_EQ(service->LoadRequests(sdk::AdFormat::Banner), 3);
    EXPECT_TRUE(service->BannerShown()) << "the strip is there, empty, while it retries";
    EXPECT_FALSE(service->BannerFilled());
}

TEST_F(Ads, TheBannerIsABlackAdaptiveStripAtTheBottom) {
    Start();
    EXPECT_TRUE(service->BannerShown());
    EXPECT_TRUE(service->BannerFilled());
    // The service takes its extra parameters as text, so the value is the string "true" and not a
    // boolean.
    EXPECT_EQ(service->BannerExtraParameter("adaptive_banner"), "true");
    ads().HideBanner();
    EXPECT_FALSE(service->BannerShown());
    ads().ShowBanner();
    EXPECT_TRUE(service->BannerShown());
}

TEST_F(Ads, ARewardedVideoWatchedToItsEndRewardsInTheServicesOrder) {
    Start();
    std::vector<std::string> callbacks;
    // Makes one recorder for four callbacks with different signatures: the inner lambda takes any
    // arguments and ignores them. The label is copied into it, while the list is shared by
    // reference.
    auto note = [&](const char* what) {
        return [&callbacks, what](auto&&...) { callbacks.push_back(what); };
    };
    sdk::AdCallbacks& c = service->rewarded;
    engine::ScopedSubscription s1 = c.onAdDisplayed.Subscribe(note("displayed"));
    engine::ScopedSubscription s2 = c.onAdRevenuePaid.Subscribe(note("revenue"));
    engine::ScopedSubscription s3 = c.onAdReceivedReward.Subscribe(note("reward"));
    engine::ScopedSubscription s4 = c.onAdHidden.Subscribe(note("hidden"));
    std::vector<std::string> seenAtReward;
    // The reward action copies the event names at the moment it runs, which later shows exactly
    // where it stood among the events.
    ASSERT_TRUE(gm->ShowRewardedVideo("revive", [&] { seenAtReward = Names(); }));
    // The flag is up as soon as the video is asked for, before any frame has run, so nothing else
    // can slip in ahead of it.
    EXPECT_TRUE(ads().anotherAdDisplay);
    // 4.9 s and then 5.1 s: the two looks enclose the 5 s countdown from both sides.
    w.Run(4.9);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_FALSE(Screen()->CountdownOver());
    w.Run(0.2);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_TRUE(Screen()->CountdownOver()) << "the rewarded countdown is 5 s";
    // Closing after the countdown earns the reward; the frames after it let the remaining
    // callbacks and the next load come through.
    Screen()->Close();
    w.Frames(3);
    EXPECT_EQ(callbacks, (std::vector<std::string>{"displayed", "revenue", "reward", "hidden"}));
    EXPECT_EQ(seenAtReward, (std::vector<std::string>{"af_rewarded_ad_call_show", "af_rewarded_ad_displayed",
                                                      "ad_impression", "ad_revenue"}))
        << "the screen's reward action runs before af_rewarded_ad_rewarded";
    // Compared with the list seen by the reward action, two events were added: the reward's own,
    // and the load of the next video, which starts without being asked for here.
    EXPECT_EQ(Names(), (std::vector<std::string>{"af_rewarded_ad_call_show", "af_rewarded_ad_displayed",
                                                 "ad_impression", "ad_revenue", "af_rewarded_ad_rewarded",
                                                 "af_rewarded_ad_loaded"}));
    // Closing the video lowers the flag again and notes the time of the display, both of which
    // other ads depend on.
    EXPECT_FALSE(ads().anotherAdDisplay);
    EXPECT_NEAR(ads().lastTimeAdDisplay, w.time().unscaledTime, 0.1);
}

TEST_F(Ads, AvailabilityIsReportedOncePerPeriodAndAgainOnlyAfterARewardAndTheSpacing) {
    Start();
    // The spacing (inter_ad_capping_time 30) counts from the start of the run.
    ASSERT_LT(w.time().unscaledTime, 29);
    // Runs to the absolute time of 29 s, however long the start-up took; the assertion above keeps
    // this difference positive.
    w.Run(29 - w.time().unscaledTime);
    EXPECT_EQ(Count("af_rewarded_ad_available"), 0);
    // Now at 30.1 s, just past the spacing.
    w.Run(1.1);
    EXPECT_EQ(Count("af_rewarded_ad_available"), 1);
    w.Run(5);
    EXPECT_EQ(Count("af_rewarded_ad_available"), 1) << "once per period";
    ASSERT_TRUE(gm->ShowRewardedVideo("buyLife", {}));
    // Past the 5 s countdown, so closing the video counts as a reward and opens a new period.
    w.Run(5.1);
    Screen()->Close();
    ASSERT_TRUE(RunUntil([&] { return ads().IsRewardedAdReady(); }, 2));
    EXPECT_EQ(Count("af_rewarded_ad_rewarded"), 1) << "sent also when the screen gave no reward action";
    // Still inside the 30 s that now count from the reward; the further 2.5 s below bring it to at
    // least 30.5 s.
    w.Run(28);
    EXPECT_EQ(Count("af_rewarded_ad_available"), 1) << "not before the spacing after the reward";
    w.Run(2.5);
    EXPECT_EQ(Count("af_rewarded_ad_available"), 2);
}

TEST_F(Ads, ARewardedVideoClosedEarlyGivesNoRewardAndNoNewAvailability) {
    Start();
    // Past the first 30 s, so this period's report has already been sent before the video is
    // shown.
    w.Run(31);
    ASSERT_EQ(Count("af_rewarded_ad_available"), 1);
    Analytics::Clear();
    int rewards = 0;
    std::vector<bool> told;
    ASSERT_TRUE(gm->ShowRewardedVideo("doubleCoinReward", [&] { ++rewards; }));
    // ShowRewardedVideo has stored its callback by now, so it can be wrapped: the wrapper notes
    // the answer and then calls a copy of the original, which keeps the normal path running.
    // Wrapping it before the call would be too early.
    const auto stored = ads().onRewardedVideoReceived;
    ads().onRewardedVideoReceived = [&told, stored](bool earned, const std::string& placement) {
        told.push_back(earned);
        EXPECT_EQ(placement, "doubleCoinReward");
        stored(earned, placement);
    };
    // Two of the five countdown seconds: the video is on the screen but nothing has been earned.
    w.Run(2);
    ASSERT_NE(Screen(), nullptr);
    Screen()->Close();
    // Longer than the 30 s spacing, so that a report missing afterwards is really held back and
    // not just late.
    w.Run(40);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(told, std::vector<bool>{false}) << "the stored callback hears false";
    EXPECT_EQ(Count("af_rewarded_ad_rewarded"), 0);
    EXPECT_EQ(Count("af_rewarded_ad_available"), 0);
    // The period is still open because no reward ended it, and that is why no second report is
    // due.
    EXPECT_TRUE(ads().isRewardedVideoAvailable);
    EXPECT_TRUE(ads().IsRewardedAdReady()) << "the next video loaded";
}

TEST_F(Ads, NoVideoReadyMeansNothingAtAll) {
    // Hold leaves the load without any answer, neither filled nor failed, so the video is never
    // ready.
    service->Script(sdk::AdFormat::Rewarded).load = sdk::LoadScript::Hold;
    // Start-up does not wait for the rewarded video, so it ends in spite of the held load.
    ASSERT_TRUE(RunUntil([&] { return ads().IsInitialized(); }, 5));
    w.Frames(5);
    Analytics::Clear();
    int rewards = 0;
    EXPECT_FALSE(gm->ShowRewardedVideo("revive", [&] { ++rewards; }));
    w.Frames(3);
    // Not even the call-show event is sent: the request is turned down before anything is
    // reported.
    EXPECT_TRUE(Analytics::Recorded().empty());
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_FALSE(ads().anotherAdDisplay);
}

TEST_F(Ads, ARewardedDisplayFailureOnlyReloadsAndKeepsAppOpenAdsAway) {
    // Level 2 would allow an app-open ad, so its absence at the end can only be put down to the
    // flag.
    gm->gameData().level = 2;
    Start();
    service->Script(sdk::AdFormat::Rewarded).displayFails = true;
    int rewards = 0, told = 0;
    // The answer is still true: a video was ready when asked for, and the display failure is only
    // delivered afterwards.
    ASSERT_TRUE(gm->ShowRewardedVideo("getMagnet", [&] { ++rewards; }));
    ads().onRewardedVideoReceived = [&told](bool, const std::string&) { ++told; };
    w.Frames(3);
    EXPECT_EQ(Screen(), nullptr);
    // The callback hears neither true nor false when the display fails.
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(ads().anotherAdDisplay) << "stays until a later video closes";
    EXPECT_TRUE(ads().IsRewardedAdReady()) << "the next video was loaded";
    BackgroundRoundTrip();
    EXPECT_EQ(Screen(), nullptr) << "no app-open ad while anotherAdDisplay";
}

TEST_F(Ads, NoAppOpenAdOverARewardedVideoAcrossABackgroundRoundTrip) {
    gm->gameData().level = 5;
    Start();
    // Makes sure an app-open ad was there to be shown; without this the test would also pass for
    // lack of one.
    ASSERT_TRUE(ads().IsAppOpenAdReady());
    ASSERT_TRUE(gm->ShowRewardedVideo("revive", {}));
    w.Frames(2);
    BackgroundRoundTrip();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->Format(), sdk::AdFormat::Rewarded);
    EXPECT_TRUE(service->IsAppOpenAdReady(ads().appOpenAdUnitId)) << "the app-open ad was not used";
    // An app-open ad would have hidden the banner, so the banner still being up is a second sign
    // that none was tried.
    EXPECT_TRUE(service->BannerShown());
}

TEST_F(Ads, LevelOneNeverGetsAnAppOpenAdLevelTwoGetsOneAndTheNextAfterTheCappingTime) {
    Start();
    int closed = 0;
    engine::ScopedSubscription s = ads().onAppOpenAdClosed.Subscribe([&closed] { ++closed; });
    gm->gameData().level = 1;
    for (int i = 0; i < 3; ++i) {
        BackgroundRoundTrip();
        EXPECT_EQ(Screen(), nullptr) << "level 1";
        // 40 s each time, longer than the spacing, so that only the level can be what stops the
        // ad.
        w.Run(40);
    }
    gm->gameData().level = 2;
    // Only the way out is taken here, without the return, to show that the ad is already up while
    // the game is paused.
    w.engine.SetPaused(true);  // the ad is asked for on the way out too
    ASSERT_NE(Screen(), nullptr) << "level 2: the first one at once";
    EXPECT_EQ(Screen()->Format(), sdk::AdFormat::AppOpen);
    EXPECT_FALSE(service->BannerShown()) << "the banner steps aside";
    w.Frames(2);
    w.engine.SetPaused(false);
    w.Frames(2);
    Screen()->Close();  // an app-open ad can be closed at once
    w.Frames(3);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(service->BannerShown());
    const double closedAt = w.time().unscaledTime;
    ASSERT_TRUE(RunUntil([&] { return service->IsAppOpenAdReady(ads().appOpenAdUnitId); }, 2)) << "reloaded";
    // The time spent on reloading is taken off, so this stops 29.5 s after the close. The ad is
    // loaded again by then, which leaves the spacing as the only thing in the way.
    w.Run(closedAt + 29.5 - w.time().unscaledTime);
    BackgroundRoundTrip();
    EXPECT_EQ(Screen(), nullptr) << "within AOA_capping_time of the last close";
    // 30.5 s after the close, just past the spacing.
    w.Run(1);
    w.engine.SetPaused(true);
    EXPECT_NE(Screen(), nullptr) << "30 s after the last close";
    w.engine.SetPaused(false);
}

TEST_F(Ads, AnAppOpenDisplayFailureShowsTheBannerAgainAndNothingElse) {
    gm->gameData().level = 3;
    Start();
    // Set after Start, so the ad is loaded and ready and only showing it fails.
    service->Script(sdk::AdFormat::AppOpen).displayFails = true;
    int closed = 0;
    engine::ScopedSubscription s = ads().onAppOpenAdClosed.Subscribe([&closed] { ++closed; });
    const int loads = service->LoadRequests(sdk::AdFormat::AppOpen);
    ads().ShowAppOpenAd();
    // The banner is hidden at the request, before it is known whether the ad can be shown; the
    // failure therefore has to bring it back.
    EXPECT_FALSE(service->BannerShown());
    w.Frames(3);
    EXPECT_TRUE(service->BannerShown());
    // A failed display is not a close: subscribers waiting for one hear nothing.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(service->LoadRequests(sdk::AdFormat::AppOpen), loads) << "no reload";
}

TEST_F(Ads, WithAppOpenAdsSwitchedOffNoneIsLoadedAndStartUpEndsWithTheService) {
    RemoteConfigData off = RemoteConfigData::Defaults();
    off.AOA_MAX_on_off = false;
    w.prefs.SetString(RemoteConfigData::kStoreKey, engine::ToJson(off));
    // Should an app-open ad be requested after all, start-up would hang on it and the wait of 5 s
    // below would fail.
    service->Script(sdk::AdFormat::AppOpen).load = sdk::LoadScript::Hold;  // would never end the wait
    ASSERT_TRUE(RunUntil([&] { return ads().IsInitialized(); }, 5));
    EXPECT_EQ(service->LoadRequests(sdk::AdFormat::AppOpen), 0);
}

TEST_F(Ads, TheBackgroundFreezesAndMutesTheGameAndTheReturnGivesBothBack) {
    Start();
    engine::Time& time = w.time();
    // A scale other than 1 tells giving back the saved value from simply setting it to 1.
    time.timeScale = 0.5f;
    w.engine.SetPaused(true);
    EXPECT_EQ(time.timeScale, 0);
    EXPECT_EQ(engine::AudioListener::Volume(), 0);
    w.Frames(3);
    w.engine.SetPaused(false);
    EXPECT_EQ(time.timeScale, 0.5f);
    EXPECT_EQ(engine::AudioListener::Volume(), 1);
    // A return with no going-away before it keeps the time scale as it is (not the saved 0).
    time.timeScale = 1;
    // Called directly, as the engine's pause would always pair the two notices.
    ads().SetApplicationRunningBackground(false);
    EXPECT_EQ(time.timeScale, 1);
    // Two notices of going away in a row keep the scale from before the first.
    ads().SetApplicationRunningBackground(true);
    // Here the scale is already 0. If this second notice saved it again, the return would give
    // back 0 and the game would stay frozen.
    ads().SetApplicationRunningBackground(true);
    ads().SetApplicationRunningBackground(false);
    EXPECT_EQ(time.timeScale, 1);
}

TEST_F(Ads, RevenueGoesToAnalyticsAndToTheAttributionRecordInOrder) {
    // Start is not used here because it leaves the record empty, and the banner's impression
    // during start-up is the very event looked for.
    ASSERT_TRUE(RunUntilServicesStarted(w.backend));  // the banner's impression is paid on the way
    const AnalyticsEvent* impression = nullptr;
    const AnalyticsEvent* record = nullptr;
    // Later matches replace earlier ones, so the last of each name is kept. The pointers lead into
    // the record itself and hold as long as nothing more is reported or cleared.
    for (const auto& e : Analytics::Recorded()) {
        if (e.name == "ad_impression") impression = &e;
        if (e.name == "ad_revenue") record = &e;
    }
    ASSERT_NE(impression, nullptr);
    ASSERT_NE(record, nullptr);
    // One payment is reported twice, to two receivers: an analytics event, which the dependency
    // gate can drop, and an attribution event, which it cannot.
    EXPECT_EQ(impression->source, sdk::EventSource::Analytics);
    EXPECT_EQ(record->source, sdk::EventSource::Attribution);
    std::vector<std::string> names;
    for (const auto& p : impression->parameters) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                               "value", "currency"}));
    EXPECT_EQ(std::get<std::string>(impression->parameters[0].value), "AppLovin");
    EXPECT_EQ(std::get<std::string>(impression->parameters[1].value), "HouseAds");
    EXPECT_EQ(std::get<std::string>(impression->parameters[2].value), ads().bannerAdUnitId);
    EXPECT_EQ(std::get<std::string>(impression->parameters[3].value), "BANNER");
    EXPECT_EQ(std::get<std::string>(impression->parameters[5].value), "USD");
    names.clear();
    for (const auto& p : record->parameters) names.push_back(p.name);
    // The attribution record has names and an order of its own; apart from the currency nothing is
    // called the same as in the impression.
    EXPECT_EQ(names,
              (std::vector<std::string>{"monetization_network", "mediation_network", "revenue", "currency",
                                        "ad_type", "ad_unit", "placement", "af_ad_revenue"}));
}

TEST(AdRevenueText, IsTheShortestTextThatReadsBack) {
    struct Case {
        double revenue;
        const char* text;
    };
    // 0.0001 is still written out while 0.00001 turns into 1E-05, with a sign and two exponent
    // digits; large values such as 1e15 switch as well. 0.1 + 0.2 needs all its 17 digits, because
    // "0.3" would read back as a different number.
    const Case cases[] = {{0.012, "0.012"},   {0.0004, "0.0004"},  {0.0001, "0.0001"},
                          {0.00001, "1E-05"}, {1.5e-7, "1.5E-07"}, {0, "0"},
                          {2, "2"},           {1e15, "1E+15"},     {0.1 + 0.2, "0.30000000000000004"}};
    for (const Case& c : cases) EXPECT_EQ(Analytics::RevenueText(c.revenue), c.text) << c.revenue;
}

}  // namespace
}  // namespace fruitcup::test
