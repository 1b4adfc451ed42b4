/*
 * Keeps sprites in one map, created on first use, and raises a generation number at each
 * successful Add and each Clear, so that renderers know when to look again.
 */
#include "engine/render/Sprite.h"

#include <cmath>

namespace engine {
namespace {
// Starts at 1, so the 0 a renderer holds before its first lookup never matches.
std::uint64_t g_generation = 1;
}

std::map<std::string, Sprite, std::less<>>& SpriteLibrary::Sprites() {
    static std::map<std::string, Sprite, std::less<>> sprites;
    return sprites;
}

bool SpriteLibrary::Add(Sprite sprite) {
    auto size = [](float v) { return std::isfinite(v) && v >= 0; };
    // A width or height of 0 passes, but not a pixelsPerUnit of 0, since sizes are divided by it.
    if (sprite.name.empty() || !size(sprite.width) || !size(sprite.height) || !size(sprite.pixelsPerUnit) ||
        sprite.pixelsPerUnit == 0)
        return false;
    auto& sprites = Sprites();
    auto it = sprites.find(sprite.name);
    if (it != sprites.end()) {
        it->second = std::move(sprite);
    } else {
        // Copied first, because the sprite that holds the name is moved from in the same call.
        std::string key = sprite.name;
        sprites.emplace(std::move(key), std::move(sprite));
    }
    ++g_generation;
    return true;
}

const Sprite* SpriteLibrary::Find(std::string_view name) {
    auto& sprites = Sprites();
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
}

void SpriteLibrary::Clear() {
    Sprites().clear();
    ++g_generation;
}

std::size_t SpriteLibrary::size() {
    return Sprites().size();
}

std::uint64_t SpriteLibrary::Generation() {
    return g_generation;
}

}  // namespace engine
