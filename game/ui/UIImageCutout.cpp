/*
 * Draws the image where the stencil test finds a value unequal to the reference, leaving the base
 * material's other settings alone.
 */
#include "game/ui/UIImageCutout.h"

namespace fruitcup {

engine::Material UIImageCutout::GetMaterialForRendering() const {
    engine::Material material = Image::GetMaterialForRendering();
    material.SetInt(engine::Material::kStencilComp, static_cast<int>(engine::StencilCompare::NotEqual));
    return material;
}

}  // namespace fruitcup
