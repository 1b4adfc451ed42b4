// Draws the UI toolkit's draw list (engine/ui/UiDrawList.h) with SDL's renderer: images (whole
// or filled as a fan of triangles), plain rectangles for images without a sprite, raw images
// with their UV rectangle (tiled where it repeats), texts from the TextCache (in their family
// and style, an outline first where they have one), each turned about its pivot and tinted by
// its final colour.
//
// Clipping: a clipped item is drawn inside its clip rectangle only. Masks are taken as their
// shape's rectangle: an item drawn inside its masks (Equal) is clipped to the masks' rectangles;
// a cut-out (NotEqual) that is not turned is drawn as its rectangle minus the mask's, in up to
// four pieces. A mask's shape shows only when its mask says so.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/backends/sdl/DrawCommands.h"
#include "engine/backends/sdl/Letterbox.h"
#include "engine/backends/sdl/TextCache.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/ui/UiDrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Camera;
struct Sprite;
struct UiFrame;

/// The pixel size a text of `pixels` is rendered at: small sizes exactly (rounded up), larger
/// ones rounded up to steps of an eighth of an octave (about 9 %), at most 512; 0 for nothing.
[[nodiscard]] int TextRasterSize(float pixels);

class UiDrawer {
  public:
    UiDrawer(SDL_Renderer* renderer, TextureCache& textures) : renderer_(renderer), textures_(textures) {}
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    /// Gives texts their fonts (not owned); without fonts, texts are not drawn.
    void SetFonts(Fonts* fonts);
    /// Lays the UI out for this frame; call once before the Draw calls of a frame.
    void Collect();
    /// Records into `out` the drawing of the items whose canvas renders through `camera`; with
    /// none, the overlay items and those whose camera is not among `liveCameras`.
    void Draw(const Camera* camera, const std::vector<Camera*>& liveCameras, const Letterbox& box,
              DrawCommands& out);

    /// Items drawn since the last Collect.
    [[nodiscard]] std::size_t ItemsDrawn() const { return drawn_; }
    [[nodiscard]] const UiDrawList& List() const { return list_; }
    [[nodiscard]] TextCache* Texts() const { return texts_.get(); }

  private:
    void DrawItem(std::size_t index, const Letterbox& box);
    bool DrawImage(const UiDrawItem& item, const Letterbox& box, const UiRect* cutOut);
    bool DrawRawImage(const UiDrawItem& item, const Letterbox& box);
    bool DrawText(const UiDrawItem& item, const Letterbox& box);
    SDL_Texture* SpriteTexture(const Sprite& sprite, float width, float height);
    /// Draws the logical rectangle (x0, y0)-(x1, y1), turned as the item `f` describes, with the
    /// part (s0, t0)-(s1, t1) of `texture` (from its bottom-left; reversed ranges mirror); none
    /// fills it with the item's colour.
    void Quad(SDL_Texture* texture, const UiFrame& f, float x0, float y0, float x1, float y1, float s0,
              float t0, float s1, float t1);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    std::unique_ptr<TextCache> texts_;
    UiDrawList list_;
    SDL_Texture* white_ = nullptr;  // one white pixel: plain rectangles are it tinted
    DrawCommands* out_ = nullptr;   // where the current Draw records
    std::size_t drawn_ = 0;
};

}  // namespace engine
