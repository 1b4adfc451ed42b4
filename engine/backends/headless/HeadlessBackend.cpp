/*
 * Drives an engine by hand in fixed time steps: RunFor turns a duration into an end time, RunUntil
 * steps to it one frame at a time, and RunFrames does the stepping.
 */
#include "engine/backends/headless/HeadlessBackend.h"

namespace engine {

HeadlessBackend::HeadlessBackend(Engine& engine, int width, int height, float step)
    : engine_(engine), step_(step) {
    engine_.platform.screen.Set(width, height);
    if (frames_.Checking()) {
        engine_.onDraw = [this] {
            if (!FrameList::HasDrawVersionSource()) return;  // nothing to check against
            const Screen& screen = engine_.platform.screen;
            const FrameSize size{screen.width, screen.height, screen.width, screen.height};
            if (frames_.Prepare(size, 0, false) && frames_.Build(size)) frames_.Drawn(0);
        };
    }
}

HeadlessBackend::~HeadlessBackend() {
    // The callback captured `this`, so it must not outlive this object.
    if (frames_.Checking()) engine_.onDraw = nullptr;
}

void HeadlessBackend::RunFrames(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) {
        // Moved before the frame runs, so a reader of the clock during the frame sees this step
        // already counted.
        if (clock_) clock_->Advance(step_);
        engine_.RunFrame(step_, step_);
    }
}

void HeadlessBackend::RunUntil(double unscaledTime) {
    // A small tolerance so that 60 steps of 1/60 s reach 1 s despite float rounding.
    while (engine_.time.unscaledTime + 1e-9 < unscaledTime) RunFrames(1);
}

void HeadlessBackend::RunFor(double seconds) {
    if (seconds <= 0) return;
    // Whole frames only, so the end may be overshot: 0.25 s at a step of 0.1 s runs three frames.
    RunUntil(engine_.time.unscaledTime + seconds);
}

}  // namespace engine
