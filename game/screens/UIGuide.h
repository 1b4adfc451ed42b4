// The overlay of the tutorials and of the idle hint, above the HUD and the popups of its layer.
//
// It shows one guide at a time: a pointing hand, a highlight around the control to press (a
// dimmed screen with a hole cut out, UIImageCutout under a Mask) and a button lying exactly over
// that control. While a guide is up, the `context` image covers the whole screen and takes every
// touch, so the guide's own button is the only thing the player can press. Each button plays its
// sound (and the pulse of a game button, as the covered control would), sets its tutorial's
// flag in the record, does what the covered control does, and hides the guide. For the idle hint
// only the hand shows and every touch goes through to the board.
//
//   guide        opened by                               button does
//   match        the board, level 1 (ShowMatchGuide)     "Pickup", intro, sends the fruit
//   magnet       the board, level 2                      "Button", magnet, the HUD's free magnet
//   shuffle      the board, level 3                      "Button", shuffle, the HUD's free shuffle
//   collection   the new-cup screen (ShowCollectionGuide) "Button", no flag, opens the collection
//   select cup   the collection (ShowSelectCupGuide)     "Button", collection, picks the new cup
//
// The magnet and shuffle guides sit where the template puts them, under a safe area laid out as
// the HUD's, so they cover the HUD's buttons on every screen shape. The collection and select-cup
// guides are placed over the control their caller hands in.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/session/GameData.h"
#include "game/ui/Screen.h"

namespace fruitcup {

class UIGuide final : public Screen<UIGuide> {
    ENGINE_COMPONENT(UIGuide)
  public:
    static constexpr ScreenTraits kTraits{.layer = 1, .manualHide = true};

    /// The idle hint's hand.
    engine::Ref<engine::Object> cursorHand;
    // Each guide's button (the toolkit's plain Button: the guide plays each one's own sound, not
    // the game button's "Button") and its group. `context` carries the full-screen Image that
    // swallows touches.
    engine::Ref<engine::Button> buttonMatch;
    engine::Ref<engine::Object> guideMatch;
    engine::Ref<engine::Button> buttonMagnet;
    engine::Ref<engine::Object> guideMagnet;
    engine::Ref<engine::Button> buttonShuffle;
    engine::Ref<engine::Object> guideShuffle;
    engine::Ref<engine::Button> buttonSelectCup;
    engine::Ref<engine::Object> guideSelectCup;
    engine::Ref<engine::Button> buttonCollection;
    engine::Ref<engine::Object> guideCollection;

    SCREEN_FIELDS(cursorHand, buttonMatch, guideMatch, buttonMagnet, guideMagnet, buttonShuffle, guideShuffle,
                  buttonSelectCup, guideSelectCup, buttonCollection, guideCollection)

    /// What the level-1 guide's button does (handed in by the board); the last one is kept.
    std::function<void()> matchEvent;
    /// The full-screen image on `context`: its touch target is on while a guide is up.
    engine::Ref<engine::Image> contextImage;

    /// A clean overlay: the hand and every guide group hidden, touches swallowed; then shown.
    void Show() override;

    /// The level-1 guide at world point `position`; `match` runs when its button is pressed.
    void ShowMatchGuide(engine::Vec3 position, std::function<void()> match);
    /// The magnet and shuffle guides, over the HUD's buttons.
    void ShowMagnetGuide();
    void ShowShuffleGuide();
    /// The first step of the cup tutorial over `target` (the home screen's collection button):
    /// its button runs `openCollection` and sets no flag.
    void ShowCollectionGuide(const engine::RectTransform& target, std::function<void()> openCollection);
    /// The second step over `target` (the new cup's card in the collection): its button sets the
    /// `collection` flag and runs `selectCup`.
    void ShowSelectCupGuide(const engine::RectTransform& target, std::function<void()> selectCup);
    /// The idle hint: the hand alone at world point `position`; every touch goes through.
    void SetCursorPosition(engine::Vec3 position);

    void OnButtonMatchClick();
    void OnButtonMagnetClick();
    void OnButtonShuffleClick();
    void OnButtonSelectCupClick();
    void OnButtonCollectionClick();

    /// True while the screen's touch surface takes touches (a guide is up, not the idle hint).
    [[nodiscard]] bool SwallowsTouches() const;

  protected:
    void Awake() override;

  private:
    /// What the control under a guide's button gives when pressed: a game button (the magnet,
    /// the shuffle, the Cups button, a cup's card) vibrates and plays "Button"; a fruit on the
    /// board plays "Pickup" and does not vibrate.
    enum class Feel { GameButton, Fruit };
    /// The feel of the covered control, then the record's `flag` (none: no flag), then `action`;
    /// then the guide hides, unless the action opened a guide anew.
    void Press(Feel feel, bool Guide::*flag, const std::function<void()>& action);

    /// Centres the group's "Caption" child across the screen, keeping its height.
    void CentreCaption(engine::Object& group) const;

    std::function<void()> collectionEvent_;
    std::function<void()> selectCupEvent_;
    std::uint32_t shows_ = 0;  // counts Show(), so a button can tell whether its action showed a guide
};

}  // namespace fruitcup
