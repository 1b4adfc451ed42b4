#include "game/device/Network.h"

#include "engine/runtime/Engine.h"

namespace fruitcup {

engine::Routine Network::Connection() {
    // The handle is taken now: the routine may be started later (a loading screen runs its tasks
    // one after another), and must not start on a controller that is gone by then.
    return Connect(engine::Ref<Network>(this));
}

engine::Routine Network::Connect(engine::Ref<Network> self) {
    if (Network* network = self.Get()) {
        network->hasInternet_ = true;
        if (prepareStatusView) prepareStatusView();
        network->TrackInternetConnection();
    }
    // The periodic check keeps HasInternet current; this only waits for it.
    for (;;) {
        const Network* network = self.Get();
        if (!network || network->hasInternet_) break;
        co_await engine::NextFrame{};
    }
}

void Network::TrackInternetConnection() {
    const bool reachable = engine::Engine::Current().platform.InternetReachable();
    const bool changed = reachable != hasInternet_;
    // Stored before the report, so that a listener asking HasInternet gets the state reported.
    hasInternet_ = reachable;
    if (changed) onNetworkStatusChanged.Invoke(reachable);
}

void Network::Update() {
    if (TryInstance() != this) return;  // a duplicate on its way out
    // Runs every frame: compares and adds, and asks the device once per interval.
    if (connectTimer >= static_cast<float>(TRACKING_INTERVAL)) {
        connectTimer -= static_cast<float>(TRACKING_INTERVAL);
        TrackInternetConnection();
    }
    connectTimer += engine::Engine::Current().time.unscaledDeltaTime;
}

void Network::OnApplicationPause(bool paused) {
    if (!paused && TryInstance() == this) TrackInternetConnection();
}

}  // namespace fruitcup
