// Starts the social service: when the component is created and each time the app comes back from
// the background, the app's activation is reported (after the service's initialisation, the
// first time).
#pragma once

#include "engine/core/Component.h"

namespace fruitcup {

class FacebookSDK final : public engine::Component {
    ENGINE_COMPONENT(FacebookSDK)

  public:
    /// Reports an app activation, initialising the service first when it is not yet.
    void Initialize();

  protected:
    void Awake() override { Initialize(); }
    void OnApplicationPause(bool paused) override {
        if (!paused) Initialize();
    }
};

}  // namespace fruitcup
