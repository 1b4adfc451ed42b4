// A small world for tests: an engine on the headless backend with a manual clock and an
// in-memory preference store.
#pragma once

#include <memory>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"

namespace fruitcup::test {

struct TestWorld {
    engine::ManualClock clock{1700000000.0, 0};
    engine::MemoryPrefStore prefs;
    engine::Engine engine;
    engine::HeadlessBackend backend{engine};

    TestWorld();
    engine::Scene& scene() { return engine.scene; }
    engine::Time& time() { return engine.time; }
    void Frames(std::uint64_t n) { backend.RunFrames(n); }
    /// Runs frames for `seconds` of unscaled time.
    void Run(double seconds) { backend.RunFor(seconds); }
};

}  // namespace fruitcup::test
