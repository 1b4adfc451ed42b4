// Checks shared by the drawing tests: colours read from the window's picture, compared with a
// tolerance for filtering and blending, and whether a change to the scene draws the picture once
// and the frame after it leaves the picture as it is.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>

#include "engine/backends/sdl/SdlBackend.h"

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Colours a little off because of filtering and blending still count.
inline ::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance = 12) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not near " << expected;
}

inline constexpr Rgb kBackground{51, 102, 153};  // the test cameras' colour
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kWhite{255, 255, 255};

// The colour at window pixel (x, y) of what the renderer holds now.
inline Rgb PixelAt(SDL_Renderer* renderer, int x, int y) {
    Uint8 px[4] = {};
    SDL_Rect one{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, px, 4), 0) << SDL_GetError();
    return {px[0], px[1], px[2]};
}

inline ::testing::AssertionResult DrawnOnceThenLeft(engine::SdlBackend& backend,
                                                    const std::function<void()>& change) {
    std::uint64_t before = backend.FramesDrawn();
    change();
    if (!backend.Step()) return ::testing::AssertionFailure() << "the backend stopped";
    if (backend.FramesDrawn() != before + 1)
        return ::testing::AssertionFailure() << "the frame after the change drew "
                                             << backend.FramesDrawn() - before << " pictures, not one";
    if (!backend.Step()) return ::testing::AssertionFailure() << "the backend stopped";
    if (backend.FramesDrawn() != before + 1)
        return ::testing::AssertionFailure() << "the steady frame after it drew the picture again";
    return ::testing::AssertionSuccess();
}
