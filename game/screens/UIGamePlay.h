// The screen that stays up while a level is played: the level number, the coins, the level's
// progress bar with its percentage, the magnet and shuffle boosters with their badges, the extra
// cup button and one extra-dish button per lockable dish slot, replay, home, and the settings
// drop-down with its three switches.
//
// It lies on layer 0 under every popup, ignores the back key and lives as long as the game. The
// session shows it at every level load (Show: every control refreshed for the level), hides it a
// second after a level ends and puts it back after a revive without refreshing (ReOpen). Its
// first frame frames the board: the board's layout goes halfway between the board's top pin and
// the HUD's `pinBotPoint`, the extra cup button goes over the board's extra cup point, and one
// dish button (the template's `buttonAddDishes[0]`, then copies) is put over each lockable slot.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/render/Animator.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "game/session/PlayerActions.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIToggle.h"

namespace fruitcup {

class ObjectPoint;

class UIGamePlay final : public Screen<UIGamePlay> {
    ENGINE_COMPONENT(UIGamePlay)
  public:
    static constexpr ScreenTraits kTraits{.layer = 0, .manualHide = true};

    /// Seconds the progress bar takes to reach a new value.
    static constexpr float FILL_SECONDS = 0.5f;

    engine::Ref<engine::Text> textCoin, textLevel, textPercent;
    engine::Ref<engine::Image> fillMask;
    engine::Ref<engine::Animator> alert;
    engine::Ref<engine::Object> pinBotPoint;
    engine::Ref<UIButton> buttonReplay, buttonSettings, buttonAddOrder, buttonHome;
    std::vector<engine::Ref<UIButton>> buttonAddDishes;
    engine::Ref<UIToggle> toggleSound, toggleMusic, toggleVibrate;
    engine::Ref<engine::Animator> layoutSettings;
    engine::Ref<UIButton> buttonMagnet;
    engine::Ref<engine::Text> textMagnetNumber;
    engine::Ref<engine::Object> magnetCount, magnetIconAd;
    engine::Ref<UIButton> buttonShuffle;
    engine::Ref<engine::Text> textShuffleNumber;
    engine::Ref<engine::Object> shuffleCount, shuffleIconAd;

    SCREEN_FIELDS(textCoin, textLevel, textPercent, fillMask, alert, pinBotPoint, buttonReplay,
                  buttonSettings, buttonAddOrder, buttonAddDishes, buttonHome, toggleSound, toggleMusic,
                  toggleVibrate, layoutSettings, buttonMagnet, textMagnetNumber, magnetCount, magnetIconAd,
                  buttonShuffle, textShuffleNumber, shuffleCount, shuffleIconAd)

    /// Refreshes every control for the level just loaded, then shows the screen.
    void Show() override;
    /// The base show only: counters and the bar keep their state (after a revive).
    void ReOpen() { UILayer::Show(); }

    /// The shuffle button, where the shuffle gathers the fruits (the session hands it to the board
    /// at each level start); none without one.
    [[nodiscard]] engine::Object* ShuffleGatheringPoint() const;
    /// `progress`: the share of the level's orders not yet done. 1 or more (or not a number) fills
    /// the bar at once; below 1 the bar moves there in FILL_SECONDS, eased, the text following.
    void UpdateProgress(float progress);
    /// The hard-level banner comes in.
    void ShowAlert();
    /// The booster's badges: the count while some are left, the video badge when none are, neither
    /// at its tutorial level.
    void UpdateBooster(Booster booster);
    /// A press on the booster's button: used when the board can take it (GameManager::
    /// UseBooster), else nothing; with none left, the extras offer, which refills it.
    void OnBoosterClick(Booster booster);
    void OnButtonMagnetClick() { OnBoosterClick(Booster::Magnet); }
    void OnButtonShuffleClick() { OnBoosterClick(Booster::Shuffle); }
    /// Leaves the level for the home screen behind the transition.
    void GoBackHome();

    /// True while the drop-down is open.
    [[nodiscard]] bool DisplaySettings() const { return displaySettings_; }
    /// True while the progress bar moves.
    [[nodiscard]] bool Filling() const { return fillRoutine_.Running(); }
    /// True once the first frame's set-up has run.
    [[nodiscard]] bool SetUp() const { return setUp_; }

    bool ListField(std::string_view field, std::vector<engine::Object*>& out) const override;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void OnButtonHomeClick();
    void OnButtonSettingsClick();
    void OnButtonAddOrderClick();
    void OnButtonReplayClick();
    void OnButtonAddDishClick(std::size_t index);
    void OnCoinChanged(int coin);
    void SetPercent(float remaining);
    engine::Routine FillRoutine(float progress);

    bool displaySettings_ = false;
    bool setUp_ = false;
    engine::RoutineHandle fillRoutine_;
    std::vector<ObjectPoint*> dishSlots_;  // the slot of each dish button, same order
    engine::ScopedSubscription coinChanged_, progressChanged_;
};

}  // namespace fruitcup
