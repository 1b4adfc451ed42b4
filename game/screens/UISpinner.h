// Turns its object steadily about z on unscaled time, so a waiting mark keeps turning while the
// game's time scale is 0.
#pragma once

#include "game/ui/Screen.h"

#include "engine/core/Component.h"

namespace fruitcup {

class UISpinner final : public Widget<UISpinner> {
    ENGINE_COMPONENT(UISpinner)
  public:
    /// Degrees per second, counter-clockwise; negative turns clockwise.
    float degreesPerSecond = -270;
    /// How many steps a turn is made of (0: a smooth turn). A ring of n marks looks right with
    /// n steps: each step moves one mark into the next one's place.
    int steps = 0;

    SCREEN_FIELDS(degreesPerSecond, steps)

  protected:
    void Update() override;

  private:
    float angle_ = 0;
};

}  // namespace fruitcup
