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
#include "game/ui/UIButton.h"
#include "game/ui/UILayer.h"
#include "game/ui/UISlider.h"

namespace fruitcup {

class UIPopupWin final : public engine::CloneableComponent<UIPopupWin, UILayer> {
    ENGINE_COMPONENT(UIPopupWin)
  public:
    /// Where a win that completes a cup leads: the new-cup screen, shown from `rewardPoint` with
    /// the cup `cupId` (the last one unlocked); true when it is shown. False (no new cup was won,
    /// or no such screen) and while this is empty Continue goes on to the next level as after
    /// any other win.
    static inline std::function<bool(engine::Object* rewardPoint, int cupId)> showNewCup;
    /// The same cup's reveal over the home screen, for a player who left by Home: asked at the
    /// end of the transition home; true when it is shown (then the reveal closing, not the
    /// arrival, runs the daily features' check).
    static inline std::function<bool(int cupId)> showNewCupAtHome;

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

    template <class V>
    void Fields(V& v) {
        v("textCoin", textCoin);
        v("textPercent", textPercent);
        v("progress", progress);
        v("rewardPoint", rewardPoint);
        v("coinReward", coinReward);
        v("buttonHome", buttonHome);
        v("buttonContinue", buttonContinue);
        v("buttonX2Reward", buttonX2Reward);
    }

    [[nodiscard]] int layer() const override { return 1; }
    [[nodiscard]] bool UseManualHide() const override { return true; }
    [[nodiscard]] bool UseFadeScreen() const override { return true; }
    [[nodiscard]] bool DestroyOnHide() const override { return false; }

    using UILayer::Show;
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
    engine::ScopedSubscription home_, continue_, x2_;
};

}  // namespace fruitcup
