// Replays a frame's list (engine/render/FrameList.h: the background, the sprites and particles
// and the UI items, in order, placed in output pixels, masks resolved) as one flat list of
// drawing calls for the page's Canvas 2D context (web_canvas.js draws it), as the desktop's
// drawers replay the same list into SDL calls (backends/sdl/SceneDrawer.h, UiDrawer.h).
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
// Whether a frame needs drawing at all is the frame list's to say.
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

#include "engine/render/FrameList.h"

namespace engine {

enum class WebOp : std::uint8_t { Fill = 1, Image = 2, Clip = 3, Unclip = 4, Shape = 5, Text = 6 };

class WebDrawer {
  public:
    /// Records the calls that draw `frame` (built for its picture's canvas pixels).
    void Record(const FrameList& frame);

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
    bool DrawSprite(const FrameList& frame, const FrameItem& item);
    void DrawUiItem(const FrameUi& ui);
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
    std::vector<float> calls_;
    std::string text_;
    std::map<std::string, int, std::less<>> ids_;
    std::vector<std::string> files_;
    std::size_t announced_ = 0;
    std::size_t sprites_ = 0, particles_ = 0, uiItems_ = 0;
};

}  // namespace engine
