// Draws what the scene's cameras see into the letterboxed picture: the main camera's background
// colour, then for each camera (by depth) its sprites from the RenderQueue with the particle
// effects it sees woven in by sorting order (an effect is drawn after the sprites of its own
// order and before those of higher orders), then the UI canvases that render through that
// camera (UiDrawer.h); last the overlay canvases.
//
// World units become pixels through each camera's view: its orthographic size spans the
// picture's height. Sprites are tinted (colour and alpha modulation), rotated about their pivot
// and mirrored by their flips. A sprite cut to a mask (SpriteMask.h) is drawn as the part of its
// rectangle inside the mask's shape, a fan of triangles. Every list is kept between frames, so a
// steady scene draws without allocating.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/backends/sdl/DrawCommands.h"
#include "engine/backends/sdl/Letterbox.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/backends/sdl/UiDrawer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SpriteMask.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_FPoint;
struct SDL_Color;

namespace engine {

class ParticleEffect;
struct Sprite;

/// How much larger than its file an SVG is rasterised to be drawn `scale` times its file size:
/// scales are rounded up to steps of √2 (so a texture is never shrunk by more than √2 when
/// drawn, and a growing sprite needs only a few textures), from 1/8 up to 8.
[[nodiscard]] float RasterScale(float scale);

class SceneDrawer {
  public:
    SceneDrawer(SDL_Renderer* renderer, TextureCache& textures)
        : renderer_(renderer), textures_(textures), ui_(renderer, textures) {}

    /// Draws the current engine's scene into the renderer's viewport, which shows the picture
    /// `box` (output pixels).
    void Draw(const Letterbox& box);
    /// Records into `out` (after what it holds) the calls that Draw would make.
    void Record(const Letterbox& box, DrawCommands& out);

    /// Sprites, particles and UI items drawn by the last Draw.
    [[nodiscard]] std::size_t SpritesDrawn() const { return sprites_; }
    [[nodiscard]] std::size_t ParticlesDrawn() const { return particles_; }
    [[nodiscard]] std::size_t UiItemsDrawn() const { return ui_.ItemsDrawn(); }
    [[nodiscard]] UiDrawer& Ui() { return ui_; }

  private:
    /// A mask's shape in output pixels.
    struct MaskOutline {
        std::array<Vec2, SpriteMask::kMaxPoints> points{};
        std::size_t count = 0;
    };
    void DrawCamera(const Camera& camera, const Letterbox& box);
    /// The shape of `item`'s mask as the camera being drawn sees it.
    [[nodiscard]] MaskOutline OutlineOf(const RenderItem& item, const Letterbox& box) const;
    void DrawEffect(const ParticleEffect& effect, const Letterbox& box);
    /// Draws `sprite` with its pivot at world `position`, `size` world units large, as the camera
    /// being drawn sees it, only inside `mask` when one is given; false when nothing was drawn
    /// (invisible, too small, no texture, or wholly outside the mask).
    bool DrawSprite(const Sprite& sprite, const Letterbox& box, Vec3 position, Vec2 size, Vec2 pivot,
                    float rotation, Color color, bool flipX, bool flipY, const MaskOutline* mask = nullptr);

    /// Copies an unturned, unmirrored sprite's texture to `dst` (output pixels), only the part
    /// inside the picture, tinted by `tint`; false when the texture's size cannot be had (the
    /// caller then draws it the general way).
    bool DrawUpright(SDL_Texture* texture, bool opaque, const SDL_FRect& dst, const Letterbox& box,
                     const SDL_Color& tint);

    /// Draws the part of the rectangle `dst` (turned and mirrored as DrawSprite's) inside `mask`
    /// as a fan of triangles; false when none of it is inside.
    bool DrawMasked(SDL_Texture* texture, const SDL_FRect& dst, const SDL_FPoint& centre, float rotation,
                    bool flipX, bool flipY, const SDL_Color& tint, const MaskOutline& mask);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    UiDrawer ui_;
    RenderQueue queue_;
    Camera::ScreenMap view_;       // the camera being drawn
    DrawCommands own_;             // what Draw records and replays
    DrawCommands* out_ = nullptr;  // where the current recording goes
    std::vector<Camera*> cameras_;
    std::vector<const ParticleEffect*> effects_;
    std::size_t sprites_ = 0;
    std::size_t particles_ = 0;
};

}  // namespace engine
