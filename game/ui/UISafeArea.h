// Keeps a panel inside the device's safe area: its top and right edges are pulled in to the
// safe area's (the bottom and left stay as designed).
#pragma once

#include "engine/core/Component.h"

namespace fruitcup {

class UISafeArea final : public engine::CloneableComponent<UISafeArea> {
    ENGINE_COMPONENT(UISafeArea)
  public:
    /// Lays the canvases out, then sets the rectangle's anchor maximum to the safe area's top-right
    /// corner over the screen size; nothing without a rectangle or with an empty screen.
    void Adjust();

  protected:
    void Awake() override;
};

}  // namespace fruitcup
