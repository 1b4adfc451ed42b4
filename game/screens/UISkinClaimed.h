// The reveal of a newly won cup, after the win popup: "A NEW CUP AWAITS" while the locked prize
// flies from the win popup's cup mark to the middle of the screen over tweenDuration seconds
// (0 or less: it is there at once); then the glow turns behind it and Claim shows. Claim opens
// it: the cup in colour, a burst, "A NEW CUP UNLOCKED" and the sound "Explosion", then Continue.
// Continue goes on behind the scene transition: to the next level once the cup tutorial is done
// (home instead when the player has no life and no free-life time), else home, where the
// tutorial's collection guide is asked for (ScreenSeams::showCollectionGuide).
// Shown over the home screen (ShowAtHome: the win popup left by Home), Continue closes it there:
// the collection guide while the cup tutorial is not done, else the daily features' check that
// the arrival home left to it.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"

namespace engine {
struct Sprite;
}

namespace fruitcup {

class UISkinClaimed final : public Screen<UISkinClaimed> {
    ENGINE_COMPONENT(UISkinClaimed)
  public:
    static constexpr ScreenTraits kTraits{
        .layer = 0, .fade = true, .manualHide = true, .destroyOnHide = true};

    /// The titles' keys in the language tables ("A NEW CUP AWAITS", "A NEW CUP UNLOCKED" in English).
    static constexpr std::string_view TITLE_AWAITS = "cup_claimed.awaits";
    static constexpr std::string_view TITLE_UNLOCKED = "cup_claimed.unlocked";

    float tweenDuration = 0.8f;
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Image> orderThumbnail;
    engine::Ref<UIButton> buttonClaim;
    engine::Ref<UIButton> buttonContinue;
    engine::Ref<engine::Object> glowParticle;
    engine::Ref<engine::Object> itemLocked;
    engine::Ref<engine::Object> itemUnlocked;
    engine::Ref<engine::Object> claimedParticle;

    /// The resting place of itemLocked, taken when the screen shows.
    engine::Vec3 initPosition{};
    engine::Quat initRotation{};
    engine::Vec3 initScale{1, 1, 1};

    SCREEN_FIELDS(tweenDuration, textTitle, orderThumbnail, buttonClaim, buttonContinue, glowParticle,
                  itemLocked, itemUnlocked, claimedParticle)

    /// Shows the locked prize and flies it in from `rewardPoint` (none: it starts at rest) with
    /// the cup picture `icon` (none: the template's).
    void Show(engine::Object* rewardPoint, const engine::Sprite* icon);
    /// The same over the home screen, the prize at rest from the start.
    void ShowAtHome(const engine::Sprite* icon);

    void OnButtonClaimClick();
    void OnButtonContinueClick();

    /// Whether the flight is still on its way.
    [[nodiscard]] bool Flying() const { return flight_.Running(); }

  protected:
    void Awake() override;

  private:
    engine::Routine Flight(engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale);

    engine::RoutineHandle flight_;
    float elapsed_ = 0;
    bool atHome_ = false;
};

}  // namespace fruitcup
