// The full-screen cover that every change of scene goes through.
//
// Run(callback, end) shows the cover with `end` as its on-hide action; 2 s later (scaled time),
// while everything is covered, `callback` runs (the caller swaps screens); the animator plays
// "FadeOut"; 2 s after that the cover hides, which runs `end`. The template (data/UI/UITransition)
// covers the whole screen and takes every touch while it is up, so nothing below can be pressed
// during a change. One transition runs at a time.
#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/render/Animator.h"
#include "engine/routine/Routine.h"
#include "game/ui/Screen.h"

namespace fruitcup {

class UITransition final : public Screen<UITransition> {
    ENGINE_COMPONENT(UITransition)
  public:
    static constexpr ScreenTraits kTraits{.layer = 2, .manualHide = true};

    /// Seconds from Run to the callback, and from the callback to the end.
    static constexpr float COVER_SECONDS = 2.0f;

    /// The designer's animation controller: plays the cover-in when the cover shows, and "FadeOut".
    engine::Ref<engine::Animator> animator;

    SCREEN_FIELDS(animator)

    void Run(std::function<void()> callback, std::function<void()> end);
    void Run(std::function<void()> callback) { Run(std::move(callback), nullptr); }
    /// True from Run until the cover hides.
    [[nodiscard]] bool Running() const { return routine_.Running(); }

  private:
    engine::Routine Cover(std::function<void()> callback);
    engine::RoutineHandle routine_;
};

}  // namespace fruitcup
