// How much two PNG pictures differ: the golden-picture tests compare a fresh screenshot with the
// committed one through this.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

namespace fruitcup::test {

/// Pixels of `a` and `b` (same size) where some channel differs by more than `tolerance`, as a
/// share of all pixels; 1 when the sizes differ or a file cannot be read.
inline double DifferentShare(const std::filesystem::path& a, const std::filesystem::path& b, int tolerance) {
    SDL_Surface* loadedA = IMG_Load(a.c_str());
    SDL_Surface* loadedB = IMG_Load(b.c_str());
    SDL_Surface* pa = loadedA ? SDL_ConvertSurfaceFormat(loadedA, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_Surface* pb = loadedB ? SDL_ConvertSurfaceFormat(loadedB, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    double share = 1;
    if (pa && pb && pa->w == pb->w && pa->h == pb->h) {
        long differing = 0;
        for (int y = 0; y < pa->h; ++y) {
            const auto* ra = static_cast<const Uint8*>(pa->pixels) + y * pa->pitch;
            const auto* rb = static_cast<const Uint8*>(pb->pixels) + y * pb->pitch;
            for (int x = 0; x < pa->w * 4; x += 4) {
                bool differs = false;
                for (int c = 0; c < 4; ++c) differs |= std::abs(ra[x + c] - rb[x + c]) > tolerance;
                differing += differs;
            }
        }
        share = static_cast<double>(differing) / (static_cast<double>(pa->w) * pa->h);
    }
    for (SDL_Surface* s : {loadedA, loadedB, pa, pb})
        if (s) SDL_FreeSurface(s);
    return share;
}

}  // namespace fruitcup::test
