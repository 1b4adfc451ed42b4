/*
 * Advances one stored angle each frame and writes it, whole or snapped down to a step, as the
 * object's z rotation.
 */
#include "game/screens/UISpinner.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/runtime/Engine.h"

namespace fruitcup {

void UISpinner::Update() {
    // Per frame: one angle, no allocation.
    angle_ = std::fmod(angle_ + degreesPerSecond * engine::Engine::Current().time.unscaledDeltaTime, 360.0f);
    float shown = angle_;
    if (steps > 0) {
        const float step = 360.0f / static_cast<float>(steps);
        // floor also steps downward for negative angles: with 8 steps, -50 shows as -90.
        shown = std::floor(angle_ / step) * step;
    }
    GetTransform().SetLocalRotation(engine::Quat::FromZDegrees(shown));
}

}  // namespace fruitcup
