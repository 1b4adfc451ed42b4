// Turns what the scene's cameras and the UI draw this frame into one flat list of drawing calls
// for the page's Canvas 2D context (web_canvas.js replays it), in the same order and with the same
// placement rules as the desktop's drawers (backends/sdl/SceneDrawer.h, UiDrawer.h): the main
// camera's background colour, each camera's sprites with its particle effects woven in by sorting
// order and then the UI canvases that render through it, then the overlay UI.
//
// Everything is in canvas pixels of the picture (y down). A call is a run of floats starting
// with its op and its length:
//   Fill      r g b a  x y w h                               (colour 0..1)
//   Image     id  r g b a  x y w h  degrees cx cy flip  s0 t0 s1 t1
//             the image `id` (a file, Images()) tinted, in the rectangle (x, y, w, h), turned
//             `degrees` clockwise about (x + cx, y + cy), mirrored by flip (1 across, 2 down),
//             showing the part (s0, t0)-(s1, t1) of the image (0..1 from its top-left);
//             id -1 fills the rectangle with the colour instead
//   Clip      x y w h                                         (until Unclip)
//   Unclip
//   Shape     n  x0 y0 … : the next Image is drawn only inside this convex shape
//   Text      byteOffset byteLength  r g b a  x y w h  pixels lineSpacing alignment wrap family
//             bold  outline or og ob oa  degrees px py
//             UTF-8 text in Text() laid out in the rectangle by alignment (TextAnchor order)
//   Colour components are 0..1 (straight alpha).
// A frame whose list (and texts) equal the last frame's draws the same picture.
//
// The lists keep their storage between frames: a frame no larger than an earlier one allocates
// nothing (image names are stored once, on first use).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SpriteMask.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class ParticleEffect;
struct Sprite;

enum class WebOp : std::uint8_t { Fill = 1, Image = 2, Clip = 3, Unclip = 4, Shape = 5, Text = 6 };

class WebDrawer {
  public:
    /// Records the frame for a picture of `width` × `height` canvas pixels showing the logical
    /// screen `logicalWidth` × `logicalHeight`.
    void Record(int width, int height, int logicalWidth, int logicalHeight);

    [[nodiscard]] const std::vector<float>& Calls() const { return calls_; }
    [[nodiscard]] const std::string& Texts() const { return text_; }
    /// Image files by id, in the order they were first drawn.
    [[nodiscard]] const std::vector<std::string>& Images() const { return files_; }
    /// Images named since the last call (the page starts loading them).
    [[nodiscard]] std::size_t TakeNewImages(std::size_t& first);

    /// Sprites, particles and UI items in the last recording.
    [[nodiscard]] std::size_t SpritesDrawn() const { return sprites_; }
    [[nodiscard]] std::size_t ParticlesDrawn() const { return particles_; }
    [[nodiscard]] std::size_t UiItemsDrawn() const { return uiItems_; }

  private:
    struct Box {
        float width = 0, height = 0, sx = 1, sy = 1, logicalHeight = 0;
    };
    void DrawCamera(const Camera& camera);
    bool DrawSprite(const Sprite& sprite, Vec3 position, Vec2 size, Vec2 pivot, float rotation, Color color,
                    bool flipX, bool flipY, const RenderItem* masked);
    void DrawUi(const Camera* camera);
    void DrawUiItem(std::size_t index);
    bool DrawUiImage(const UiDrawItem& item, const UiRect* cutOut);
    bool DrawUiRaw(const UiDrawItem& item);
    bool DrawUiText(const UiDrawItem& item);
    /// The logical rectangle (x0, y0)-(x1, y1) (y up) of the item, with the image part
    /// (s0, t0)-(s1, t1) (t from the bottom; reversed ranges mirror).
    void UiQuad(int image, const UiDrawItem& item, float x0, float y0, float x1, float y1, float s0, float t0,
                float s1, float t1);
    int ImageId(std::string_view file);
    void Put(WebOp op, std::initializer_list<float> values);

    Box box_;
    RenderQueue queue_;
    UiDrawList list_;
    Camera::ScreenMap view_;
    std::vector<Camera*> cameras_;
    std::vector<const ParticleEffect*> effects_;
    std::vector<float> calls_;
    std::string text_;
    std::map<std::string, int, std::less<>> ids_;
    std::vector<std::string> files_;
    std::size_t announced_ = 0;
    std::size_t sprites_ = 0, particles_ = 0, uiItems_ = 0;
};

}  // namespace engine
