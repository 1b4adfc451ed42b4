// The settings popup, opened from the home screen: the sound, music and vibration switches, a
// link to the privacy policy and, for a player the consent service asks for ad consent, the
// privacy choices: the consent service's privacy options form, where the answer given on the
// consent form can be changed (it takes effect on the ad network at once, as an answer at launch
// does). It opens with the switches as the player left them; a switch
// pressed takes effect at once (the mute states) and is kept in the player's record (saved at the
// game's save points). The close button, the back key and a tap on the backdrop close it; it is
// made anew at every request and destroyed when hidden.
//
// Template fields (data/UI/UIPopupSettings.json), all {"ref"}: buttonClose, buttonPrivacy,
// buttonPrivacyChoices (UIButton; shown only while the privacy choices are available); toggleSound,
// toggleMusic, toggleVibrate (UIToggle); buttonLanguage (UIButton) and textLanguage (Text, on the
// button): the language row, the shown language's name in that language, the next of the six at
// each press (stored beside the record, every text on screen taking its words at once). The
// panel's bottom holds an
// empty slot, "NativeBannerSlot", for a native advertisement.
#pragma once

#include <array>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UIButton.h"
#include "game/ui/UILayer.h"
#include "game/ui/UIToggle.h"

namespace fruitcup {

class UIPopupSettings final : public engine::CloneableComponent<UIPopupSettings, UILayer> {
    ENGINE_COMPONENT(UIPopupSettings)
  public:
    /// The name of the empty object at the panel's bottom where a native advertisement goes.
    static constexpr const char* NATIVE_BANNER_SLOT = "NativeBannerSlot";

    engine::Ref<UIButton> buttonClose, buttonPrivacy, buttonPrivacyChoices;
    engine::Ref<UIToggle> toggleSound, toggleMusic, toggleVibrate;
    engine::Ref<UIButton> buttonLanguage;
    engine::Ref<engine::Text> textLanguage;

    template <class V>
    void Fields(V& v) {
        v("buttonClose", buttonClose);
        v("buttonPrivacy", buttonPrivacy);
        v("buttonPrivacyChoices", buttonPrivacyChoices);
        v("toggleSound", toggleSound);
        v("toggleMusic", toggleMusic);
        v("toggleVibrate", toggleVibrate);
        v("buttonLanguage", buttonLanguage);
        v("textLanguage", textLanguage);
    }

    [[nodiscard]] int layer() const override { return 1; }
    [[nodiscard]] bool UseManualHide() const override { return false; }
    [[nodiscard]] bool UseFadeScreen() const override { return true; }
    [[nodiscard]] bool DestroyOnHide() const override { return true; }

    using UILayer::Show;
    /// The switches set from the saved settings (vibrate, sound, music) and the privacy choices
    /// shown when they are available, then the base show. The handlers are bound on the popup's
    /// first frame, so setting the switches here fires none.
    void Show() override;

    /// Opens the privacy-policy address in the system's browser; false (with a log line) when the
    /// system could not.
    bool OnButtonPrivacyClick();
    /// Opens the consent service's privacy options form over the popup (AdmobManager::
    /// ShowPrivacyChoices); false when the choices are not available.
    bool OnButtonPrivacyChoicesClick();
    /// Picks the language after the one shown (English after the last) and names it on the row.
    void OnButtonLanguageClick();

    /// The empty object for a native advertisement at the bottom of the panel, or none.
    [[nodiscard]] engine::Object* NativeBannerSlot() const;

  protected:
    void Start() override;

  private:
    void ShowLanguageName();
    engine::ScopedSubscription close_, privacy_, privacyChoices_, language_;
    std::array<engine::ScopedSubscription, 3> switches_;  // the switches' presses
};

}  // namespace fruitcup
