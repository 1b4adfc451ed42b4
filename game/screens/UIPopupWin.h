// The popup after a won level: a short reveal of the way to the next cup, the coin reward, the
// offer to double it for a rewarded video, then the buttons to go on or go home. The coins are
// credited when the player leaves.
//
// Reveal (scaled time): "LevelComplete" and 1 s; when the level just won is on the way to a cup,
// the bar shows at the previous level's share, 1 s, then "Count" and a one-second glide to this
// level's share with the percentage following it; then the reward, 0.8 s, the double-reward
// offer, 0.8 s, Continue and Home. A level past the last cup shows no bar.
#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"
#include "game/ui/UISlider.h"

namespace fruitcup {

class UIPopupWin final : public Screen<UIPopupWin> {
    ENGINE_COMPONENT(UIPopupWin)
  public:
    static constexpr ScreenTraits kTraits{.layer = 1, .fade = true, .manualHide = true};

    /// Coins credited when the player leaves this showing.
    int coinReceive = 0;
    /// The level just won completes a cup.
    bool canGetReward = false;

    engine::Ref<engine::Text> textCoin;
    engine::Ref<engine::Text> textPercent;
    engine::Ref<UISlider> progress;
    engine::Ref<engine::Object> rewardPoint;
    engine::Ref<engine::Object> coinReward;
    engine::Ref<UIButton> buttonHome;
    engine::Ref<UIButton> buttonContinue;
    engine::Ref<UIButton> buttonX2Reward;

    SCREEN_FIELDS(textCoin, textPercent, progress, rewardPoint, coinReward, buttonHome, buttonContinue,
                  buttonX2Reward)

    /// Hides the reward, the bar and the buttons, and starts the reveal.
    void Show() override;

    void OnButtonHomeClick();
    void OnButtonContinueClick();
    void OnButtonX2RewardClick();
    /// textPercent = value × 100 rounded to the nearest whole number (halves to even), and "%".
    void UpdateTextPercent(float value);

  protected:
    /// Binds the three buttons (the popup's first frame).
    void Start() override;

  private:
    engine::Routine Reveal();
    engine::Routine CountUp();
    void DoubleReward();

    float currentLevelProcess_ = 0, previousLevelProcess_ = 0;
    bool fadeEnded_ = false;
    float startCoin_ = 0, targetCoin_ = 0, elapsed_ = 0;
    engine::RoutineHandle reveal_, countUp_;
};

}  // namespace fruitcup
