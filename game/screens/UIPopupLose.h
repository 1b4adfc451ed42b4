// The popup after a lost level: revive the same attempt for a rewarded video or for coins, or give
// up (which opens the confirm popup). Its buttons come one by one: the video revive after 1 s,
// the coin revive after 2 s, giving up after 3 s. The hide action handed in runs on every hiding,
// revive or not.
#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"

namespace fruitcup {

class UIPopupLose final : public Screen<UIPopupLose> {
    ENGINE_COMPONENT(UIPopupLose)
  public:
    static constexpr ScreenTraits kTraits{.layer = 1, .fade = true, .manualHide = true};

    /// The revive action of the current showing.
    std::function<void()> onReviveCallback;

    engine::Ref<engine::Text> textCoin;
    engine::Ref<engine::Text> textPlayOnCoin;
    engine::Ref<engine::Text> textOrderMissing;
    engine::Ref<UIButton> buttonClose;
    engine::Ref<UIButton> buttonRevive;
    engine::Ref<UIButton> buttonPlayOnCoin;

    SCREEN_FIELDS(textCoin, textPlayOnCoin, textOrderMissing, buttonClose, buttonRevive, buttonPlayOnCoin)

    /// Shows the popup for a lost level with `orderLeft` orders missing; `revivedEvent` runs when
    /// the player revives, `hide` whenever the popup hides.
    void Show(int orderLeft, std::function<void()> revivedEvent, std::function<void()> hide);

    void OnButtonCloseClick();
    void OnButtonReviveClick();
    void OnButtonPlayOnCoinClick();
    void OnCoinChanged(int coin);
    /// What both revives do once paid: runs the revive action (taken out of the popup first, so
    /// it runs once), then hides the popup. False, with nothing done, when the showing has no
    /// revive action left. The driver's `revive` takes the offer through it, unpaid.
    bool Revive();

  protected:
    /// Binds the buttons and follows the coin balance (the popup's first frame).
    void Start() override;

  private:
    engine::RoutineHandle timers_[3];
    engine::ScopedSubscription coins_;
};

}  // namespace fruitcup
