// The consent service's stand-in: the update's scripted answers after their delay, the status and
// "ads may be requested" they give, the answer kept under "ConsentStatus", and its two forms.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "sdk/consent/ConsentForm.h"
#include "sdk/consent/ConsentSdk.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {
namespace {

// Drives the consent service along its whole path: an update is requested, its answer arrives in a
// later frame, a form may be shown and answered, and that answer is stored in the prefs and
// decides whether ads may be requested. Callbacks come only while the world runs frames, so tests
// must step it after each request. Update and AnswerForm hide that waiting for tests that care
// about the outcome, while the table tests step by hand to check the timing as well.
struct Consent : ::testing::Test {
    TestWorld w;
    // Declared after the world because members are built in order: the service is fetched once the
    // world exists.
    sdk::ConsentSdk& consent = sdk::ConsentSdk::Instance();

    /// Runs an update to its answer; the error message, or "" for none.
    std::optional<std::string> Update() {
        // Stays without a value if 600 frames bring no answer, which is not equal to "", so a
        // missing answer does not pass for a success.
        std::optional<std::string> answer;
        consent.RequestConsentInfoUpdate(
            [&](const sdk::FormError* e) { answer = e ? e->message : std::string(); });
        for (int i = 0; i < 600 && !answer; ++i) w.Frames(1);
        return answer;
    }
    /// Shows the consent form if required and answers it; true when the dismissal came.
    bool AnswerForm(bool accept) {
        bool dismissed = false;
        consent.LoadAndShowConsentFormIfRequired([&](const sdk::FormError*) { dismissed = true; });
        w.Frames(1);
        // Form is null when none is needed. The answer is then skipped, and the dismissal alone
        // decides the result.
        if (sdk::ConsentForm* form = consent.Form()) accept ? form->Accept() : form->Decline();
        // The dismissal is queued by the answer, so it needs a frame of its own.
        w.Frames(1);
        return dismissed;
    }
};

// Each case has a world of its own (one at a time: a stand-in is one per process).
TEST(ConsentUpdate, AnswersAfterItsDelayWithTheScriptedStatus) {
    struct Case {
        sdk::ConsentAnswer answer;
        sdk::ConsentStatus status;
        bool error;
        bool canRequestAds;
        sdk::PrivacyOptionsRequirementStatus privacy;
    };
    // NotRequired allows ads with no answer from the player. The privacy setting is on in all
    // three cases, yet the failed update leaves that requirement Unknown.
    const Case cases[] = {
        {sdk::ConsentAnswer::Required, sdk::ConsentStatus::Required, false, false,
         sdk::PrivacyOptionsRequirementStatus::Required},
        {sdk::ConsentAnswer::NotRequired, sdk::ConsentStatus::NotRequired, false, true,
         sdk::PrivacyOptionsRequirementStatus::Required},
        {sdk::ConsentAnswer::Error, sdk::ConsentStatus::Unknown, true, false,
         sdk::PrivacyOptionsRequirementStatus::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(sdk::ConsentAnswerName(c.answer)));
        TestWorld world;
        sdk::ConsentSdk& s = sdk::ConsentSdk::Instance();
        s.settings.answer = c.answer;
        s.settings.updateDelay = 0.5;
        s.settings.privacyOptionsRequired = true;
        bool answered = false, error = false;
        s.RequestConsentInfoUpdate([&](const sdk::FormError* e) {
            answered = true;
            error = e != nullptr;
        });
        EXPECT_FALSE(answered) << "never inside the call";
        // 0.4 s is short of the 0.5 s delay and the next 0.2 s make 0.6 s, which leaves 0.1 s on
        // either side for the frame steps.
        world.Run(0.4);
        EXPECT_FALSE(answered);
        world.Run(0.2);
        ASSERT_TRUE(answered);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(s.Status(), c.status);
        EXPECT_EQ(s.CanRequestAds(), c.canRequestAds);
        EXPECT_EQ(s.PrivacyOptionsRequirement(), c.privacy);
        EXPECT_FALSE(world.prefs.HasKey(sdk::ConsentSdk::kStoreKey)) << "only an answer is stored";
    }
}

TEST(ConsentAnswer, IsStoredAndDecidesWhetherAdsMayBeRequested) {
    struct Case {
        bool accept;
        const char* stored;
        bool canRequestAds;
    };
    // The stored text is compared as a whole, so the order of its keys and its spacing count too.
    const Case cases[] = {{true, R"({"status":"obtained","choice":"accepted"})", true},
                          {false, R"({"status":"obtained","choice":"declined"})", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept ? "accept" : "decline");
        TestWorld world;
        sdk::ConsentSdk& s = sdk::ConsentSdk::Instance();
        s.settings.answer = sdk::ConsentAnswer::Required;
        bool updated = false, dismissed = false;
        s.RequestConsentInfoUpdate([&](const sdk::FormError*) { updated = true; });
        world.Frames(1);
        ASSERT_TRUE(updated);
        // Becomes true only for a dismissal without an error, so a failed form cannot pass as an
        // answered one.
        s.LoadAndShowConsentFormIfRequired([&](const sdk::FormError* e) { dismissed = e == nullptr; });
        // The form is up as soon as the call returns, before any frame runs.
        ASSERT_NE(s.Form(), nullptr);
        world.Run(3);
        EXPECT_FALSE(dismissed) << "the form waits for the player";
        c.accept ? s.Form()->Accept() : s.Form()->Decline();
        EXPECT_EQ(s.Form(), nullptr);
        EXPECT_FALSE(dismissed) << "the dismissal comes through the queue";
        world.Frames(1);
        EXPECT_TRUE(dismissed);
        // Obtained after a decline as well: the status says that the player has answered, and only
        // CanRequestAds tells which way.
        EXPECT_EQ(s.Status(), sdk::ConsentStatus::Obtained);
        EXPECT_EQ(s.CanRequestAds(), c.canRequestAds);
        EXPECT_EQ(world.prefs.GetString(sdk::ConsentSdk::kStoreKey).value_or(""), c.stored);
    }
}

TEST_F(Consent, AStoredAnswerIsKeptThroughUpdatesThatAskOrFail) {
    // A declined answer stays declined at the next launch, with no form.
    w.prefs.SetString(sdk::ConsentSdk::kStoreKey, R"({"status":"obtained","choice":"declined"})");
    // The update would ask for a form, but the stored answer outranks it, so the status becomes
    // Obtained and not Required.
    consent.settings.answer = sdk::ConsentAnswer::Required;
    ASSERT_EQ(Update(), "");
    EXPECT_EQ(consent.Status(), sdk::ConsentStatus::Obtained);
    EXPECT_FALSE(consent.CanRequestAds());
    EXPECT_TRUE(AnswerForm(true)) << "no form needed: dismissed at once";
    // AnswerForm would also return true had a form been shown and accepted, so this count is what
    // proves that none was.
    EXPECT_EQ(consent.FormsShown(), 0);

    // A stored answer survives an update that fails.
    consent.settings.answer = sdk::ConsentAnswer::Error;
    EXPECT_NE(Update(), "");
    // Without a stored answer the same failure leaves the status Unknown.
    EXPECT_EQ(consent.Status(), sdk::ConsentStatus::Obtained);
}

TEST(ConsentAnswer, AStoredAnswerThatCannotBeReadAsksAgainAndIsLeftUntilAnswered) {
    TestWorld w;
    // Valid JSON with a choice that is neither "accepted" nor "declined"; it has to count as no
    // answer.
    w.prefs.SetString(sdk::ConsentSdk::kStoreKey, R"({"status":"obtained","choice":"maybe"})");
    sdk::ConsentSdk& s = sdk::ConsentSdk::Instance();
    s.settings.answer = sdk::ConsentAnswer::Required;
    bool updated = false;
    s.RequestConsentInfoUpdate([&](const sdk::FormError*) { updated = true; });
    w.Frames(1);
    ASSERT_TRUE(updated);
    EXPECT_EQ(s.Status(), sdk::ConsentStatus::Required);
    EXPECT_EQ(w.prefs.GetString(sdk::ConsentSdk::kStoreKey).value_or(""),
              R"({"status":"obtained","choice":"maybe"})");
    s.LoadAndShowConsentFormIfRequired({});
    ASSERT_NE(s.Form(), nullptr);
    s.Form()->Accept();
    // No frame has run since Accept: the answer is stored at once, while the dismissal callback
    // waits for the queue.
    EXPECT_EQ(w.prefs.GetString(sdk::ConsentSdk::kStoreKey).value_or(""),
              R"({"status":"obtained","choice":"accepted"})");
}

TEST_F(Consent, TheFormsLinkOpensThePrivacyAddressThroughTheEngine) {
    std::vector<std::string> opened;
    // Records the address in place of opening it; true reports it as opened.
    w.engine.platform.urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    consent.settings.answer = sdk::ConsentAnswer::Required;
    consent.settings.privacyUrl = "https://privacy.example/fruitcup";
    ASSERT_EQ(Update(), "");
    consent.LoadAndShowConsentFormIfRequired({});
    sdk::ConsentForm* form = consent.Form();
    ASSERT_NE(form, nullptr);
    for (const char* field : {"textTitle", "textBody", "buttonPrivacy", "buttonAccept", "buttonDecline"})
        EXPECT_NE(form->FieldObject(field), nullptr) << field;
    // Goes through the button's own click, so the wiring from button to form is tested and not
    // just the form's methods.
    auto* link = form->FieldObject("buttonPrivacy")->GetComponent<engine::Button>();
    ASSERT_NE(link, nullptr);
    link->onClick.Invoke();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://privacy.example/fruitcup"}));
    EXPECT_NE(consent.Form(), nullptr) << "following the link answers nothing";
    form->FieldObject("buttonAccept")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(consent.Form(), nullptr);
    EXPECT_EQ(consent.Choice(), sdk::ConsentChoice::Accepted);
}

TEST_F(Consent, FormsThatCannotBeShownAnswerWithAnError) {
    std::vector<std::string> errors;
    // Notes "none" for a callback without an error, so every callback leaves an entry and their
    // order can be compared.
    auto note = [&](const sdk::FormError* e) { errors.push_back(e ? e->message : "none"); };
    ASSERT_EQ(Update(), "");  // not required: privacy options not required either
    consent.ShowPrivacyOptionsForm(note);
    w.Frames(1);
    consent.settings.answer = sdk::ConsentAnswer::Required;
    consent.settings.privacyOptionsRequired = true;
    // A second update, so that the settings just changed take effect.
    ASSERT_EQ(Update(), "");
    consent.LoadAndShowConsentFormIfRequired(note);
    ASSERT_NE(consent.Form(), nullptr);
    consent.ShowPrivacyOptionsForm(note);  // one form at a time
    // Delivers the refusal of the second form while the first is still unanswered, which puts that
    // error ahead of the first form's "none".
    w.Frames(1);
    EXPECT_EQ(consent.Form()->Kind(), sdk::ConsentFormKind::Consent) << "the first form stays";
    consent.Form()->Accept();
    w.Frames(1);
    // By now the options are required and no form is up, so the load failure is the only error
    // left to meet.
    consent.settings.formError = true;
    consent.ShowPrivacyOptionsForm(note);
    w.Frames(1);
    EXPECT_EQ(consent.Form(), nullptr);
    // In order: options asked for when not required, options asked for over the open form, the
    // consent form accepted, and the load that failed.
    EXPECT_EQ(errors, (std::vector<std::string>{"the privacy options form is not required",
                                                "a consent form is already on screen", "none",
                                                "the form could not be loaded"}));
}

}  // namespace
}  // namespace fruitcup::test
