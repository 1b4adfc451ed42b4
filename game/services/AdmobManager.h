// The game's front to the consent service and the ad network: asks for ad consent at every
// launch (the consent form and the privacy options form when the consent service says so),
// starts the ad network, and, while the remote switch AOA_MAX_on_off is false, keeps one
// app-open ad of the ad network loaded and shows it when the app returns to the foreground and
// once at start-up.
#pragma once

#include "engine/events/Event.h"
#include "engine/routine/Routine.h"
#include "game/foundation/Singleton.h"

namespace fruitcup {

class AdmobManager final : public Singleton<AdmobManager> {
    ENGINE_COMPONENT(AdmobManager)

  public:
    /// Called just before an app-open ad is shown.
    engine::Event<> onAppOpenAdOpen;
    /// Called 0.5 s of game time after an app-open ad has closed.
    engine::Event<> onAppOpenAdClose;
    /// Called when a held app-open ad could not be shown (no close notice follows); the start-up
    /// waits on it too, so that the game starts anyway.
    engine::Event<> onAppOpenAdShowFailed;

    /// The start-up routine (the loading screen's third task): consent, privacy options, then the
    /// ad network's start; ends once IsInitialized.
    engine::Routine Initialise();
    /// Start-up of this controller is over (ads started, or not possible in this launch).
    [[nodiscard]] bool IsInitialized() const { return isInitialized_; }
    /// An app-open ad may be shown now.
    [[nodiscard]] bool CanShowAppOpenAd() const;
    /// Shows the held app-open ad when CanShowAppOpenAd; nothing otherwise.
    void ShowAppOpenAd();

  private:
    bool isInitialized_ = false;
};

}  // namespace fruitcup
