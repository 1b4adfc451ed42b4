// The no-internet cover: shown over everything (layer 3, over the transition too) whenever the
// device goes offline, hidden when it is back online, whatever screen is up. It ignores the back
// key and the backdrop, and lives for the whole run.
//
// Its try-again button starts a wait of connectTimeout + 1 seconds of real time with the spinner
// shown in the button's place; the wait itself tests nothing: the connectivity watcher (Network)
// checks every 3 s and on return from the background, and its report of being online closes the
// cover and ends any wait.
#pragma once

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/routine/Routine.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"

namespace fruitcup {

class UINoInternet final : public Screen<UINoInternet> {
    ENGINE_COMPONENT(UINoInternet)
  public:
    static constexpr ScreenTraits kTraits{.layer = 3, .fade = true, .manualHide = true};

    /// Seconds the try-again wait lasts, minus one.
    int connectTimeout = 5;
    /// The spinner shown during the wait.
    engine::Ref<engine::Object> iconLoading;
    /// Starts the wait; hidden during it.
    engine::Ref<UIButton> buttonTryAgain;

    /// After the layer's fields; a copy's subscriptions are its own, made when it is created.
    SCREEN_FIELDS(connectTimeout, iconLoading, buttonTryAgain)

    /// Online: ends a wait, brings the button back and hides the cover. Offline: shows it.
    void OnNetworkStatusChanged(bool hasInternet);
    /// The spinner shows exactly when `value`; the try-again button exactly when not.
    void SetReconnect(bool value);
    /// Shows the spinner and starts the wait (TryAgainRoutine).
    void OnButtonTryAgainClick();
    /// True while the try-again wait runs.
    [[nodiscard]] bool Reconnecting() const { return wait_.Running(); }

    /// Lets the connectivity watcher have this popup made when its start-up wait begins
    /// (Network::prepareStatusView), and registers the screen types (RegisterScreenTypes).
    static void Install();

  protected:
    /// Registers and hides the cover (the layer's creation step), binds the button and follows
    /// the connectivity reports for as long as it lives.
    void Awake() override;

  private:
    engine::Routine TryAgainRoutine();

    engine::RoutineHandle wait_;
    engine::ScopedSubscription networkStatus_;
};

}  // namespace fruitcup
