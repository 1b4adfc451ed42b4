// The letterbox: where the fixed-aspect logical screen sits inside a window of any size, and
// how window pixels (from the top-left, y down) map to logical screen pixels (from the
// bottom-left, y up, as Input wants them).
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Letterbox {
    int x = 0, y = 0;           ///< top-left of the picture inside the window, window pixels
    int width = 0, height = 0;  ///< size of the picture, window pixels
    float scale = 1;            ///< window pixels per logical pixel
    int logicalWidth = 0, logicalHeight = 0;

    /// The largest picture of the logical aspect that fits a `windowWidth` × `windowHeight`
    /// window, centred, with bars on two sides; an empty window gives an empty picture.
    [[nodiscard]] static Letterbox Fit(int windowWidth, int windowHeight, int logicalWidth,
                                       int logicalHeight);

    /// The logical screen pixel under window pixel (`wx`, `wy`); may lie off the screen for
    /// points on the bars.
    [[nodiscard]] Vec2 WindowToScreen(float wx, float wy) const;
    /// True when window pixel (`wx`, `wy`) lies on the picture, not on a bar.
    [[nodiscard]] bool Contains(float wx, float wy) const;
    /// The point moved onto the logical screen's edges when it lies off it.
    [[nodiscard]] Vec2 ClampToScreen(Vec2 screen) const;
};

}  // namespace engine
