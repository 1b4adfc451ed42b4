// Pointer and back-key input as the frame sees it. Screen pixels count from the bottom-left
// corner of the screen, x to the right and y up.
#pragma once

#include "engine/core/Current.h"
#include "engine/core/Math.h"

namespace engine {

class Input {
  public:
    /// The current engine's input (see engine/core/Current.h), or none.
    [[nodiscard]] static Input* TryCurrent() { return CurrentScope<Input>::Get(); }
    /// The current engine's input; there must be a current engine.
    [[nodiscard]] static Input& Current() { return *CurrentScope<Input>::Get(); }

    // ---- read by the game ----
    /// The primary pointer went down during this frame.
    [[nodiscard]] bool PointerDown() const { return down_; }
    /// The primary pointer went up during this frame.
    [[nodiscard]] bool PointerUp() const { return up_; }
    /// The primary pointer is held.
    [[nodiscard]] bool PointerHeld() const { return held_; }
    /// Where the pointer is (or was last), in screen pixels.
    [[nodiscard]] Vec2 PointerPosition() const { return position_; }
    /// The device's back key (Escape on desktops) went down during this frame.
    [[nodiscard]] bool BackKeyDown() const { return back_; }

    // ---- fed by the backend between frames ----
    void FeedPointerDown(Vec2 screen) {
        queuedDown_ = true;
        queuedHeld_ = true;
        position_ = screen;
    }
    void FeedPointerUp(Vec2 screen) {
        queuedUp_ = true;
        queuedHeld_ = false;
        position_ = screen;
    }
    void FeedPointerMove(Vec2 screen) { position_ = screen; }
    void FeedBackKey() { queuedBack_ = true; }
    /// Latches what was fed since the last frame; the engine calls it as the first step of a frame.
    void BeginFrame() {
        down_ = queuedDown_;
        up_ = queuedUp_;
        back_ = queuedBack_;
        held_ = queuedHeld_;
        queuedDown_ = queuedUp_ = queuedBack_ = false;
    }

  private:
    Vec2 position_{};
    bool down_ = false, up_ = false, back_ = false, held_ = false;
    bool queuedDown_ = false, queuedUp_ = false, queuedBack_ = false, queuedHeld_ = false;
};

}  // namespace engine
