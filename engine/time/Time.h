// Frame time: scaled and unscaled frame steps, the global time scale, time since start.
#pragma once

#include <cstdint>

namespace engine {

/// Time as seen by the current frame. The scene advances it once at the start of every frame.
struct Time {
    float deltaTime = 0;              ///< scaled frame time = unscaledDeltaTime × timeScale
    float unscaledDeltaTime = 0;      ///< wall time the frame stands for
    float timeScale = 1;              ///< global scale for game time; 0 freezes it
    double time = 0;                  ///< scaled time since start
    double unscaledTime = 0;          ///< unscaled time since start
    double realtimeSinceStartup = 0;  ///< real time since start, also while the app is in the background
    std::uint64_t frameCount = 0;     ///< frames begun so far

    /// Starts a frame that stands for `unscaledStep` seconds of unscaled time and `realStep` of real time.
    void Advance(float unscaledStep, double realStep) {
        unscaledDeltaTime = unscaledStep;
        deltaTime = unscaledStep * timeScale;
        time += deltaTime;
        unscaledTime += unscaledStep;
        realtimeSinceStartup += realStep;
        ++frameCount;
    }
};

}  // namespace engine
