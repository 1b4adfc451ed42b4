/*
 * Fits a fixed logical screen into a window at one scale, centred with bars on the sides left
 * over, and maps window points back to logical ones. The mapping uses the rounded box size, not
 * scale, so the box edges land exactly on the logical edges.
 */
#include "engine/backends/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::Fit(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight) {
    Letterbox box;
    box.logicalWidth = logicalWidth;
    box.logicalHeight = logicalHeight;
    if (windowWidth <= 0 || windowHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0) {
        box.scale = 0;
        return box;
    }
    float sx = static_cast<float>(windowWidth) / static_cast<float>(logicalWidth);
    float sy = static_cast<float>(windowHeight) / static_cast<float>(logicalHeight);
    box.scale = std::min(sx, sy);
    // The side that limits the scale fills the window exactly, so rounding never opens a
    // one-pixel bar there.
    if (sx <= sy) {
        box.width = windowWidth;
        box.height = std::min(windowHeight, static_cast<int>(std::lround(logicalHeight * box.scale)));
    } else {
        // A 720 × 1280 screen in a 1000 × 1000 window has scale 0.78125: height is 1000, width
        // 562.5 rounded to 563, and x is 437 / 2 = 218, leaving the odd pixel on the right.
        box.height = windowHeight;
        box.width = std::min(windowWidth, static_cast<int>(std::lround(logicalWidth * box.scale)));
    }
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

Vec2 Letterbox::WindowToScreen(float wx, float wy) const {
    if (width <= 0 || height <= 0) return {};
    float lx = (wx - static_cast<float>(x)) * static_cast<float>(logicalWidth) / static_cast<float>(width);
    float ly = (wy - static_cast<float>(y)) * static_cast<float>(logicalHeight) / static_cast<float>(height);
    // Window y grows downwards and screen y upwards, so the top edge of the box maps to
    // logicalHeight.
    return {lx, static_cast<float>(logicalHeight) - ly};
}

bool Letterbox::Contains(float wx, float wy) const {
    return wx >= static_cast<float>(x) && wx < static_cast<float>(x + width) && wy >= static_cast<float>(y) &&
           wy < static_cast<float>(y + height);
}

Vec2 Letterbox::ClampToScreen(Vec2 screen) const {
    return {std::clamp(screen.x, 0.0f, static_cast<float>(logicalWidth)),
            std::clamp(screen.y, 0.0f, static_cast<float>(logicalHeight))};
}

}  // namespace engine
