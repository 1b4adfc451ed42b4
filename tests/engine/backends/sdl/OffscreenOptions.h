// The desktop backend as its tests open it: a window drawn off the screen, of `width` x `height`
// pixels (the backend's own 450 x 800 unless given), stepped at a fixed 1/60 s.
#pragma once

#include "engine/backends/sdl/SdlBackend.h"

namespace engine::test {

inline SdlOptions OffscreenOptions(int width = SdlOptions{}.windowWidth,
                                   int height = SdlOptions{}.windowHeight) {
    SdlOptions options;
    options.windowWidth = width;
    options.windowHeight = height;
    options.offscreen = true;
    options.fixedStep = 1.0f / 60.0f;
    return options;
}

}  // namespace engine::test
