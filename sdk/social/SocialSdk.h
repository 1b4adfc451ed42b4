// The social service's stand-in: initialisation with a completion, and app activation reports,
// counted and sent to the EventLog's sinks as the social event "activate_app".
#pragma once

#include <functional>
#include <vector>

#include "sdk/SdkComponent.h"

namespace sdk {

struct SocialSettings {
    /// Real seconds initialisation takes.
    double initDelay = 0;
};

class SocialSdk final : public SdkComponent<SocialSdk> {
    ENGINE_COMPONENT(SocialSdk)

  public:
    SocialSettings settings;

    [[nodiscard]] bool IsInitialized() const { return initialized_; }
    /// Starts initialisation; `done` runs on the main thread once it is over (after the settings'
    /// delay, at the next frame at the earliest). While one runs, another only adds its `done`.
    void Init(std::function<void()> done);
    /// Reports that the app was activated. Before initialisation nothing is reported (a warning
    /// goes to the developer log).
    void ActivateApp();
    /// Activations reported so far.
    [[nodiscard]] int Activations() const { return activations_; }

  private:
    std::vector<std::function<void()>> waiting_;
    bool initialized_ = false;
    bool initializing_ = false;
    int activations_ = 0;
};

}  // namespace sdk
