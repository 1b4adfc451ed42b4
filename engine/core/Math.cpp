/*
 * Builds a quaternion from Euler angles and reads back its turn about z.
 */
#include "engine/core/Math.h"

namespace engine {

Quat Quat::FromEulerDegrees(Vec3 e) {
    // Pi / 360 converts degrees to radians and halves them, as quaternion terms take half angles.
    const float k = 3.14159265358979f / 360.0f;
    float cx = std::cos(e.x * k), sx = std::sin(e.x * k);
    float cy = std::cos(e.y * k), sy = std::sin(e.y * k);
    float cz = std::cos(e.z * k), sz = std::sin(e.z * k);
    // Applied z, then x, then y, as most 2D-leaning editors expect.
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

float Quat::ZDegrees() const {
    float siny = 2.0f * (w * z + x * y);
    float cosy = 1.0f - 2.0f * (y * y + z * z);
    float d = std::atan2(siny, cosy) * 180.0f / 3.14159265358979f;
    // atan2 gives negative angles for turns past 180, so -90 becomes 270.
    return d < 0 ? d + 360.0f : d;
}

}  // namespace engine
