// Draws the UI items of a frame's list (engine/render/FrameList.h, with their masks already
// resolved into a clip rectangle or a cut-out) with SDL's renderer: images (whole or filled as a
// fan of triangles), plain rectangles for images without a sprite, raw images with their UV
// rectangle (tiled where it repeats), texts from the TextCache (in their family and style, an
// outline first where they have one), each turned about its pivot and tinted by its final
// colour. A clipped item is drawn inside its clip rectangle only; a cut-out that is not turned
// is drawn as its rectangle minus the mask's, in up to four pieces.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/backends/sdl/DrawCommands.h"
#include "engine/backends/sdl/Letterbox.h"
#include "engine/backends/sdl/TextCache.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/render/FrameList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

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
    /// Starts a frame's drawing: the counts start again and unused texts may go.
    void NextFrame();
    /// Records into `out` the drawing of one UI item of a frame's list.
    void DrawItem(const FrameUi& ui, const Letterbox& box, DrawCommands& out);

    /// Items drawn since the last NextFrame.
    [[nodiscard]] std::size_t ItemsDrawn() const { return drawn_; }
    [[nodiscard]] TextCache* Texts() const { return texts_.get(); }

  private:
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
    SDL_Texture* white_ = nullptr;  // one white pixel: plain rectangles are it tinted
    DrawCommands* out_ = nullptr;   // where the current Draw records
    std::size_t drawn_ = 0;
};

}  // namespace engine
