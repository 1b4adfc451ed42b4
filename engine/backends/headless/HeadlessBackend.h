// The headless backend: no window, a fixed screen (720 × 1280 unless set) and a fixed frame
// step (1/60 s unless set). Tests, the driver and the simulator run the game on it.
//
// Implements: screen size, frame stepping (N frames or until a time), pointer and back-key input,
// and optionally a manual wall clock that advances with the frames it runs. Nothing is drawn;
// but with the frame list's safety net on (FrameList::CheckingByDefault) and the scene's draw
// version known, each frame's list is made as a backend would make it, so that a drawn change
// without a version bump fails here too (the soak, the driver, the tests).
#pragma once

#include <cstdint>

#include "engine/render/FrameList.h"
#include "engine/runtime/Engine.h"

namespace engine {

class HeadlessBackend {
  public:
    explicit HeadlessBackend(Engine& engine, int width = 720, int height = 1280, float step = 1.0f / 60.0f);
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    [[nodiscard]] Engine& GetEngine() const { return engine_; }
    [[nodiscard]] float Step() const { return step_; }
    void SetStep(float step) { step_ = step; }
    void SetScreen(int width, int height) { engine_.platform.screen.Set(width, height); }
    /// When set, this clock moves forward by each frame's unscaled time, as a real one would.
    void AdvanceClockWithFrames(ManualClock* clock) { clock_ = clock; }

    /// Runs `frames` frames.
    void RunFrames(std::uint64_t frames);
    /// Runs frames until unscaled time has reached at least `unscaledTime` seconds since start.
    void RunUntil(double unscaledTime);
    /// Runs frames for `seconds` more of unscaled time (at least one frame when seconds > 0).
    void RunFor(double seconds);

    /// The list the safety net checks frames with.
    [[nodiscard]] FrameList& Frames() { return frames_; }

    /// A pointer press at a screen pixel (from the bottom-left), seen by the next frame.
    void PointerDown(Vec2 screen) { engine_.input.FeedPointerDown(screen); }
    void PointerUp(Vec2 screen) { engine_.input.FeedPointerUp(screen); }
    void BackKey() { engine_.input.FeedBackKey(); }

  private:
    Engine& engine_;
    float step_;
    ManualClock* clock_ = nullptr;
    FrameList frames_;
};

}  // namespace engine
