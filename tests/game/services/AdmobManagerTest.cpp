// The consent and app-open start-up of the ad network front: consent first, then the privacy
// options, then the ad network; one held app-open ad with its level gate and strict spacing,
// shown on the return to the foreground; a close reloads and tells 0.5 s of game time later, a
// failure to show reloads and tells at once; a failed load is not tried again.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/PrefStore.h"
#include "game/services/AdmobManager.h"
#include "game/services/RemoteConfigData.h"
#include "sdk/adnetwork/AdNetworkSdk.h"
#include "sdk/consent/ConsentForm.h"
#include "sdk/consent/ConsentSdk.h"
#include "tests/common/LogLines.h"
#include "tests/common/ResourceRoot.h"
#include "tests/game/services/ServicesFixture.h"

namespace fruitcup::test {
namespace {

// Runs AdmobManager against scripted consent and ad network SDKs and counts the app-open events it
// sends. A test first writes the remote values and sets the SDKs' answers, then starts the
// Initialise routine and advances frames until IsInitialized. Start-up passes through the consent
// forms to the network's start and the first app-open load, and it must end even when one of these
// fails. Later tests begin from StartWithHeldAd and vary level, time or overlap to see what lets
// the held ad out.
struct Admob : ServicesWorld {
    sdk::ConsentSdk& consent = sdk::ConsentSdk::Instance();
    sdk::AdNetworkSdk& network = sdk::AdNetworkSdk::Instance();
    int opened = 0, closed = 0, showFailed = 0;
    // Declared after the counters, so it is destroyed before them; the callbacks below write to
    // those counters through `this`.
    std::vector<engine::ScopedSubscription> subs;

    Admob() {
        // These delays keep the steps of start-up apart: the network is up after 0.25 s and its
        // first load answers 0.5 s after that, so a test can look in between.
        network.settings.defaults.latency = 0.5;
        network.settings.initDelay = 0.25;
        subs.emplace_back(am().onAppOpenAdOpen.Subscribe([this] { ++opened; }));
        subs.emplace_back(am().onAppOpenAdClose.Subscribe([this] { ++closed; }));
        subs.emplace_back(am().onAppOpenAdShowFailed.Subscribe([this] { ++showFailed; }));
    }
    static AdmobManager& am() { return AdmobManager::Instance(); }
    /// The remote values: the built-in defaults with AOA_MAX_on_off as given.
    void Remote(bool appOpenOfTheMediation) {
        RemoteConfigData values = RemoteConfigData::Defaults();
        values.AOA_MAX_on_off = appOpenOfTheMediation;
        // The values reach the services through the pref store, so this has to be called before
        // StartAdmob.
        w.prefs.SetString(RemoteConfigData::kStoreKey, engine::ToJson(values));
    }
    void StartAdmob() { am().StartRoutine(am().Initialise()); }
    bool Initialised(double seconds = 10) {
        return RunUntil([] { return AdmobManager::Instance().IsInitialized(); }, seconds);
    }
    /// App-open ads of the network on, the player on `level`, start-up over with an ad held.
    void StartWithHeldAd(int level) {
        // False turns the mediation's app-open ads off, which leaves them to this network; with
        // true no load is made here.
        Remote(false);
        w.Frames(1);  // the session's start-up gives the services the player's level
        gm->gameData().level = level;
        StartAdmob();
        // A failed ASSERT returns from this helper, not from the test that called it.
        ASSERT_TRUE(Initialised());
        ASSERT_TRUE(am().appOpenAd);
        w.Frames(2);  // past the moment of loading: the spacing is strict
    }
    [[nodiscard]] const std::string& Unit() const { return am().appOpenAdId; }
};

TEST_F(Admob, WithTheMediationsAppOpenAdsTheNetworkStartsWithoutAnAppOpenLoad) {
    Remote(true);
    StartAdmob();
    w.Frames(3);
    EXPECT_FALSE(am().IsInitialized()) << "waits for the ad network's start (0.25 s)";
    ASSERT_TRUE(RunUntil([&] { return network.IsInitialized(); }, 2));
    EXPECT_TRUE(am().IsInitialized()) << "in the same frame as the ad network's start";
    EXPECT_EQ(network.Loads(Unit()), 0);
    EXPECT_FALSE(am().FollowsAppState());
    EXPECT_FALSE(am().AppOpenAdsEnabled());
    // Level 5 is past the level gate, so a missing ad on the return to the foreground is due to
    // the remote switch.
    gm->gameData().level = 5;
    BackgroundRoundTrip();
    w.Frames(3);
    EXPECT_EQ(network.Screen(), nullptr);
    EXPECT_EQ(opened, 0);
}

TEST_F(Admob, StartUpEndsWhenTheFirstAppOpenLoadAnswers) {
    Remote(false);
    StartAdmob();
    ASSERT_TRUE(RunUntil([&] { return network.IsInitialized(); }, 2));
    EXPECT_FALSE(am().IsInitialized()) << "the first load takes 0.5 s";
    ASSERT_TRUE(Initialised());
    EXPECT_EQ(network.Loads(Unit()), 1);
    EXPECT_TRUE(am().FollowsAppState());
    // Loading sets the last display time back by the whole 30 s spacing. The margin of 0.05 s
    // covers the few frames between the load's answer and this check.
    EXPECT_NEAR(am().lastTimeOpenAdDisplay, w.time().unscaledTime - 30, 0.05)
        << "a freshly loaded ad may be shown at once";
}

TEST_F(Admob, LevelOneNeverGetsTheAppOpenAdAndLevelTwoGetsItOnTheNextForeground) {
    StartWithHeldAd(1);
    for (int i = 0; i < 3; ++i) {
        BackgroundRoundTrip();
        // 40 s is longer than the 30 s spacing, so from the second round on the level alone holds
        // the ad back.
        w.Run(40);
    }
    EXPECT_EQ(network.Screen(), nullptr);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(am().CanShowAppOpenAd());
    gm->gameData().level = 2;
    // No frame passes between the new level and this check: the gate reads the level when it is
    // asked.
    EXPECT_TRUE(am().CanShowAppOpenAd());
    w.engine.SetPaused(true);
    w.Frames(2);
    EXPECT_EQ(network.Screen(), nullptr) << "going to the background shows nothing";
    w.engine.SetPaused(false);
    w.Frames(2);
    EXPECT_NE(network.Screen(), nullptr);
    EXPECT_EQ(sdk::AdScreen::Shown(), network.Screen()) << "on the house-ad screen";
    EXPECT_EQ(opened, 1);
}

TEST_F(Admob, AClosedAdReloadsAndTellsOfTheCloseHalfASecondOfGameTimeLater) {
    StartWithHeldAd(2);
    am().ShowAppOpenAd();
    w.Frames(2);
    ASSERT_NE(network.Screen(), nullptr);
    EXPECT_FALSE(am().CanShowAppOpenAd()) << "the shown ad is used up";
    w.time().timeScale = 0.5f;  // 0.5 s of game time is 1 s of unscaled time now
    network.Screen()->Close();
    w.Frames(2);
    EXPECT_EQ(network.Loads(Unit()), 2) << "the next ad is asked for at once";
    // With the two frames above about 0.88 s of unscaled time has passed, or 0.44 s of game time,
    // so the close is not told yet. The next 0.3 s brings game time to about 0.59 s, past the 0.5
    // s delay. A delay counted in unscaled time would already have ended here.
    w.Run(0.85);
    EXPECT_EQ(closed, 0);
    w.Run(0.3);
    EXPECT_EQ(closed, 1);
    w.Run(2);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(am().appOpenAd) << "the reload holds the next ad";
}

TEST_F(Admob, AShowFailureReloadsSendsNoCloseAndTellsOfTheFailure) {
    StartWithHeldAd(2);
    network.Script(Unit()).showFails = true;
    am().ShowAppOpenAd();
    // The open event is sent as the show is asked for, before its outcome is known, so a show that
    // fails still counts as opened.
    EXPECT_EQ(opened, 1);
    w.Frames(2);
    EXPECT_EQ(network.Screen(), nullptr);
    EXPECT_EQ(showFailed, 1);
    EXPECT_EQ(network.Loads(Unit()), 2);
    // Three seconds are well past the 0.5 s after which a close would be told.
    w.Run(3);
    EXPECT_EQ(closed, 0);
}

TEST_F(Admob, AFailedLoadIsNotTriedAgainAndStartUpStillEnds) {
    Remote(false);
    network.Script(Unit()).load = sdk::LoadScript::Fail;
    StartAdmob();
    // Start-up waits for the load's answer, not for an ad, so a failure ends it as well.
    ASSERT_TRUE(Initialised());
    gm->gameData().level = 9;
    // Level and spacing would both allow an ad by now, so the checks below can fail only through a
    // second load or a held ad; neither time nor the return to the foreground may cause one.
    w.Run(100);
    BackgroundRoundTrip();
    EXPECT_EQ(network.Loads(Unit()), 1);
    EXPECT_FALSE(am().appOpenAd);
    EXPECT_FALSE(am().CanShowAppOpenAd());
    EXPECT_EQ(opened, 0);
}

TEST_F(Admob, TheSpacingIsStrictAndAnOverlapHoldsTheAdBack) {
    StartWithHeldAd(2);
    const float now = static_cast<float>(w.time().unscaledTime);
    am().lastTimeOpenAdDisplay = now - 30.0f;
    ASSERT_EQ(now - am().lastTimeOpenAdDisplay, 30.0f) << "the test needs an exact difference";
    EXPECT_FALSE(am().CanShowAppOpenAd()) << "exactly AOA_capping_time is not enough";
    // 30.25 has an exact float value, so this stands a clear quarter of a second past the limit
    // without rounding.
    am().lastTimeOpenAdDisplay = now - 30.25f;
    EXPECT_TRUE(am().CanShowAppOpenAd());
    am().AnotherAdOverlap = true;
    EXPECT_FALSE(am().CanShowAppOpenAd());
    // Calling the show directly checks that it applies the same conditions itself: no screen comes
    // up and no open event is sent.
    am().ShowAppOpenAd();
    w.Frames(2);
    EXPECT_EQ(network.Screen(), nullptr);
    EXPECT_EQ(opened, 0);
}

TEST_F(Admob, AConsentErrorIsLoggedAndTheLaunchGoesOnWithoutAds) {
    LogLines log;
    Remote(false);
    consent.settings.answer = sdk::ConsentAnswer::Error;
    StartAdmob();
    // IsInitialized means that start-up is over, not that ads are available; here it turns true
    // with the network never started.
    ASSERT_TRUE(Initialised());
    EXPECT_TRUE(log.Has("consent information update failed")) << "the error goes to the developer log";
    EXPECT_FALSE(consent.CanRequestAds()) << "a first launch with no answer may not ask for ads";
    EXPECT_FALSE(network.IsInitialized()) << "the ad network is not started";
    EXPECT_EQ(network.Loads(Unit()), 0);
    EXPECT_FALSE(am().FollowsAppState());
}

TEST_F(Admob, DeclinedConsentEndsStartUpAtOnceWithNoAdNetwork) {
    Remote(false);
    consent.settings.answer = sdk::ConsentAnswer::Required;
    StartAdmob();
    ASSERT_TRUE(RunUntil([&] { return consent.Form() != nullptr; }, 2));
    w.Run(2);
    EXPECT_FALSE(am().IsInitialized()) << "the form stays up until the player answers";
    consent.Form()->Decline();
    w.Frames(3);  // the form's answer, then the routine's next steps
    EXPECT_TRUE(am().IsInitialized());
    EXPECT_FALSE(network.IsInitialized());
    EXPECT_EQ(network.Loads(Unit()), 0);
}

TEST_F(Admob, ThePrivacyOptionsFormFollowsTheConsentFormAndItsErrorIsLogged) {
    consent.settings.answer = sdk::ConsentAnswer::Required;
    consent.settings.privacyOptionsRequired = true;
    StartAdmob();
    ASSERT_TRUE(RunUntil([&] { return consent.Form() != nullptr; }, 2));
    EXPECT_EQ(consent.Form()->Kind(), sdk::ConsentFormKind::Consent);
    consent.Form()->Accept();
    ASSERT_TRUE(RunUntil([&] { return consent.Form() != nullptr; }, 2));
    // The kind tells the second form from the first, since the wait above accepts whatever form is
    // up.
    EXPECT_EQ(consent.Form()->Kind(), sdk::ConsentFormKind::PrivacyOptions);
    EXPECT_FALSE(am().IsInitialized());
    consent.Form()->Accept();
    ASSERT_TRUE(Initialised());
    EXPECT_TRUE(network.IsInitialized());
}

TEST_F(Admob, AFormThatCannotLoadIsLoggedAndTheLaunchGoesOn) {
    LogLines log;
    consent.settings.answer = sdk::ConsentAnswer::Required;
    consent.settings.privacyOptionsRequired = true;
    consent.settings.formError = true;
    StartAdmob();
    ASSERT_TRUE(Initialised());
    EXPECT_TRUE(log.Has("consent form failed"));
    // The second message shows that the privacy options are still tried after the consent form has
    // failed.
    EXPECT_TRUE(log.Has("privacy options form failed"));
    EXPECT_EQ(consent.Form(), nullptr);
}

// Two launches on one store: the answer of the first is kept for the second.
TEST(AdmobLaunches, ConsentIsAskedOnTheFirstLaunchAndNotAgainOnTheSecond) {
    // The store lives outside the loop and so outlasts both worlds; it is what the second launch
    // knows of the first.
    engine::MemoryPrefStore store;
    fruitcup::test::ResourceRoot root(FRUITCUP_TEST_DATA_DIR);
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        engine::HeadlessAudioBackend audio;
        engine::ScopedAudioBackend useAudio{audio};
        TestWorld w;
        // The shared store must be in place before the consent SDK and the manager are used, or
        // the second launch would not find the saved answer.
        w.engine.SetPrefs(&store);
        sdk::ConsentSdk& consent = sdk::ConsentSdk::Instance();
        // Both launches are told that consent is required, so only the stored answer can keep the
        // form away on the second.
        consent.settings.answer = sdk::ConsentAnswer::Required;
        AdmobManager& am = AdmobManager::Instance();
        am.StartRoutine(am.Initialise());
        bool formSeen = false;
        for (int i = 0; i < 600 && !am.IsInitialized(); ++i) {
            if (sdk::ConsentForm* form = consent.Form()) {
                formSeen = true;
                form->Accept();
            }
            w.Frames(1);
        }
        ASSERT_TRUE(am.IsInitialized());
        EXPECT_EQ(formSeen, launch == 1);
        EXPECT_EQ(consent.FormsShown(), launch == 1 ? 1 : 0);
        EXPECT_EQ(consent.Status(), sdk::ConsentStatus::Obtained);
        EXPECT_TRUE(consent.CanRequestAds());
        EXPECT_TRUE(sdk::AdNetworkSdk::Instance().IsInitialized());
    }
    // The text is compared whole, so a change to the key names, their order or the values fails
    // here.
    EXPECT_EQ(store.GetString(sdk::ConsentSdk::kStoreKey).value_or(""),
              R"({"status":"obtained","choice":"accepted"})");
}

}  // namespace
}  // namespace fruitcup::test
