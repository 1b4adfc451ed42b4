// Replays a frame's list (engine/render/FrameList.h: what the cameras and the UI show, in order,
// already placed in output pixels) as SDL renderer calls into the letterboxed picture: the
// background colour, the sprites and particles, and the UI items (UiDrawer.h).
//
// Sprites are drawn from textures rasterised at a step of their size (RasterScale), tinted
// (colour and alpha modulation), rotated about their pivot and mirrored by their flips; an
// upright one is copied only where it lands in the picture. A sprite cut to a mask
// (SpriteMask.h) is drawn as the part of its rectangle inside the mask's outline, a fan of
// triangles. Every list is kept between frames, so a steady scene draws without allocating.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/backends/sdl/DrawCommands.h"
#include "engine/backends/sdl/Letterbox.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/backends/sdl/UiDrawer.h"
#include "engine/render/FrameList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_FPoint;
struct SDL_Color;

namespace engine {

struct Sprite;

/// How much larger than its file an SVG is rasterised to be drawn `scale` times its file size:
/// scales are rounded up to steps of √2 (so a texture is never shrunk by more than √2 when
/// drawn, and a growing sprite needs only a few textures), from 1/8 up to 8.
[[nodiscard]] float RasterScale(float scale);

class SceneDrawer {
  public:
    SceneDrawer(SDL_Renderer* renderer, TextureCache& textures)
        : renderer_(renderer), textures_(textures), ui_(renderer, textures) {}

    /// The size of the list to build for the picture `box`.
    [[nodiscard]] static FrameSize SizeOf(const Letterbox& box) {
        return {box.width, box.height, box.logicalWidth, box.logicalHeight};
    }
    /// Draws `frame` (built for SizeOf(box)) into the renderer's viewport, which shows the
    /// picture `box` (output pixels).
    void Draw(const FrameList& frame, const Letterbox& box);
    /// Records into `out` (after what it holds) the calls that Draw would make.
    void Record(const FrameList& frame, const Letterbox& box, DrawCommands& out);

    /// Sprites, particles and UI items drawn by the last Draw.
    [[nodiscard]] std::size_t SpritesDrawn() const { return sprites_; }
    [[nodiscard]] std::size_t ParticlesDrawn() const { return particles_; }
    [[nodiscard]] std::size_t UiItemsDrawn() const { return ui_.ItemsDrawn(); }
    [[nodiscard]] UiDrawer& Ui() { return ui_; }

  private:
    /// Draws a sprite or particle of `frame`, only inside its mask when it has one; false when
    /// nothing was drawn (no texture, or wholly outside the mask).
    bool DrawSprite(const FrameList& frame, const FrameItem& item, const Letterbox& box);

    /// Copies an unturned, unmirrored sprite's texture to `dst` (output pixels), only the part
    /// inside the picture, tinted by `tint`; false when the texture's size cannot be had (the
    /// caller then draws it the general way).
    bool DrawUpright(SDL_Texture* texture, bool opaque, const SDL_FRect& dst, const Letterbox& box,
                     const SDL_Color& tint);

    /// Draws the part of the rectangle `dst` (turned and mirrored as DrawSprite's) inside `mask`
    /// as a fan of triangles; false when none of it is inside.
    bool DrawMasked(SDL_Texture* texture, const SDL_FRect& dst, const SDL_FPoint& centre, float rotation,
                    bool flipX, bool flipY, const SDL_Color& tint, const Vec2* mask, std::size_t maskCount);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    UiDrawer ui_;
    DrawCommands own_;             // what Draw records and replays
    DrawCommands* out_ = nullptr;  // where the current recording goes
    std::size_t sprites_ = 0;
    std::size_t particles_ = 0;
};

}  // namespace engine
