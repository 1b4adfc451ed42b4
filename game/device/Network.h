// Connectivity: whether the device can reach the internet, watched for the whole run.
//
// The device is asked (engine::Platform::InternetReachable: a route, nothing sent) every
// TRACKING_INTERVAL seconds of unscaled time, so the checks go on while the game's time scale is
// 0, and at once when the app returns from the background. Each change is reported through
// onNetworkStatusChanged, which the no-internet popup follows. The start-up wait Connection()
// holds the game until the device is reachable.
#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/routine/Routine.h"
#include "game/foundation/Singleton.h"

namespace fruitcup {

class Network final : public Singleton<Network> {
    ENGINE_COMPONENT(Network)

  public:
    /// Seconds of unscaled time between two periodic checks.
    static constexpr int TRACKING_INTERVAL = 3;

    /// Unscaled seconds since the last periodic check; what is past the interval at a check is
    /// carried into the next one.
    float connectTimer = 0;
    /// Invoked with the new state whenever a check finds that reachability changed; HasInternet
    /// already holds the new state then.
    engine::Event<bool> onNetworkStatusChanged;

    /// Makes sure the no-internet popup exists, so that it listens from the first check on. The
    /// screens fill it in (UINoInternet::Install); none leaves the waiting without a popup.
    static inline std::function<void()> prepareStatusView;

    /// The last known state: true when the device reported a way to the internet. False until
    /// Connection() runs.
    [[nodiscard]] bool HasInternet() const { return hasInternet_; }

    /// The start-up wait: takes the device as online, has the no-internet popup made, checks now,
    /// then waits frame by frame until a check finds the device reachable. Start it on any host;
    /// it ends at once when the device is online, and also ends when this controller is gone.
    [[nodiscard]] engine::Routine Connection();
    /// Asks the device now and reports a change through onNetworkStatusChanged.
    void TrackInternetConnection();

  protected:
    /// The periodic check: every TRACKING_INTERVAL seconds of unscaled time.
    void Update() override;
    /// Back from the background: checks at once. Going to the background does nothing.
    void OnApplicationPause(bool paused) override;

  private:
    static engine::Routine Connect(engine::Ref<Network> self);

    bool hasInternet_ = false;
};

}  // namespace fruitcup
