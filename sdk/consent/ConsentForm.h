// The consent service's own full-screen forms: the consent form and the privacy options form.
//
// Drawn over everything the game shows (a canvas of its own, above the ad screen): a dimmed
// backdrop that takes every touch, a panel with a title, a text, a link that opens the privacy
// address in the system's browser, and two buttons: accept and decline. Its parts are named like
// a game screen's fields (textTitle, textBody, buttonPrivacy, buttonAccept, buttonDecline), so
// tools can press and read them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "sdk/consent/ConsentSdk.h"

namespace sdk {

class ConsentForm final : public engine::Component {
    ENGINE_COMPONENT(ConsentForm)

  public:
    /// Drawing order of the form's canvas: above every game screen and the ad screen.
    static constexpr int kSortingOrder = 32500;

    /// Makes the form of `kind` in the current scene; its link opens `privacyUrl`.
    static ConsentForm* Open(ConsentSdk& sdk, ConsentFormKind kind, std::string privacyUrl);

    [[nodiscard]] ConsentFormKind Kind() const { return kind_; }
    /// "ConsentForm" or "PrivacyOptionsForm": the screen's name for tools.
    [[nodiscard]] std::string_view ScreenName() const;
    /// The buttons' actions, as a click on them runs them.
    void Accept();
    void Decline();
    /// Opens the privacy address through the engine's URL opener; false when it could not.
    bool OpenPrivacyPolicy();
    /// Times the link was followed.
    [[nodiscard]] int LinksOpened() const { return linksOpened_; }

    /// The part named `field`, or none.
    [[nodiscard]] engine::Object* FieldObject(std::string_view field) const;
    /// Every named part, in order.
    [[nodiscard]] const std::vector<std::pair<std::string, engine::Ref<engine::Object>>>& FieldObjects()
        const {
        return fields_;
    }

  private:
    void Answer(bool accepted);

    engine::Ref<ConsentSdk> sdk_;
    ConsentFormKind kind_ = ConsentFormKind::Consent;
    std::string privacyUrl_;
    bool answered_ = false;
    int linksOpened_ = 0;
    std::vector<std::pair<std::string, engine::Ref<engine::Object>>> fields_;
};

}  // namespace sdk
