// The headless backend: its screen, its fixed frame step moving game time, real time and the
// manual wall clock together, and how RunFor and RunUntil count frames.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/runtime/Engine.h"

namespace {

// Runs a HeadlessBackend frame by frame and checks what the frames did to the engine's screen,
// time and clock. Each test gets a new fixture, whose constructor gives the engine a manual clock
// starting at 1000 seconds and an in-memory preference store before any frame runs. Both are
// passed by address, so they are declared before the engine and destroyed after it.
struct Headless : ::testing::Test {
    engine::ManualClock clock{1000.0, 0};
    engine::MemoryPrefStore prefs;
    engine::Engine engine;
    engine::HeadlessBackend backend{engine};

    Headless() {
        engine.SetClock(&clock);
        engine.SetPrefs(&prefs);
    }
};

TEST_F(Headless, TheScreenIsAPortraitPhoneUntilSetWithTheSafeAreaTheWholeScreen) {
    const engine::Screen& screen = engine.platform.screen;
    EXPECT_EQ(screen.width, 720);
    EXPECT_EQ(screen.height, 1280);
    backend.SetScreen(1080, 2400);
    EXPECT_EQ(screen.width, 1080);
    EXPECT_EQ(screen.height, 2400);
    EXPECT_FLOAT_EQ(screen.safeWidth, 1080);
    EXPECT_FLOAT_EQ(screen.safeHeight, 2400);
    // A second backend on the same engine writes its size into the same screen, so the reference
    // taken above sees 360 by 640.
    engine::HeadlessBackend small(engine, 360, 640, 0.5f);
    EXPECT_EQ(screen.width, 360);
    EXPECT_EQ(screen.height, 640);
    EXPECT_FLOAT_EQ(small.Step(), 0.5f);
}

TEST_F(Headless, EachFrameStepsGameTimeRealTimeAndTheClockByTheStep) {
    backend.AdvanceClockWithFrames(&clock);
    backend.SetStep(0.1f);
    // Ten steps of 0.1 make 1.0 second unscaled but 0.5 scaled; the clock goes from 1000 to 1001.
    engine.time.timeScale = 0.5f;
    backend.RunFrames(10);
    EXPECT_EQ(engine.time.frameCount, 10u);
    EXPECT_NEAR(engine.time.unscaledTime, 1.0, 1e-6);
    EXPECT_NEAR(engine.time.realtimeSinceStartup, 1.0, 1e-6);
    EXPECT_NEAR(engine.time.time, 0.5, 1e-6) << "game time follows the time scale";
    EXPECT_FLOAT_EQ(engine.time.unscaledDeltaTime, 0.1f);
    EXPECT_NEAR(clock.UtcSeconds(), 1001.0, 1e-6);

    backend.AdvanceClockWithFrames(nullptr);
    backend.RunFrames(10);
    EXPECT_NEAR(clock.UtcSeconds(), 1001.0, 1e-6) << "the clock no longer follows";
    EXPECT_NEAR(engine.time.unscaledTime, 2.0, 1e-6);
}

TEST_F(Headless, RunForRunsWholeFramesUntilTheTimeIsReached) {
    struct Case {
        const char* name;
        double seconds;
        std::uint64_t frames;  // at 1/60 s
    };
    // Part frames round up, so 1.5 steps take two frames, yet a whole second must take exactly 60
    // despite rounding in the summed steps.
    const Case cases[] = {
        {"nothing", 0, 0},       {"less than a frame", 0.001, 1}, {"exactly one frame", 1.0 / 60.0, 1},
        {"a second", 1.0, 60},   {"a minute", 60.0, 3600},        {"a frame and a bit", 1.5 / 60.0, 2},
        {"back in time", -1, 0},
    };
    for (const Case& c : cases) {
        // Time runs on from case to case, so only the difference in frames counts.
        const std::uint64_t before = engine.time.frameCount;
        backend.RunFor(c.seconds);
        EXPECT_EQ(engine.time.frameCount - before, c.frames) << c.name;
    }
    const std::uint64_t before = engine.time.frameCount;
    // RunUntil takes a point in unscaled time, not a span like RunFor.
    backend.RunUntil(engine.time.unscaledTime - 5);
    EXPECT_EQ(engine.time.frameCount, before) << "a time already passed runs no frame";
}

}  // namespace
