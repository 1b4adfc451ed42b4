// The driver's consent and ad network commands: the consent form as a screen of the driver
// (`ui`, `click`, `state.screens`), the scripted answers, the "consent" and "admob" state fields,
// the ad network's app-open ad closed through `click AdScreen`, and errors that change nothing.
// The consent start-up is started here as the loading screen's third task starts it. The privacy
// choices of the settings popup: offered whenever consent was asked, and a changed answer taking
// effect on the ad network as an answer at launch does.
#include <gtest/gtest.h>

#include <string>

#include "app/driver/Driver.h"
#include "engine/core/Object.h"
#include "game/screens/UIPopupSettings.h"
#include "game/services/AdmobManager.h"
#include "game/services/NativeBanner.h"
#include "game/ui/GameUI.h"
#include "tests/common/DriverSession.h"
#include "tests/common/TempDir.h"

namespace fruitcup::test {
namespace {

using engine::Json;

// The flag picks a bare or a normal start of the session, and the tests below rely on the
// difference. A session that did not come up is reported here with its error.
struct ConsentDriver : DriverSession {
    explicit ConsentDriver(bool bare) : DriverSession(bare) { EXPECT_TRUE(d.Ok()) << d.Error(); }
    /// The start-up's consent and ad network task (a second start only waits for the first).
    static void StartAdmob() {
        // Only starts the routine; it needs frames to get anywhere, so the tests follow it with
        // `run` or `step`.
        AdmobManager& am = AdmobManager::Instance();
        am.StartRoutine(am.Initialise());
    }
};

// Follows one consent form from scripting to reset: not up yet, up and readable, declined by a
// click, stored, then cleared.
TEST(ConsentDriverForm, IsAScreenThatTheDriverReadsAndPresses) {
    ConsentDriver c(false);
    EXPECT_EQ(c.Ok("consent required 0.5")["consent"]["answer"], "required");
    ConsentDriver::StartAdmob();
    // Has to come before `run 1`: the scripted 0.5 has not passed, so the form is not up yet.
    c.Fails("ui ConsentForm", "no shown screen ConsentForm (no consent form is up)");
    c.Ok("run 1");
    Json s = c.Ok("state");
    EXPECT_EQ(s["screens"].back(), "ConsentForm");
    EXPECT_EQ(s["consent"]["status"], "required");
    EXPECT_EQ(s["consent"]["form"], "ConsentForm");
    EXPECT_EQ(s["admob"]["initialized"], false);
    Json ui = c.Ok("ui ConsentForm");
    EXPECT_EQ(ui["fields"]["textTitle"]["text"], "Your privacy");
    EXPECT_EQ(ui["fields"]["buttonAccept"]["interactable"], true);
    // Asking for the other form is refused, and the error names the one that is up.
    c.Fails("ui PrivacyOptionsForm", "the form up is ConsentForm");
    c.Fails("click ConsentForm buttonNope", "its button fields: buttonPrivacy, buttonAccept, buttonDecline");
    Json click = c.Ok("click ConsentForm buttonDecline");
    EXPECT_EQ(click["clicked"], true);
    // The command takes the field name buttonDecline, while `hit` returns the name ButtonDecline.
    EXPECT_EQ(click["hit"], "ButtonDecline");
    c.Ok("step 2");
    s = c.Ok("state");
    EXPECT_EQ(s["consent"]["choice"], "declined");
    EXPECT_EQ(s["consent"]["canRequestAds"], false);
    // The status reads obtained for a refusal too, so the choice is what tells a declined answer
    // from an accepted one.
    EXPECT_EQ(s["consent"]["stored"], R"({"status":"obtained","choice":"declined"})");
    EXPECT_EQ(s["admob"]["initialized"], true) << "no ads may be asked for: the start-up is over at once";
    // Two separate flags: the manager's start-up is over while the network below it was never
    // started.
    EXPECT_EQ(s["admob"]["network"]["initialized"], false);
    EXPECT_EQ(c.Ok("prefs ConsentStatus")["value"], R"({"status":"obtained","choice":"declined"})");
    c.Ok("consent-reset");
    // After the reset the stored preference reads as null, not as an empty record.
    EXPECT_EQ(c.Ok("prefs ConsentStatus")["value"], nullptr);
}

// The inner block ends the bare session before the normal one begins, so the two do not overlap.
TEST(ConsentDriverStart, ABareStartAsksForNoConsentAndTheNormalOneDoes) {
    {
        ConsentDriver bare(true);
        // The same command is sent to both sessions, yet `answer` is not-required here and
        // required below. It therefore shows the start's own setting and not the argument of
        // consent-privacy.
        Json answer = bare.Ok("consent-privacy not-required")["consent"];
        EXPECT_EQ(answer["answer"], "not-required");
        EXPECT_EQ(answer["updateDelay"], 0);
        ConsentDriver::StartAdmob();
        bare.Ok("step 5");
        Json s = bare.Ok("state");
        EXPECT_EQ(s["consent"]["formsShown"], 0);
        EXPECT_EQ(s["consent"]["canRequestAds"], true);
        EXPECT_EQ(s["admob"]["initialized"], true);
        EXPECT_EQ(s["admob"]["network"]["initialized"], true);
    }
    ConsentDriver normal(false);
    EXPECT_EQ(normal.Ok("consent-privacy not-required")["consent"]["answer"], "required")
        << "data/settings/Services.json asks at a first launch";
}

// Walks an app-open ad through load, level check, return to the foreground, close and reload.
TEST(ConsentDriverAds, TheNetworksAppOpenAdComesOnTheForegroundAndClosesThroughClick) {
    ConsentDriver c(true);
    // Stored before the start-up runs. AOA_level_start 2 holds the ad back at level 1, and the
    // later patch to level 2 lets it show.
    c.Ok(R"(prefs-set RemoteConfigData {"inter_ad_capping_time":30,"inter_ad_capping_time_d0":30,)"
         R"("level_show_rate":5,"noti_capping_time":12,"offline_play_on_off":true,"AOA_capping_time":30,)"
         R"("AOA_level_start":2,"AOA_MAX_on_off":false})");
    ConsentDriver::StartAdmob();
    c.Ok("step 5");
    Json s = c.Ok("state");
    EXPECT_EQ(s["admob"]["appOpenEnabled"], true);
    EXPECT_EQ(s["admob"]["appOpen"]["loaded"], true);
    EXPECT_EQ(s["admob"]["appOpen"]["canShow"], false) << "level 1";
    c.Ok(R"(patch {"level":2})");
    // The ad is expected on the return to the foreground, so the test steps frames in the paused
    // state and again after the resume.
    c.Ok("pause");
    c.Ok("step 2");
    c.Ok("resume");
    c.Ok("step 2");
    s = c.Ok("state");
    EXPECT_EQ(s["screens"].back(), "AdScreen");
    EXPECT_EQ(s["admob"]["network"]["screen"], true);
    EXPECT_EQ(c.Ok("click AdScreen buttonClose")["clicked"], true);
    c.Ok("run 1");
    s = c.Ok("state");
    EXPECT_EQ(s["admob"]["network"]["screen"], false);
    // One load came from the start-up and the second from closing the ad.
    EXPECT_EQ(s["admob"]["appOpen"]["loads"], 2) << "the next one is loaded after the close";
}

// A launch in the normal start on the store `prefs`, with the consent service answering `consent`.
struct Launch {
    Driver d;
    Launch(const std::string& prefs, const std::string& consent)
        : d([&] {
              DriverOptions o = DriverTestOptions(false);
              o.prefsPath = prefs;
              o.consent = consent;
              return o;
          }()) {
        EXPECT_TRUE(d.Ok()) << d.Error();
    }
    Json Ok(const std::string& line) {
        Json j = Json::parse(d.Execute(line));
        EXPECT_EQ(j["ok"], true) << line << ": " << j.dump();
        return j;
    }
    Json State() { return Ok("state"); }
    // Runs the start to its end, closing the app-open ad of a returning player when one comes.
    bool Start() {
        Ok("run 4");
        if (State()["screens"].back() == "AdScreen") {
            Ok("click AdScreen buttonClose");
            Ok("run 1");
        }
        return Ok("start-wait ended")["reached"] == true;
    }
    // The settings popup opened from the home screen (its native ad given time to load).
    Json OpenSettings() {
        EXPECT_EQ(Ok("click UIHome buttonSettings")["clicked"], true);
        Ok("run 1");
        return Ok("ui UIPopupSettings")["fields"];
    }
    // The native ad of the settings popup shows an ad (true) or its logo (false).
    static bool NativeAdShown() {
        const UIPopupSettings* popup = GameUI::Get<UIPopupSettings>();
        const engine::Object* slot = popup ? popup->NativeBannerSlot() : nullptr;
        const NativeBanner* banner = slot ? slot->GetComponentInChildren<NativeBanner>() : nullptr;
        EXPECT_NE(banner, nullptr);
        const engine::Object* content = banner ? banner->content.Get() : nullptr;
        return content && content->ActiveSelf();
    }
};

// A player who played before (level 4, the ad network's app-open ads chosen by the remote switch):
// a first launch on `prefs` with no consent asked and, when `answer` is given, an answer on record.
void PlayedBefore(const std::string& prefs, const std::string& answer) {
    Launch first(prefs, "not-required");
    first.Ok(R"(patch {"level":4})");
    first.Ok(R"(prefs-set RemoteConfigData {"inter_ad_capping_time":30,"inter_ad_capping_time_d0":30,)"
             R"("level_show_rate":5,"noti_capping_time":12,"offline_play_on_off":true,"AOA_capping_time":30,)"
             R"("AOA_level_start":2,"AOA_MAX_on_off":false})");
    if (!answer.empty())
        first.Ok(R"(prefs-set ConsentStatus {"status":"obtained","choice":")" + answer + R"("})");
    first.Ok("quit");
}

TEST(ConsentDriverPrivacyChoices, AreInTheSettingsWheneverConsentWasAsked) {
    struct Case {
        const char* what;
        const char* consent;  // the update's answer at this launch
        const char* stored;   // the answer on record ("" none)
        bool offered;
    };
    const Case cases[] = {
        {"consent not required", "not-required", "", false},
        {"no answer from the consent service, never asked", "error", "", false},
        {"no answer from the consent service, answered before", "error", "declined", true},
        {"consent required, answered before", "required", "accepted", true},
        {"consent required, declined before", "required", "declined", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        PlayedBefore(dir.File("prefs.sqlite"), c.stored);
        Launch game(dir.File("prefs.sqlite"), c.consent);
        ASSERT_TRUE(game.Start());
        EXPECT_EQ(game.State()["consent"]["formsShown"], 0) << "an answer on record is not asked again";
        const Json fields = game.OpenSettings();
        ASSERT_TRUE(fields.contains("buttonPrivacyChoices")) << fields.dump();
        EXPECT_EQ(fields["buttonPrivacyChoices"]["active"], c.offered);
        EXPECT_EQ(fields["buttonPrivacy"]["active"], true) << "the policy link is always there";
        if (c.offered) {
            EXPECT_EQ(game.Ok("click UIPopupSettings buttonPrivacyChoices")["clicked"], true);
            game.Ok("step 2");
            EXPECT_EQ(game.State()["consent"]["form"], "PrivacyOptionsForm");
        }
    }
}

TEST(ConsentDriverPrivacyChoices, AChangedAnswerTakesEffectOnTheAdNetworkAsAtLaunch) {
    TempDir dir;
    PlayedBefore(dir.File("prefs.sqlite"), "declined");
    Launch game(dir.File("prefs.sqlite"), "required");
    ASSERT_TRUE(game.Start());
    Json s = game.State();
    ASSERT_EQ(s["consent"]["choice"], "declined");
    EXPECT_EQ(s["admob"]["network"]["initialized"], false) << "declined at launch: no ad network";

    // Accepted in the settings: the ad network starts and holds an app-open ad, as after an
    // acceptance at launch, and the settings' native ad fills.
    game.OpenSettings();
    EXPECT_FALSE(Launch::NativeAdShown());
    EXPECT_EQ(game.Ok("click UIPopupSettings buttonPrivacyChoices")["clicked"], true);
    game.Ok("step 2");
    s = game.State();
    ASSERT_EQ(s["screens"].back(), "PrivacyOptionsForm");
    EXPECT_EQ(game.Ok("ui PrivacyOptionsForm")["screen"], "PrivacyOptionsForm");
    EXPECT_EQ(game.Ok("click PrivacyOptionsForm buttonAccept")["clicked"], true);
    game.Ok("run 2");
    s = game.State();
    EXPECT_EQ(s["screens"].back(), "UIPopupSettings") << "the popup is still there under the form";
    EXPECT_EQ(s["consent"]["choice"], "accepted");
    EXPECT_EQ(s["consent"]["stored"], R"({"status":"obtained","choice":"accepted"})");
    EXPECT_EQ(s["admob"]["network"]["initialized"], true);
    EXPECT_EQ(s["admob"]["appOpenEnabled"], true);
    EXPECT_EQ(s["admob"]["followsAppState"], true);
    EXPECT_EQ(s["admob"]["appOpen"]["loaded"], true) << s["admob"].dump();
    EXPECT_TRUE(Launch::NativeAdShown());
    game.Ok("click UIPopupSettings buttonClose");
    game.Ok("step 2");
    game.Ok("pause");
    game.Ok("step 2");
    game.Ok("resume");
    game.Ok("step 2");
    s = game.State();
    ASSERT_EQ(s["admob"]["network"]["screen"], true)
        << "its app-open ad on the return: " << s["admob"].dump();
    game.Ok("click AdScreen buttonClose");
    game.Ok("run 1");

    // Declined again: no ad of the ad network for the rest of the launch.
    game.OpenSettings();
    EXPECT_TRUE(Launch::NativeAdShown());
    game.Ok("click UIPopupSettings buttonPrivacyChoices");
    game.Ok("step 2");
    EXPECT_EQ(game.Ok("click PrivacyOptionsForm buttonDecline")["clicked"], true);
    game.Ok("run 1");
    s = game.State();
    EXPECT_EQ(s["consent"]["choice"], "declined");
    EXPECT_EQ(s["admob"]["appOpen"]["loaded"], false) << "the held ad is dropped";
    EXPECT_EQ(s["admob"]["followsAppState"], false);
    EXPECT_EQ(s["admob"]["appOpenEnabled"], false);
    EXPECT_FALSE(Launch::NativeAdShown()) << "the native ad gives way to the logo at once";
    game.Ok("click UIPopupSettings buttonClose");
    game.Ok("run 31");
    game.Ok("pause");
    game.Ok("step 2");
    game.Ok("resume");
    game.Ok("step 2");
    EXPECT_EQ(game.State()["admob"]["network"]["screen"], false) << "no app-open ad after the decline";
}

// Checks that valid commands echo the new script, and that a wrong word, a negative delay, an
// extra argument and a missing one are each refused with the usage text.
TEST(ConsentDriverCommands, ScriptTheServicesAndRefuseBadArguments) {
    ConsentDriver c(true);
    Json unit = c.Ok("adnet-script house-native-2 fail 0.5");
    EXPECT_EQ(unit["unit"], "house-native-2");
    EXPECT_EQ(unit["script"]["load"], "fail");
    EXPECT_EQ(unit["script"]["latency"], 0.5);
    EXPECT_EQ(c.Ok("adnet-display default fail")["script"]["showFails"], true);
    EXPECT_EQ(c.Ok("consent error")["consent"]["answer"], "error");
    EXPECT_EQ(c.Ok("consent-form-error on")["consent"]["formError"], true);
    c.Fails("consent maybe", "consent takes required, not-required or error");
    c.Fails("consent required -1", "consent takes");
    c.Fails("consent required 1 2", "consent takes");
    c.Fails("consent-privacy yes", "consent-privacy takes required or not-required");
    c.Fails("consent-form-error", "consent-form-error takes on");
    c.Fails("consent-reset now", "consent-reset takes no arguments");
    c.Fails("adnet-script house-native-2 sometimes", "adnet-script takes a unit id");
    c.Fails("adnet-script", "adnet-script takes a unit id");
    c.Fails("adnet-display house-native-2", "adnet-display takes a unit id");
    // The consent start-up is not started in this test, so there is no form to press.
    c.Fails("click ConsentForm buttonAccept", "no consent form is up");
    // The 0.5 comes from the first command of this test, and the refused "sometimes" for the same
    // unit in between did not disturb it.
    EXPECT_EQ(c.Ok("adnet-script house-native-2 fill")["script"]["latency"], 0.5)
        << "a left-out latency stays";
}

}  // namespace
}  // namespace fruitcup::test
