// What the UI draws this frame: every visible graphic, in drawing order, in screen pixels.
//
// Collect lays the canvases out and walks the drawing canvases in drawing order (Canvas.h), and
// inside each its graphics in hierarchy order. Each item is one graphic. How a backend draws it:
//
//   Order. Items are in drawing order: later items cover earlier ones. Item.camera is the camera
//   its canvas renders through (none for overlay canvases); items come grouped by camera in the
//   cameras' drawing order, overlay items last. Draw a camera's world sprites (RenderQueue) and
//   then its UI items before going on to the next camera; then the items with no camera. A camera
//   that a canvas renders through (IsUiCamera) clears nothing: what was drawn before stays.
//
//   Placement. `rect` is the graphic's rectangle in screen pixels from the bottom-left, as it
//   would be before turning; turn it by `rotation` degrees counter-clockwise about `pivot`
//   (screen pixels). flipX / flipY mirror the picture inside the rectangle. For a backend with y
//   pointing down (SDL): top = screenHeight − (rect.y + rect.height), the turn centre's y likewise,
//   and the angle is −rotation.
//
//   Colour. `color` is final (designer colour × canvas colour × canvas groups); multiply the
//   texture by it, alpha included (straight alpha, blended over what is there).
//
//   Images (kind Image). `sprite` names the sprite in the SpriteLibrary (spriteInfo is its entry,
//   none when unknown or empty: then fill the rectangle with `color`). With imageType Filled only
//   the fill's share is drawn: FillPolygon gives it as a fan of points in 0..1 of the rectangle,
//   the same numbers being the texture coordinates (v counted from the bottom); draw triangles
//   (p0, pi, pi+1). Simple images use the whole rectangle.
//
//   Raw images (kind RawImage). `sprite` names the texture; `uvRect` says which part of it
//   covers the rectangle, in texture units from the bottom-left; values outside 0..1 repeat the
//   texture (tile it when the renderer cannot wrap).
//
//   Texts (kind Text). Draw `text` with font `font` ("" = the default) at `fontSize` pixels,
//   lines `lineSpacing` apart (× the font's line height), placed by `alignment` in the rectangle;
//   with `wrap`, break lines at the rectangle's width. Texts are not clipped to their rectangle.
//   `fontFamily` and `fontStyle` pick the face (Display falls back to Sans for glyphs it lacks);
//   with `outlineWidth` above 0, first draw every glyph widened by that many pixels in
//   `outlineColor` (final, as `color` is), then the text over it.
//
//   Clipping. With `clipped`, draw only inside `clipRect` (screen pixels, axis-aligned).
//
//   Masks. An item with maskShape is the shape of a mask: it is drawn in colour only when
//   showMaskShape. Items below a mask have maskIndex = the index of the innermost mask's shape
//   item (−1 under none), stencilRef = the number of masks they are under, and stencilCompare:
//   Always (no mask), Equal (draw only inside the mask shape) or NotEqual (draw only outside it,
//   as a cut-out). With a stencil buffer: a mask shape increments the buffer where it is drawn
//   (it passes where the buffer equals its own stencilRef), items pass where the comparison of
//   their stencilRef with the buffer holds, and the buffer is cleared with each new canvas. With
//   SDL_Renderer and no stencil: draw the masked item into a target texture the size of its
//   bounds, then draw the mask shape's sprite over it with a blend that keeps (Equal) or removes
//   (NotEqual) what lies under the shape's opaque pixels; or, more simply, use the shape's
//   rectangle: clip to it for Equal, and for NotEqual draw the item's rectangle minus the
//   shape's rectangle as up to four pieces.
//
// Per frame: Collect allocates nothing once the list has held its largest frame. The item's
// texts point into the components; they are valid until the next frame's scripts run.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Camera;
class Canvas;

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Image;
    const Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;  ///< the drawing canvas it belongs to
    const Camera* camera = nullptr;  ///< the camera its canvas renders through; none for overlay
    int sortingOrder = 0;            ///< its drawing canvas's sorting order

    UiRect rect{};       ///< screen pixels, before turning
    Vec2 pivot{};        ///< turning centre, screen pixels
    float rotation = 0;  ///< degrees counter-clockwise
    bool flipX = false, flipY = false;
    Color color{};

    std::string_view sprite;  ///< image sprite or raw image texture name
    const Sprite* spriteInfo = nullptr;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    UiRect uvRect{0, 0, 1, 1};

    std::string_view text;
    std::string_view font;
    float fontSize = 0;  ///< pixels
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    FontFamily fontFamily = FontFamily::Sans;
    FontStyle fontStyle = FontStyle::Regular;
    float outlineWidth = 0;  ///< pixels
    Color outlineColor{};

    bool clipped = false;
    UiRect clipRect{};
    bool maskShape = false;
    bool showMaskShape = true;
    int maskIndex = -1;
    int stencilRef = 0;
    StencilCompare stencilCompare = StencilCompare::Always;

    /// Field by field, the strings by their characters.
    bool operator==(const UiDrawItem&) const = default;
};

class UiDrawList {
  public:
    /// Replaces the list with what the current engine's canvases draw now.
    void Collect();
    [[nodiscard]] const std::vector<UiDrawItem>& Items() const { return items_; }
    [[nodiscard]] std::size_t size() const { return items_.size(); }
    [[nodiscard]] bool empty() const { return items_.empty(); }
    [[nodiscard]] auto begin() const { return items_.begin(); }
    [[nodiscard]] auto end() const { return items_.end(); }
    [[nodiscard]] const UiDrawItem& operator[](std::size_t i) const { return items_[i]; }
    /// The first item drawn for `graphic`, or none.
    [[nodiscard]] const UiDrawItem* Find(const Graphic* graphic) const;

    /// True when a drawn canvas renders through `camera` (such a camera clears nothing).
    [[nodiscard]] static bool IsUiCamera(const Camera* camera);

  private:
    std::vector<UiDrawItem> items_;
    std::vector<Canvas*> canvases_;
};

/// The part of a filled image that shows, as a fan: points (0..1 of the rectangle from its
/// bottom-left) to draw as triangles (p0, pi, pi+1). Returns how many points it wrote (0 when
/// nothing shows). The whole image (amount 1 on a straight fill) is its four corners.
std::size_t FillPolygon(FillMethod method, int origin, float amount, bool clockwise,
                        std::array<Vec2, 8>& points);

}  // namespace engine
