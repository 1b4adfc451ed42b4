// The root of a service's own screen (an ad, a banner, a consent form): a canvas of its own drawn
// over the game's screens, in pixels of a 720 x 1280 reference, that takes touches.
#pragma once

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"

namespace sdk {

/// A new root object `name` on the UI layer with an overlay canvas at `sortingOrder`, a scaler
/// that expands a 720 x 1280 reference to the screen, and a raycaster.
inline engine::Object* OverlayRoot(const char* name, int sortingOrder) {
    engine::Object* root = engine::Engine::Current().scene.CreateObject(name);
    root->SetLayer(engine::kUILayer);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(sortingOrder);
    canvas->vertexColorAlwaysGammaSpace = true;
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {720, 1280};
    scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
    root->AddComponent<engine::GraphicRaycaster>();
    return root;
}

}  // namespace sdk
