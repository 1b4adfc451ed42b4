// A session with its services on the stand-ins' code defaults (every answer at once, every ad
// unit filling), for the tests of the game's fronts to the services.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/data/Template.h"
#include "game/services/Analytics.h"
#include "game/services/FirebaseSDK.h"
#include "game/services/MaxMediation.h"
#include "game/session/GameManager.h"
#include "sdk/ads/AdScreen.h"
#include "sdk/ads/AdSdk.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/ServicesReady.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {

struct ServicesWorld : ::testing::Test {
    engine::HeadlessAudioBackend audio;  // outlives the world
    engine::ScopedAudioBackend useAudio{audio};
    TestWorld w;
    sdk::AdSdk* service = nullptr;
    GameManager* gm = nullptr;
    ResourceRoot root{FRUITCUP_TEST_DATA_DIR};

    ServicesWorld() {
        service = &sdk::AdSdk::Instance();
        gm = &GameManager::Instance();
    }

    MaxMediation& ads() { return MaxMediation::Instance(); }
    /// Runs the start-up until the services are up, then forgets the events so far.
    void Start() {
        ASSERT_TRUE(RunUntilServicesStarted(w.backend));
        Analytics::Clear();
    }
    /// Runs frames until `done` or `seconds` of unscaled time have passed; true when done.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double until = w.time().unscaledTime + seconds;
        while (!done()) {
            if (w.time().unscaledTime >= until) return false;
            w.Frames(1);
        }
        return true;
    }
    /// The names of the events the services received, in order.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& e : Analytics::Recorded()) names.push_back(e.name);
        return names;
    }
    static int Count(const std::string& name) {
        const auto names = Names();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    sdk::AdScreen* Screen() const { return service->Screen(); }
    /// The app goes to the background for a few frames and comes back.
    void BackgroundRoundTrip() {
        w.engine.SetPaused(true);
        w.Frames(2);
        w.engine.SetPaused(false);
        w.Frames(2);
    }
};

}  // namespace fruitcup::test
