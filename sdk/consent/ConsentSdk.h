// The consent service's stand-in: asks the player for ad consent and keeps the answer.
//
// A consent information update answers after a delay with what its script says: consent is
// required, not required, or the update fails with an error. A player who answered the consent
// form before is not asked again: the answer is kept under the preference key "ConsentStatus"
// (kStoreKey), and while it is there a "required" update reports the status as obtained. The
// consent form and the privacy options form are full-screen screens of the service's own
// (ConsentForm.h): a text, accept and decline buttons, and a link to the privacy address.
//
// Ads may be requested when consent is not required, or when the player accepted. Every answer
// (update, form dismissed) reaches its caller on the main thread through the engine's queue,
// never inside the call that asked for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "sdk/SdkComponent.h"

namespace sdk {

class ConsentForm;

enum class ConsentStatus : std::uint8_t { Unknown, Required, NotRequired, Obtained };
/// What the next consent information update answers.
enum class ConsentAnswer : std::uint8_t { Required, NotRequired, Error };
enum class PrivacyOptionsRequirementStatus : std::uint8_t { Unknown, Required, NotRequired };
/// The player's answer on a form: none yet, accepted, declined.
enum class ConsentChoice : std::uint8_t { None, Accepted, Declined };
enum class ConsentFormKind : std::uint8_t { Consent, PrivacyOptions };

/// "unknown", "required", "not-required", "obtained".
[[nodiscard]] std::string_view ConsentStatusName(ConsentStatus status);
/// "required", "not-required", "error"; ParseConsentAnswer reads them back.
[[nodiscard]] std::string_view ConsentAnswerName(ConsentAnswer answer);
[[nodiscard]] bool ParseConsentAnswer(std::string_view text, ConsentAnswer& out);
/// "none", "accepted", "declined".
[[nodiscard]] std::string_view ConsentChoiceName(ConsentChoice choice);

struct FormError {
    int errorCode = 0;
    std::string message;
};

struct ConsentSettings {
    /// What a consent information update answers.
    ConsentAnswer answer = ConsentAnswer::NotRequired;
    /// Real seconds an update takes to answer.
    double updateDelay = 0;
    /// Whether the privacy options form is required (after a successful update).
    bool privacyOptionsRequired = false;
    /// Loading a form fails: the form's callback gets an error and nothing is shown.
    bool formError = false;
    /// The address the forms' privacy link opens ("" for none).
    std::string privacyUrl;
};

class ConsentSdk final : public SdkComponent<ConsentSdk> {
    ENGINE_COMPONENT(ConsentSdk)

  public:
    /// The preference key the player's answer is kept under, as
    /// {"status":"obtained","choice":"accepted"|"declined"}.
    static constexpr const char* kStoreKey = "ConsentStatus";

    /// Called once: with none when all went well, else with the error.
    using Callback = std::function<void(const FormError*)>;

    ConsentSettings settings;

    ConsentSdk();
    ~ConsentSdk() override;

    /// Updates the consent information (default request parameters); `done` hears the answer.
    void RequestConsentInfoUpdate(Callback done);
    [[nodiscard]] ConsentStatus Status() const { return status_; }
    [[nodiscard]] ConsentChoice Choice() const { return choice_; }
    /// Ads may be requested: consent not required, or obtained with the player's acceptance.
    [[nodiscard]] bool CanRequestAds() const;
    [[nodiscard]] PrivacyOptionsRequirementStatus PrivacyOptionsRequirement() const { return privacy_; }

    /// Shows the consent form when the status is Required; `dismissed` hears when the player has
    /// answered it (at once when no form is needed, with an error when the form cannot load).
    void LoadAndShowConsentFormIfRequired(Callback dismissed);
    /// Whether the privacy options form can be shown: the privacy options are required, or the
    /// player is one the service asks for consent (consent required, or an answer obtained), who
    /// may change the answer at any time.
    [[nodiscard]] bool PrivacyOptionsFormAvailable() const;
    /// Shows the privacy options form; `dismissed` hears when the player has answered it (an error
    /// when the form is not available or cannot load).
    void ShowPrivacyOptionsForm(Callback dismissed);

    /// Forgets the stored answer (the next launch asks again). The status in memory stays.
    void ResetStoredAnswer();

    // ---- for the driver and tests ----
    /// The form on screen, or none.
    [[nodiscard]] ConsentForm* Form() const;
    /// Updates asked for since start, forms shown since start.
    [[nodiscard]] int Updates() const { return updates_; }
    [[nodiscard]] int FormsShown() const { return formsShown_; }

    /// Called by the form when the player answers it.
    void OnFormAnswered(ConsentForm& form, bool accepted);

  protected:
    void OnDestroy() override;

  private:
    void Later(double delay, std::function<void(ConsentSdk&)> task);
    void LoadStored();
    void Store();
    void ShowForm(ConsentFormKind kind, Callback dismissed);

    ConsentStatus status_ = ConsentStatus::Unknown;
    ConsentChoice choice_ = ConsentChoice::None;
    PrivacyOptionsRequirementStatus privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    bool storedRead_ = false;
    bool storedObtained_ = false;
    bool updating_ = false;
    engine::Ref<ConsentForm> form_;
    Callback formDismissed_;
    int updates_ = 0;
    int formsShown_ = 0;
};

}  // namespace sdk
