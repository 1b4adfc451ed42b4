// Two small scene components that shape the board: the layer container marker and the camera
// fit to the screen width.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"

namespace fruitcup {

/// Marks a layer container of the board: the slots of that layer are the container's direct
/// children, in child order. `angle` and `offset` are the designer's layout notes; the game does
/// not read them while it runs.
class CircleLayout final : public engine::CloneableComponent<CircleLayout> {
    ENGINE_COMPONENT(CircleLayout)
  public:
    float angle = 0;
    float offset = 0;

    template <class V>
    void Fields(V& v) {
        v("angle", angle);
        v("offset", offset);
    }
};

/// Fits the main camera to the screen when created: it shows at least `fixedWidth` world units
/// on each side of its centre horizontally and at least MIN_HALF_HEIGHT above and below it.
class CameraStretch final : public engine::CloneableComponent<CameraStretch> {
    ENGINE_COMPONENT(CameraStretch)
  public:
    static constexpr float DEFAULT_FIXED_WIDTH = 3.43125f;
    static constexpr float MIN_HALF_HEIGHT = 6.1f;

    /// The camera fitted, found at creation.
    engine::Ref<engine::Camera> mainCamera;
    float fixedWidth = DEFAULT_FIXED_WIDTH;

    /// "fixedWidth" (above 0).
    template <class V>
    void Fields(V& v) {
        v("fixedWidth", fixedWidth);
        v.Check("fixedWidth", fixedWidth > 0, "should be above 0");
    }

    /// The orthographic size that fits `fixedWidth` on a screen of `aspect` (width over height).
    [[nodiscard]] static float FitSize(float fixedWidth, float aspect);

  protected:
    void Awake() override;
};

}  // namespace fruitcup
