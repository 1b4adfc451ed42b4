// The seam between the game and the UI event system: who, if anyone, answers UI ray casts.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Object;

/// An event system that can tell which UI elements lie under a screen point.
class UiRaycaster {
  public:
    virtual ~UiRaycaster() = default;
    /// Appends the UI objects under `screen` (pixels from the bottom-left), topmost first.
    virtual void RaycastAll(Vec2 screen, std::vector<Object*>& hits) = 0;

    /// The event system in charge, or none when there is no UI event system.
    [[nodiscard]] static UiRaycaster* Current();
    /// Puts `raycaster` in charge (none removes it); the UI toolkit calls this.
    static void SetCurrent(UiRaycaster* raycaster);
};

}  // namespace engine
