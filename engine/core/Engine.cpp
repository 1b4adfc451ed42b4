/*
 * Runs the frame and keeps a chain of current engines: each new engine remembers the one before
 * it, and destroying the current one hands the place back.
 */
#include "engine/core/Engine.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine() : previous_(g_current) {
    g_current = this;
}

Engine::~Engine() {
    // The scene goes first, so tasks posted during its teardown are dropped by the clear that
    // follows.
    scene.Clear();
    mainThread.Clear();  // tasks for a scene that is gone never run
    if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
    return *g_current;
}
Engine* Engine::TryCurrent() {
    return g_current;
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
    mainThread.Drain(time.realtimeSinceStartup);
    scene.TickBeforeDraw();
    if (onDraw) onDraw();
    scene.FlushDestroyed();
}

void Engine::SetPaused(bool paused) {
    // Setting the same state again broadcasts nothing.
    if (paused_ == paused) return;
    paused_ = paused;
    scene.BroadcastPause(paused);
}

void Engine::Quit() {
    if (quit_) return;
    quit_ = true;
    scene.BroadcastQuit();
}

}  // namespace engine
