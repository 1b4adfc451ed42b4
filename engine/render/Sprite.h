// Sprites by name: the image file, its pixel size, pixels per world unit and pivot.
//
// The asset registry fills the library at start-up; sprite renderers look sprites up by name.
// A pointer returned by Find stays valid until Clear (Add over an existing name updates the same
// entry in place), and Generation() tells holders of a pointer when to look again.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/data/Record.h"

namespace engine {

/// One image by name; its size in world units is width / pixelsPerUnit by height / pixelsPerUnit.
struct Sprite {
    std::string name;
    std::string file;
    float width = 0, height = 0;  // pixels
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};  // 0..1 from the bottom-left of the image
    JSON_RECORD(Sprite, name, file, width, height, pixelsPerUnit, pivot)
};

/// The process-wide set of sprites by name (main thread only).
class SpriteLibrary {
  public:
    /// Adds `sprite`, or updates the entry of that name in place; false (nothing changed) for an
    /// empty name, a negative or non-finite size, or a pixelsPerUnit that is not above 0.
    static bool Add(Sprite sprite);
    /// The sprite named `name`, or none.
    [[nodiscard]] static const Sprite* Find(std::string_view name);
    /// Removes every sprite; pointers from Find are invalid afterwards.
    static void Clear();
    [[nodiscard]] static std::size_t size();
    /// Changes whenever a sprite pointer may have become invalid or been added, so that
    /// renderers that missed a sprite look again.
    [[nodiscard]] static std::uint64_t Generation();

  private:
    static std::map<std::string, Sprite, std::less<>>& Sprites();
};

}  // namespace engine
