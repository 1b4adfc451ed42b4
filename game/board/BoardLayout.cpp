#include "game/board/BoardLayout.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace fruitcup {

float CameraStretch::FitSize(float fixedWidth, float aspect) {
    if (!(aspect > 0)) return MIN_HALF_HEIGHT;
    return std::max(fixedWidth / aspect, MIN_HALF_HEIGHT);
}

void CameraStretch::Awake() {
    // The camera on this object when there is one, else the scene's main camera.
    engine::Camera* camera = Owner().GetComponent<engine::Camera>();
    if (!camera) camera = engine::Camera::Main();
    mainCamera = camera;
    if (!camera) {
        engine::LogWarning("CameraStretch on " + Owner().Name() + " found no camera to fit");
        return;
    }
    camera->SetOrthographicSize(FitSize(fixedWidth, camera->Aspect()));
}

}  // namespace fruitcup
