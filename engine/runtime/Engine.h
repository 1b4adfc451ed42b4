// The engine instance: time, input, platform, scene, wall clock and preference store together.
//
// Exactly one Engine is current at a time (the last one made of those alive); game code reaches
// it through Engine::Current(). Its scene, input and platform are current with it
// (Scene::TryCurrent(), Input::TryCurrent(), Platform::TryCurrent(): engine/core/Current.h),
// which is how the parts of the engine below this folder reach them. A frame (RunFrame) is:
// input latch, time advance, the main-thread queue (what worker threads and services handed
// back, and their tasks now due), the scene's frame order (see Scene.h), the draw callback,
// destruction of what was destroyed during the frame.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Current.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/data/PrefStore.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"

namespace engine {

class Engine {
  public:
    /// Makes an engine with a system clock and an in-memory preference store, and makes it current.
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static Engine* TryCurrent();

    Time time;
    Input input;
    Platform platform;
    /// Work for the main thread; drained once per frame, before the scene's steps.
    MainThreadQueue mainThread;
    Scene scene{time};

    [[nodiscard]] WallClock& Clock() const { return *clock_; }
    /// Replaces the wall clock (the engine does not own `clock`; none restores the system clock).
    void SetClock(WallClock* clock);
    [[nodiscard]] PrefStore& Prefs() const { return *prefs_; }
    /// Replaces the preference store (not owned; none restores the in-memory one).
    void SetPrefs(PrefStore* prefs);

    /// Runs one frame that stands for `unscaledStep` seconds (and `realStep` seconds of real time).
    void RunFrame(float unscaledStep, double realStep);
    void RunFrame(float step) { RunFrame(step, step); }
    /// Called between the frame's late step and the destruction step; backends draw here.
    std::function<void()> onDraw;

    /// The app goes to (true) or comes back from (false) the background.
    void SetPaused(bool paused);
    [[nodiscard]] bool Paused() const { return paused_; }
    /// The app quits: every live component hears OnApplicationQuit once.
    void Quit();
    [[nodiscard]] bool QuitRequested() const { return quit_; }

  private:
    SystemClock systemClock_;
    MemoryPrefStore memoryPrefs_;
    WallClock* clock_ = &systemClock_;
    PrefStore* prefs_ = &memoryPrefs_;
    bool paused_ = false;
    bool quit_ = false;
    // Last: made current once the parts are made, given back before they go (after the
    // destructor has cleared the scene with everything still current).
    CurrentScope<Engine> currentEngine_{*this};
    CurrentScope<Scene> currentScene_{scene};
    CurrentScope<Input> currentInput_{input};
    CurrentScope<Platform> currentPlatform_{platform};
};

}  // namespace engine
