// The marker on the UI root, and the builders of the root (canvas, scaler, camera, event system)
// for a scene that has none.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace fruitcup {

class UICanvas final : public engine::CloneableComponent<UICanvas> {
    ENGINE_COMPONENT(UICanvas)
  public:
    /// Makes "UICanvas" on the engine layer "UI": a canvas rendered through a new UI camera
    /// (InstantiateRenderCamera) at plane distance 10, sorting layer "UI"; a scaler to 720 × 1280
    /// with match mode Expand; a graphic ray-caster and this marker. Makes "EventSystem" with an
    /// event system when the scene has none. Returns the canvas.
    static engine::Canvas* InstantiateUIDocument();
    /// Makes "UICamera" at (0, 0, −10): orthographic, drawing only the layer "UI", one depth after
    /// the main camera and with its orthographic size (depth 1 and size 5 without a main camera).
    /// It clears nothing, so the game view below stays visible (engine/ui/UiDrawList.h).
    static engine::Camera* InstantiateRenderCamera();
};

}  // namespace fruitcup
