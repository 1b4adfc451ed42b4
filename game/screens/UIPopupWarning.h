// A yes-or-no question over the game: a text given by the caller, an accept button and a close
// button. Accepting hides the popup and then runs the caller's action; closing (the button, the
// back key or a tap on the backdrop) only hides it and drops the action. Made anew at every
// request and destroyed when hidden.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"

namespace fruitcup {

class UIPopupWarning final : public Screen<UIPopupWarning> {
    ENGINE_COMPONENT(UIPopupWarning)
  public:
    static constexpr ScreenTraits kTraits{.layer = 1, .fade = true, .destroyOnHide = true};

    /// The question asked before leaving a level outside free-life time.
    /// The key of the quit question in the language tables ("Are you sure to quit?…" in English).
    static constexpr std::string_view QUIT_TEXT = "warning.quit_text";

    engine::Ref<UIButton> buttonClose, buttonAccept;
    engine::Ref<engine::Text> textDescription;

    SCREEN_FIELDS(buttonClose, buttonAccept, textDescription)

    /// Asks `description`; `onAccept` runs after the popup has hidden, if the player accepts.
    void Show(std::string_view description, std::function<void()> onAccept);
    /// Show(QUIT_TEXT, onAccept).
    void AreYouSureToQuit(std::function<void()> onAccept);
    void OnButtonAcceptClick();

  protected:
    void Awake() override;

  private:
    std::function<void()> acceptEvent_;
};

}  // namespace fruitcup
