/*
 * Runs the engine's frame steps in a fixed order and guards the switches for pause, quit, clock
 * and preferences.
 */
#include "engine/runtime/Engine.h"

namespace engine {

Engine::Engine() = default;

Engine::~Engine() {
    scene.Clear();
    mainThread.Clear();  // tasks for a scene that is gone never run
}

Engine& Engine::Current() {
    return *CurrentScope<Engine>::Get();
}
Engine* Engine::TryCurrent() {
    return CurrentScope<Engine>::Get();
}

void Engine::SetClock(WallClock* clock) {
    clock_ = clock ? clock : &systemClock_;
}
void Engine::SetPrefs(PrefStore* prefs) {
    prefs_ = prefs ? prefs : &memoryPrefs_;
}

void Engine::RunFrame(float unscaledStep, double realStep) {
    input.BeginFrame();
    time.Advance(unscaledStep, realStep);
    // Time has already advanced, so the queue is drained against this frame's real time, and what
    // its tasks change is there for the scene's steps below.
    mainThread.Drain(time.realtimeSinceStartup);
    scene.TickBeforeDraw();
    if (onDraw) onDraw();
    scene.FlushDestroyed();
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    scene.BroadcastPause(paused);
}

void Engine::Quit() {
    if (quit_) return;
    // Set before the broadcast, so a callback that calls Quit again returns at once.
    quit_ = true;
    scene.BroadcastQuit();
}

}  // namespace engine
