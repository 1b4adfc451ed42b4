// A small world for tests: an engine on the headless backend with a manual clock and an
// in-memory preference store.
#pragma once

#include <memory>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/runtime/Engine.h"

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

    /// Puts the pointer down at `at` (screen pixels) and runs the frame that sees it.
    void Press(engine::Vec2 at) {
        backend.PointerDown(at);
        Frames(1);
    }
    /// Lifts the pointer at `at` and runs the frame that sees it.
    void Release(engine::Vec2 at) {
        backend.PointerUp(at);
        Frames(1);
    }
    /// A press and a release at `at`, one frame each.
    void Tap(engine::Vec2 at) {
        Press(at);
        Release(at);
    }
};

}  // namespace fruitcup::test
