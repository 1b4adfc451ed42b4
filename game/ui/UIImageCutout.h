// An image drawn only outside the mask it sits under: a hole in, say, a dimming layer.
#pragma once

#include "engine/ui/Graphic.h"

namespace fruitcup {

class UIImageCutout final : public engine::CloneableComponent<UIImageCutout, engine::Image> {
    ENGINE_COMPONENT(UIImageCutout)
  public:
    /// A copy of the image's normal material with "_StencilComp" 6 (not equal).
    [[nodiscard]] engine::Material GetMaterialForRendering() const override;
};

}  // namespace fruitcup
