// The analytics and remote-configuration front: the gate that drops analytics events until the
// dependency check has passed (attribution events always go out), the stored record and its
// defaults, the social service's activations, and the session's start-up with the services.
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Record.h"
#include "game/services/FacebookSDK.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/remoteconfig/RemoteConfigSdk.h"
#include "sdk/social/SocialSdk.h"
#include "tests/game/services/ServicesFixture.h"

#include "tests/common/LogLines.h"
#include "tests/common/ResourceRoot.h"

namespace fruitcup::test {
namespace {

using Services = ServicesWorld;

// The check answers after 1 s. The first run of 0.5 s ends before the answer and the further 1 s
// passes it, at 1.5 s in all. Events are reported on both sides of the answer, and the recorded
// names are compared as a whole list, so order and absence are both checked.
TEST(AnalyticsGate, AnalyticsEventsAreDroppedUntilTheCheckPassesWhileAttributionEventsGoOut) {
    // Names is a static helper of the fixture. It is borrowed here because this case makes a world
    // per row and so does not run on the fixture itself.
    auto Names = ServicesWorld::Names;
    struct Case {
        const char* what;
        sdk::DependencyStatus answer;
        // Used twice: as the expected IsAvailable() and as whether the gated events are recorded
        // after the answer.
        bool passesAfter;
    };
    const Case cases[] = {{"available after 1 s", sdk::DependencyStatus::Available, true},
                          {"unavailable", sdk::DependencyStatus::Unavailable, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;  // a scene of its own: the check runs once per start
        // The answer and its delay in seconds, set before the routine below starts the check.
        sdk::AnalyticsSdk::Instance().settings = {c.answer, 1.0};
        FirebaseSDK& firebase = FirebaseSDK::Instance();
        firebase.StartRoutine(firebase.Initialize());
        // Anything recorded while the routine started is removed, so the list below holds just
        // what the next two calls add.
        Analytics::Clear();
        world.Run(0.5);
        Analytics::LevelStart(3, 0);
        Analytics::AppsFlyerRewardedCallShow();
        EXPECT_EQ(Names(), std::vector<std::string>{"af_rewarded_ad_call_show"}) << "before the answer";
        world.Run(1);
        EXPECT_EQ(firebase.IsAvailable(), c.passesAfter);
        // The early attribution event goes too, so both expected lists start from empty.
        Analytics::Clear();
        Analytics::LevelEnd(3, true, 0, 12.5);
        // A positive change is recorded as resource_source, the second name expected below.
        Analytics::ResourceChange(5, 0, 3, "coin", 5, 10, "win");
        Analytics::AttributionClick(0, 3, "buttonMagnet");
        Analytics::AppsFlyerRewardedLoaded();
        if (c.passesAfter) {
            EXPECT_EQ(Names(), (std::vector<std::string>{"level_end", "resource_source", "attribution_click",
                                                         "af_rewarded_ad_loaded"}));
        } else {
            // Of the four calls above, the first three are dropped and the attribution event alone
            // gets through.
            EXPECT_EQ(Names(), std::vector<std::string>{"af_rewarded_ad_loaded"});
        }
    }
}

// Parameters are read by position here, so the order in which an event adds them is part of what
// is tested.
TEST_F(Services, TheEventsOfTheTablesCarryTheirParametersInOrder) {
    Start();
    Analytics::LevelEnd(7, false, 0, 61.25);
    Analytics::AttributionClick(0, 7, "buttonReplay");
    ASSERT_EQ(Analytics::Recorded().size(), 2u);
    const AnalyticsEvent& end = Analytics::Recorded()[0];
    // Fatal, because the loop and the lines after it index up to 4 and must not run past the end.
    ASSERT_EQ(end.parameters.size(), 5u);
    const char* names[] = {"level", "status", "world_id", "time_play", "time_stamp"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(end.parameters[i].name, names[i]);
    // std::get throws when the variant holds another type, so these lines check the stored type as
    // well as the value: a 64-bit integer for the level, a string for the status, a double for the
    // times.
    EXPECT_EQ(std::get<std::int64_t>(end.parameters[0].value), 7);
    EXPECT_EQ(std::get<std::string>(end.parameters[1].value), "lose");
    EXPECT_EQ(std::get<double>(end.parameters[3].value), 61.25);
    // The stamp comes from the world's clock, and one second of tolerance covers time passing
    // between the two readings.
    EXPECT_NEAR(std::get<double>(end.parameters[4].value), w.clock.UtcSeconds(), 1);
    const AnalyticsEvent& click = Analytics::Recorded()[1];
    ASSERT_EQ(click.parameters.size(), 3u);
    EXPECT_EQ(click.parameters[2].name, "attribution_name");
    EXPECT_EQ(std::get<std::string>(click.parameters[2].value), "buttonReplay");
}

// The start finds empty preferences, so the record must come from Defaults() and reach the ad
// service from there.
TEST_F(Services, WithNoStoredRecordAndNoServerTheDefaultsAreUsedAndNothingIsStored) {
    Start();
    const RemoteConfigData& r = FirebaseSDK::Instance().RemoteConfig();
    // The JSON text compares the fields together. The numbers below are written out as well, so
    // that a change made inside Defaults() itself is noticed too.
    EXPECT_EQ(engine::ToJson(r), engine::ToJson(RemoteConfigData::Defaults()));
    EXPECT_EQ(r.inter_ad_capping_time, 30);
    EXPECT_EQ(r.inter_ad_capping_time_d0, 30);
    EXPECT_EQ(r.level_show_rate, 5);
    EXPECT_EQ(r.noti_capping_time, 12);
    EXPECT_TRUE(r.offline_play_on_off);
    EXPECT_EQ(r.AOA_capping_time, 30);
    EXPECT_EQ(r.AOA_level_start, 2);
    EXPECT_TRUE(r.AOA_MAX_on_off);
    // The read yields no value: using the defaults must not write them to the preferences.
    EXPECT_FALSE(w.prefs.GetString(RemoteConfigData::kStoreKey));
    EXPECT_EQ(ads().appOpenAdSpacing, 30);
    EXPECT_EQ(ads().interstitialSpacing, 30);
    // With a spacing of 30, a last display at -30 puts the end of that spacing at time 0, so the
    // first app-open ad is not held back.
    EXPECT_EQ(ads().lastTimeAppOpenAdDisplay, -30);
}

// An absent key and an absent record differ: without a record the defaults apply, but a record
// that lacks a key gives 0 or false for it.
TEST_F(Services, AnOlderStoredRecordWithoutAKeyReadsThatKeyAsZero) {
    // Stored before Start(), since the start is what carries the record's values on to the ad
    // service.
    w.prefs.SetString(RemoteConfigData::kStoreKey, R"({"inter_ad_capping_time":10,"AOA_MAX_on_off":true})");
    Start();
    const RemoteConfigData& r = FirebaseSDK::Instance().RemoteConfig();
    EXPECT_EQ(r.inter_ad_capping_time, 10);
    EXPECT_EQ(r.AOA_capping_time, 0);
    EXPECT_EQ(r.AOA_level_start, 0) << "an absent key keeps the constructor's 0";
    // The built-in default is true, so false shows that the absent key did not fall back to it.
    EXPECT_FALSE(r.offline_play_on_off);
    EXPECT_TRUE(r.AOA_MAX_on_off);
    // The 10 read from the record has replaced the default 30 in the ad service as well.
    EXPECT_EQ(ads().interstitialSpacing, 10);
}

// A stored value is read as the fetch reads an answer: any number for an integer key (truncated
// towards zero, held to the int's range), true or false for a bool key; a value of another type is
// not taken for 0 or false but keeps that key's built-in default, and the warning names the key.
TEST(StoredRemoteRecord, AValueOfTheWrongTypeKeepsItsBuiltInDefaultAndANumberIsTruncated) {
    // Each row replaces the value of one key. A row for an integer key uses number and a row for a
    // bool key uses flag; the other of the two is a filler that is not read.
    struct Case {
        const char* key;
        const char* stored;  // the key's value in the stored text
        int number;          // what an integer key reads as
        bool flag;           // what a bool key reads as
        bool warned;
    };
    // Out-of-range numbers are held to these limits and do not wrap: 4294967296 is 2 to the power
    // 32, which would wrap to 0 in a 32-bit int, while the table expects the maximum.
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const Case cases[] = {
        {"AOA_capping_time", "12.9", 12, false, false},
        {"AOA_capping_time", "-3.7", -3, false, false},
        {"AOA_capping_time", "1e300", kMax, false, false},
        {"AOA_capping_time", "-1e300", kMin, false, false},
        {"AOA_capping_time", "4294967296", kMax, false, false},
        {"AOA_level_start", "\"5\"", 2, false, true},
        {"AOA_level_start", "true", 2, false, true},
        {"AOA_level_start", "null", 2, false, true},
        {"inter_ad_capping_time", "[10]", 30, false, true},
        {"noti_capping_time", "{}", 12, false, true},
        {"AOA_MAX_on_off", "1", 0, true, true},
        {"AOA_MAX_on_off", "0", 0, true, true},
        {"AOA_MAX_on_off", "\"false\"", 0, true, true},
        {"offline_play_on_off", "null", 0, true, true},
        {"AOA_MAX_on_off", "false", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " stored as " + c.stored);
        // A world per row, so that no row reads a record or a setting left by the one before.
        TestWorld world;
        // Every other key stored with a value of its own, away from the defaults.
        engine::Json record = engine::Json::parse(
            R"({"inter_ad_capping_time":41,"inter_ad_capping_time_d0":42,"level_show_rate":43,)"
            R"("noti_capping_time":44,"offline_play_on_off":false,"AOA_capping_time":45,)"
            R"("AOA_level_start":46,"AOA_MAX_on_off":false})");
        // Parsing gives the value its JSON type, so "5" in quotes is stored as a string and true
        // as a bool, not as text of those characters.
        record[c.key] = engine::Json::parse(c.stored);
        world.prefs.SetString(RemoteConfigData::kStoreKey, record.dump());
        // The capture opens just before the read and stops right after it, so the count below is
        // of the warnings this read gives. No start-up routine is run: asking for the record is
        // enough to have it read.
        LogLines log(engine::LogLevel::Warning);
        const RemoteConfigData r = FirebaseSDK::Instance().RemoteConfig();
        log.Stop();
        const std::vector<std::string>& warnings = log.lines;

        // The expected record starts from the same base text, and then the one field under test is
        // set. Clean() makes sure that the base itself was read without a complaint.
        RemoteConfigData expected;
        ASSERT_TRUE(engine::FromJson(R"({"inter_ad_capping_time":41,"inter_ad_capping_time_d0":42,)"
                                     R"("level_show_rate":43,"noti_capping_time":44,)"
                                     R"("offline_play_on_off":false,"AOA_capping_time":45,)"
                                     R"("AOA_level_start":46,"AOA_MAX_on_off":false})",
                                     expected)
                        .Clean());
        // The visitor is called with each field's name and a reference to it. The string_view
        // makes this a comparison of characters, not of pointers.
        expected.VisitFields([&](const char* name, auto& field) {
            if (std::string_view(name) != c.key) return;
            // The lambda is instantiated once for each field type, and the choice is made at
            // compile time, so a bool field takes flag and an integer field takes number. The
            // reference is stripped first, as decltype gives a reference type here.
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, bool>) {
                field = c.flag;
            } else {
                field = c.number;
            }
        });
        // The whole record is compared, so a bad value must not disturb its neighbours: with
        // AOA_level_start stored as "5" in quotes, that key reads 2 while inter_ad_capping_time
        // stays 41.
        EXPECT_EQ(engine::ToJson(r), engine::ToJson(expected));
        // Fatal, since the next line reads the first warning.
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) EXPECT_NE(warnings[0].find(c.key), std::string::npos) << warnings[0];
        EXPECT_EQ(world.prefs.GetString(RemoteConfigData::kStoreKey), record.dump())
            << "the stored text is left as it is until a fetch replaces it";
    }
}

// The stored text breaks off after a colon and is not JSON. Unlike a single bad value, this costs
// the whole record, and the defaults stand in for all of it.
TEST_F(Services, AStoredRecordThatCannotBeReadGivesTheDefaultsAndIsLeftAlone) {
    // Opened before the start so that the warning given while reading is caught.
    LogLines log(engine::LogLevel::Warning);
    const std::vector<std::string>& warnings = log.lines;
    w.prefs.SetString(RemoteConfigData::kStoreKey, "{\"inter_ad_capping_time\":");
    Start();
    log.Stop();
    EXPECT_EQ(engine::ToJson(FirebaseSDK::Instance().RemoteConfig()),
              engine::ToJson(RemoteConfigData::Defaults()));
    // Falling back must not overwrite the text, so it is compared character for character.
    EXPECT_EQ(w.prefs.GetString(RemoteConfigData::kStoreKey), "{\"inter_ad_capping_time\":");
    EXPECT_FALSE(warnings.empty());
}

// The stored AOA_level_start is 9 where the built-in default is 2, so a 9 from the service can
// only come from the stored record.
TEST_F(Services, TheRemoteServiceGetsTheStoredValuesAsItsDefaults) {
    RemoteConfigData stored = RemoteConfigData::Defaults();
    stored.AOA_level_start = 9;
    w.prefs.SetString(RemoteConfigData::kStoreKey, engine::ToJson(stored));
    Start();
    const sdk::ConfigValue v = sdk::RemoteConfigSdk::Instance().GetValue("AOA_level_start");
    // Nothing has been fetched, so the service still counts the value as a default even though it
    // came from the preferences.
    EXPECT_EQ(v.source, sdk::ValueSource::Default);
    EXPECT_EQ(v.AsDouble(), 9);
    EXPECT_TRUE(sdk::RemoteConfigSdk::Instance().GetValue("AOA_MAX_on_off").AsBool());
    // RefrectRemoteData with nothing fetched stores what the defaults say.
    FirebaseSDK::Instance().RefrectRemoteData();
    // With each value coming from those defaults, the round trip through the service must give
    // back the same text.
    EXPECT_EQ(w.prefs.GetString(RemoteConfigData::kStoreKey), engine::ToJson(stored));
}

// One activation at creation and one for each of the two returns make 3.
TEST_F(Services, TheAppsActivationIsReportedAtCreationAndAtEachReturn) {
    Start();  // no FacebookSDK in this scene yet
    w.scene().CreateObject("FacebookSDK")->AddComponent<FacebookSDK>();
    // Adding the component reports nothing by itself; the activation comes within the next two
    // frames.
    EXPECT_EQ(sdk::SocialSdk::Instance().Activations(), 0) << "after the service's initialisation";
    w.Frames(2);
    EXPECT_EQ(sdk::SocialSdk::Instance().Activations(), 1);
    BackgroundRoundTrip();
    BackgroundRoundTrip();
    EXPECT_EQ(sdk::SocialSdk::Instance().Activations(), 3);
    // The same three activations are counted among the recorded events, not just by the social
    // service.
    EXPECT_EQ(Count("activate_app"), 3);
}

// ---- the session's start-up ----

TEST_F(Services, StartUpRunsTheTwoRoutinesOneAfterTheOtherThenStartsTheGame) {
    // The delay of 1 s holds the first routine open, so that at 0.5 s its check has run while the
    // second routine has not finished its work.
    sdk::AnalyticsSdk::Instance().settings.dependencyCheckDelay = 1;
    w.Run(0.5);
    EXPECT_EQ(sdk::AnalyticsSdk::Instance().ChecksRun(), 1);
    EXPECT_FALSE(service->IsInitialized()) << "the ad service waits for the first routine";
    // Runs until the game has started and gives up after 5 s, so a stuck routine fails here and
    // does not hang.
    ASSERT_TRUE(RunUntil([&] { return gm->GameStarted(); }, 5));
    EXPECT_TRUE(FirebaseSDK::Instance().IsAvailable());
    EXPECT_TRUE(ads().IsInitialized());
    EXPECT_EQ(Screen(), nullptr) << "a first session gets no app-open ad";
}

// Both rows must end with the game started: one when the player closes the ad, the other when the
// ad fails to display.
TEST(StartUp, ALaterSessionSeesTheAppOpenAdFirstAndStartsWhenItClosesOrCannotShow) {
    struct Case {
        const char* what;
        bool displayFails;
    };
    for (const Case c : {Case{"shown", false}, Case{"display fails", true}}) {
        SCOPED_TRACE(c.what);
        engine::HeadlessAudioBackend audio;
        // Declared before the world and so destroyed after it, which keeps the audio backend in
        // place for the world's whole life.
        engine::ScopedAudioBackend use(audio);
        TestWorld world;
        ResourceRoot root(FRUITCUP_TEST_DATA_DIR);
        sdk::AdSdk& ads = sdk::AdSdk::Instance();
        // Scripted before the first frame runs, so that the start-up's own ad already meets it.
        ads.Script(sdk::AdFormat::AppOpen).displayFails = c.displayFails;
        GameManager& session = GameManager::Instance();
        // These two values are what make this a later session; they must be set before the frames
        // below run the start-up.
        session.gameData().statistics.userState = 1;
        session.gameData().level = 4;
        auto started = [&session] { return session.GameStarted() ? 1 : 0; };
        // Waits at most 20 frames for the ad service. The three frames after it let the ad come
        // up, or fail and let the game start.
        for (int i = 0; i < 20 && !MaxMediation::Instance().IsInitialized(); ++i) world.Frames(1);
        world.Frames(3);
        if (c.displayFails) {
            EXPECT_EQ(ads.Screen(), nullptr);
            EXPECT_EQ(started(), 1) << "an ad that cannot be shown still lets the game start";
            EXPECT_TRUE(ads.BannerShown());
            // The rest of the loop needs an ad on the screen, which this row does not have.
            continue;
        }
        ASSERT_NE(ads.Screen(), nullptr);
        EXPECT_EQ(ads.Screen()->Format(), sdk::AdFormat::AppOpen);
        EXPECT_EQ(started(), 0) << "the game waits for the ad";
        ads.Screen()->Close();
        world.Frames(2);
        EXPECT_EQ(started(), 1);
        // The start-up's subscriber removed itself: a later app-open ad does not start anything.
        world.Run(31);
        // The 31 s run has passed the default app-open spacing of 30 s, so the pause brings up a
        // second ad. It is on the screen before the pause ends.
        world.engine.SetPaused(true);
        ASSERT_NE(ads.Screen(), nullptr);
        world.engine.SetPaused(false);
        ads.Screen()->Close();
        world.Frames(2);
        EXPECT_EQ(started(), 1);
        // The game had already started, so the line above would read 1 in any case. The empty
        // subscriber list is what shows that the start-up's handler is gone.
        EXPECT_EQ(MaxMediation::Instance().onAppOpenAdClosed.size(), 0u);
    }
}

}  // namespace
}  // namespace fruitcup::test
