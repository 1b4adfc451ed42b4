// The settings popup, opened from the home screen: the sound, music and vibration switches, a
// link to the privacy policy and, for a player the consent service asks for ad consent, the
// privacy choices: the consent service's privacy options form, where the answer given on the
// consent form can be changed (it takes effect on the ad network at once, as an answer at launch
// does). It opens with the switches as the player left them; a switch
// pressed takes effect at once (the mute states) and is kept in the player's record (saved at the
// game's save points). The close button, the back key and a tap on the backdrop close it; it is
// made anew at every request and destroyed when hidden.
//
// The language row shows the language's name in that language and takes the next of the six at
// each press (stored beside the record, every text on screen taking its words at once). The
// panel's bottom holds an empty slot, "NativeBannerSlot", for a native advertisement.
#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIToggle.h"

namespace fruitcup {

class UIPopupSettings final : public Screen<UIPopupSettings> {
    ENGINE_COMPONENT(UIPopupSettings)
  public:
    static constexpr ScreenTraits kTraits{.layer = 1, .fade = true, .destroyOnHide = true};

    /// The name of the empty object at the panel's bottom where a native advertisement goes.
    static constexpr const char* NATIVE_BANNER_SLOT = "NativeBannerSlot";

    /// buttonPrivacyChoices is shown only while the privacy choices are available.
    engine::Ref<UIButton> buttonClose, buttonPrivacy, buttonPrivacyChoices;
    engine::Ref<UIToggle> toggleSound, toggleMusic, toggleVibrate;
    engine::Ref<UIButton> buttonLanguage;
    engine::Ref<engine::Text> textLanguage;

    SCREEN_FIELDS(buttonClose, buttonPrivacy, buttonPrivacyChoices, toggleSound, toggleMusic, toggleVibrate,
                  buttonLanguage, textLanguage)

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
};

}  // namespace fruitcup
