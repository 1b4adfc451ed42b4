/*
 * Decides whether ads may be requested, from a scripted update, a stored answer and the forms the
 * player answers. An update first reads the stored answer, then sets the status after its delay.
 * Both public form calls check that status and meet in ShowForm, and a click comes back through
 * OnFormAnswered, which records the choice and stores it. Each result goes to its caller through
 * Later. An update has to finish before the consent form can show, because only a finished update
 * sets the status to Required.
 */
#include "sdk/consent/ConsentSdk.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/runtime/Engine.h"
#include "sdk/consent/ConsentForm.h"

namespace sdk {
namespace {

// Error codes as the consent service numbers them.
constexpr int kInternalError = 1;
constexpr int kNetworkError = 2;
constexpr int kFormUnavailable = 5;
constexpr int kFormAlreadyShown = 7;

}  // namespace

std::string_view ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "unknown";
        case ConsentStatus::Required:
            return "required";
        case ConsentStatus::NotRequired:
            return "not-required";
        case ConsentStatus::Obtained:
            return "obtained";
    }
    // Reached only by a value outside the enumerators; the cases above return for all four.
    return "unknown";
}

std::string_view ConsentAnswerName(ConsentAnswer answer) {
    switch (answer) {
        case ConsentAnswer::Required:
            return "required";
        case ConsentAnswer::NotRequired:
            return "not-required";
        case ConsentAnswer::Error:
            return "error";
    }
    return "not-required";
}

// Compares against the names ConsentAnswerName gives, so the two cannot drift apart. The match is
// exact and case-sensitive, and `out` keeps its value when nothing matches.
bool ParseConsentAnswer(std::string_view text, ConsentAnswer& out) {
    for (ConsentAnswer a : {ConsentAnswer::Required, ConsentAnswer::NotRequired, ConsentAnswer::Error})
        if (text == ConsentAnswerName(a)) {
            out = a;
            return true;
        }
    return false;
}

std::string_view ConsentChoiceName(ConsentChoice choice) {
    switch (choice) {
        case ConsentChoice::None:
            return "none";
        case ConsentChoice::Accepted:
            return "accepted";
        case ConsentChoice::Declined:
            return "declined";
    }
    return "none";
}

ConsentSdk::ConsentSdk() = default;
ConsentSdk::~ConsentSdk() = default;

// The task holds a Ref and not a bare pointer. If that no longer resolves when the task comes due,
// the task is dropped, and any callback inside it is never called.
void ConsentSdk::Later(double delay, std::function<void(ConsentSdk&)> task) {
    engine::Engine& engine = engine::Engine::Current();
    // A negative delay counts as 0: asked at 12.0, a delay of 0.5 is due at 12.5 and one of -1 at
    // 12.0.
    engine.mainThread.PostAt(engine.time.realtimeSinceStartup + (delay > 0 ? delay : 0),
                             [self = engine::Ref<ConsentSdk>(this), task = std::move(task)] {
                                 if (ConsentSdk* sdk = self.Get()) task(*sdk);
                             });
}

void ConsentSdk::LoadStored() {
    if (storedRead_) return;
    // Set before the read, so a missing or unreadable record is not read, or warned about, again
    // by the next update.
    storedRead_ = true;
    std::optional<std::string> text = engine::Engine::Current().Prefs().GetString(kStoreKey);
    if (!text) return;
    std::string error;
    std::optional<engine::Json> json = engine::ParseJson(*text, &error);
    // Gives an empty string for failed parsing, a non-object, a missing key or a non-string value,
    // so the one check below rejects them all. {"status":"obtained"} alone fails there on its
    // empty choice.
    const auto field = [&](const char* key) -> std::string {
        if (!json || !json->is_object()) return {};
        auto it = json->find(key);
        return it != json->end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string status = field("status");
    const std::string choice = field("choice");
    if (status != "obtained" || (choice != "accepted" && choice != "declined")) {
        // Kept as it is: the player is asked again and the answer replaces it.
        engine::LogWarning(std::string("consent: the stored answer under ") + kStoreKey +
                           " cannot be read; the player will be asked again");
        return;
    }
    storedObtained_ = true;
    choice_ = choice == "accepted" ? ConsentChoice::Accepted : ConsentChoice::Declined;
    // Set before the update answers, so a failed update still leaves a returning player's answer
    // in force.
    status_ = ConsentStatus::Obtained;
}

// Writes choice_, so the choice has to be set first. If saving fails, the answer still counts in
// memory, but storedObtained_ is not raised.
void ConsentSdk::Store() {
    engine::Json record = {{"status", "obtained"}, {"choice", std::string(ConsentChoiceName(choice_))}};
    if (!engine::Engine::Current().Prefs().SetString(kStoreKey, engine::DumpJson(record)))
        engine::LogWarning(std::string("consent: the answer could not be stored under ") + kStoreKey +
                           "; the player will be asked again at the next launch");
    else
        storedObtained_ = true;
}

void ConsentSdk::ResetStoredAnswer() {
    engine::Engine::Current().Prefs().DeleteKey(kStoreKey);
    // status_ and choice_ stay, yet the next successful update that answers Required now gives
    // Required instead of Obtained.
    storedObtained_ = false;
}

void ConsentSdk::RequestConsentInfoUpdate(Callback done) {
    LoadStored();
    ++updates_;
    updating_ = true;
    // Both settings are copied now, so changing them during the delay affects only later updates.
    const ConsentAnswer answer = settings.answer;
    const bool privacyRequired = settings.privacyOptionsRequired;
    Later(settings.updateDelay, [answer, privacyRequired, done = std::move(done)](ConsentSdk& sdk) {
        sdk.updating_ = false;
        if (answer == ConsentAnswer::Error) {
            // The status stays what it was: the stored answer, or unknown.
            const FormError error{kNetworkError,
                                  "the consent information could not be updated: no answer "
                                  "from the consent server"};
            if (done) done(&error);
            return;
        }
        if (answer == ConsentAnswer::NotRequired) {
            sdk.status_ = ConsentStatus::NotRequired;
        } else {
            sdk.status_ = sdk.storedObtained_ ? ConsentStatus::Obtained : ConsentStatus::Required;
        }
        sdk.privacy_ = privacyRequired ? PrivacyOptionsRequirementStatus::Required
                                       : PrivacyOptionsRequirementStatus::NotRequired;
        // Called last, so `done` already sees the new status and may ask for the form directly.
        if (done) done(nullptr);
    });
}

bool ConsentSdk::CanRequestAds() const {
    return status_ == ConsentStatus::NotRequired ||
           (status_ == ConsentStatus::Obtained && choice_ == ConsentChoice::Accepted);
}

void ConsentSdk::LoadAndShowConsentFormIfRequired(Callback dismissed) {
    // Unknown also ends here: after a failed update with no stored answer, the callback hears no
    // error and no form appears.
    if (status_ != ConsentStatus::Required) {
        Later(0, [dismissed = std::move(dismissed)](ConsentSdk&) {
            if (dismissed) dismissed(nullptr);
        });
        return;
    }
    ShowForm(ConsentFormKind::Consent, std::move(dismissed));
}

bool ConsentSdk::PrivacyOptionsFormAvailable() const {
    return privacy_ == PrivacyOptionsRequirementStatus::Required || status_ == ConsentStatus::Required ||
           status_ == ConsentStatus::Obtained;
}

void ConsentSdk::ShowPrivacyOptionsForm(Callback dismissed) {
    if (!PrivacyOptionsFormAvailable()) {
        Later(0, [dismissed = std::move(dismissed)](ConsentSdk&) {
            const FormError error{kInternalError, "the privacy options form is not required"};
            if (dismissed) dismissed(&error);
        });
        return;
    }
    ShowForm(ConsentFormKind::PrivacyOptions, std::move(dismissed));
}

void ConsentSdk::ShowForm(ConsentFormKind kind, Callback dismissed) {
    // Refusing a second form also protects formDismissed_, which holds one callback and still
    // belongs to the form on screen. That error wins over a scripted load failure.
    if (form_ || settings.formError) {
        const FormError error = form_ ? FormError{kFormAlreadyShown, "a consent form is already on screen"}
                                      : FormError{kFormUnavailable, "the form could not be loaded"};
        Later(0, [error, dismissed = std::move(dismissed)](ConsentSdk&) {
            if (dismissed) dismissed(&error);
        });
        return;
    }
    ++formsShown_;
    formDismissed_ = std::move(dismissed);
    form_ = ConsentForm::Open(*this, kind, settings.privacyUrl);
}

void ConsentSdk::OnFormAnswered(ConsentForm& form, bool accepted) {
    // Ignores any form but the current one, including a second answer from a form already
    // dismissed, since form_ is reset below.
    if (form_.Get() != &form) return;
    choice_ = accepted ? ConsentChoice::Accepted : ConsentChoice::Declined;
    status_ = ConsentStatus::Obtained;
    Store();
    form.Owner().GetScene().Destroy(&form.Owner());
    form_.Reset();
    Callback dismissed = std::move(formDismissed_);
    formDismissed_ = nullptr;
    // Accepting and declining both report no error; the caller learns which it was from Choice()
    // or CanRequestAds().
    Later(0, [dismissed = std::move(dismissed)](ConsentSdk&) {
        if (dismissed) dismissed(nullptr);
    });
}

ConsentForm* ConsentSdk::Form() const {
    return form_.Get();
}

void ConsentSdk::OnDestroy() {
    if (ConsentForm* f = form_.Get()) f->Owner().GetScene().Destroy(&f->Owner());
    SdkComponent::OnDestroy();
}

}  // namespace sdk
