// Runs frames until the session's start-up with the services is over: the analytics gate open,
// the ad service up with its rewarded video and banner loaded, and their first callbacks delivered.
// Tests of the economy and the level flow start from there, as a player does.
#pragma once

#include "engine/backends/headless/HeadlessBackend.h"
#include "game/services/FirebaseSDK.h"
#include "game/services/MaxMediation.h"
#include "sdk/ads/AdSdk.h"

namespace fruitcup::test {

/// True once the services are up (within `seconds` of unscaled time).
inline bool RunUntilServicesStarted(engine::HeadlessBackend& backend, double seconds = 10) {
    const double until = backend.GetEngine().time.unscaledTime + seconds;
    auto up = [] {
        const FirebaseSDK* firebase = FirebaseSDK::TryInstance();
        const MaxMediation* ads = MaxMediation::TryInstance();
        const sdk::AdSdk* service = sdk::AdSdk::TryInstance();
        return firebase && firebase->IsAvailable() && ads && ads->IsInitialized() &&
               ads->IsRewardedAdReady() && service && service->BannerFilled();
    };
    while (!up()) {
        if (backend.GetEngine().time.unscaledTime >= until) return false;
        backend.RunFrames(1);
    }
    backend.RunFrames(2);  // the callbacks queued with the last loads
    return true;
}

}  // namespace fruitcup::test
