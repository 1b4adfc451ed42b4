/*
 * Builds a working UI root in the current engine's scene. InstantiateUIDocument makes the root
 * object, has InstantiateRenderCamera make the camera, and hands that camera to the canvas before
 * adding the scaler, ray-caster and marker. The camera and the event system get objects of their
 * own instead of sitting on the root.
 */
#include "game/ui/UICanvas.h"

#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/GameExtensions.h"

namespace fruitcup {

engine::Canvas* UICanvas::InstantiateUIDocument() {
    engine::Scene& scene = engine::Engine::Current().scene;
    engine::Object* root = scene.CreateObject("UICanvas");
    root->SetLayer(engine::kUILayer);
    engine::Camera* camera = InstantiateRenderCamera();
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(10);
    canvas->sortingLayerName = "UI";
    canvas->vertexColorAlwaysGammaSpace = true;
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {720, 1280};
    scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
    // An event system already in the scene is kept, so building the root does not add a second
    // one.
    if (!scene.FindComponent<engine::EventSystem>(true)) {
        // The event system reads the pointer itself; it is its own input module.
        scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    }
    root->AddComponent<engine::GraphicRaycaster>();
    root->AddComponent<UICanvas>();
    return canvas;
}

engine::Camera* UICanvas::InstantiateRenderCamera() {
    engine::Scene& scene = engine::Engine::Current().scene;
    const engine::Camera* main = engine::Camera::Main();  // before the UI camera exists
    // A main camera at depth 0 puts the UI camera at 1, so the UI is drawn after the game view.
    // Depth and size are read here because the camera made below could otherwise be taken for the
    // main one.
    float depth = main ? main->Depth() + 1 : 1;
    float size = main ? main->OrthographicSize() : 5;
    engine::Object* object = scene.CreateObject("UICamera");
    auto* camera = object->AddComponent<engine::Camera>();
    // Emptied first, so that enabling "UI" next leaves it as the sole layer drawn.
    camera->SetCullingMask(0);
    GameExtensions::CullingMaskEnable(*camera, "UI");
    camera->SetDepth(depth);
    camera->SetOrthographicSize(size);
    object->GetTransform().SetLocalPosition({0, 0, -10});
    return camera;
}

}  // namespace fruitcup
