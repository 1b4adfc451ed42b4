/*
 * Turns the canvases into a flat list of draw items and works out the polygon of a partly filled
 * image. Collect brings the layout up to date, then walks each drawing canvas with a DrawVisitor
 * that appends to the one shared list. For each graphic the visitor first places the rectangle on
 * the screen, then copies what its kind needs, and last the clip, mask and stencil state.
 * FillPolygon stands apart from the walk and works in the unit square, with EdgePoint finding
 * where a sector's sides meet the border.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiWalk.h"

namespace engine {
namespace {

// Degrees in a radian: multiply to get degrees, divide to get radians.
constexpr float kDegrees = 57.29577951308232f;

// Serves one canvas and holds references to it and to the list, so it must not outlive either.
class DrawVisitor final : public detail::UiWalkVisitor {
  public:
    DrawVisitor(const Canvas& canvas, std::vector<UiDrawItem>& items)
        : canvas_(canvas), camera_(canvas.RenderCamera()), items_(items) {}

    int Visit(Graphic& g, const detail::UiWalkState& s, bool maskShape) override {
        const RectTransform* rt = g.GetRectTransform();
        if (!rt) return -1;  // a graphic needs a rectangle to be drawn in
        UiDrawItem item;
        item.kind = g.Kind();
        item.graphic = &g;
        item.canvas = &canvas_;
        item.camera = camera_;
        item.sortingOrder = canvas_.SortingOrder();
        // Must come before the switch: it sets the rectangle that FitAspect shrinks and the
        // unitsY_ that scales text sizes.
        Place(g, *rt, item);
        Color c = g.GetColor(), cc = g.CanvasColor();
        // Only alpha takes the group factor as well: 0.5 × 0.8 × 0.5 gives 0.2.
        item.color = {c.r * cc.r, c.g * cc.g, c.b * cc.b, c.a * cc.a * s.alpha};
        switch (item.kind) {
            case UiDrawKind::Image: {
                // The casts in this switch rely on Kind() matching the graphic's real class.
                const auto& image = static_cast<const Image&>(g);
                item.sprite = image.SpriteName();
                item.spriteInfo = image.GetSprite();
                item.imageType = image.Type();
                item.fillMethod = image.GetFillMethod();
                item.fillAmount = image.FillAmount();
                item.fillOrigin = image.FillOrigin();
                item.fillClockwise = image.FillClockwise();
                if (image.PreserveAspect() && item.spriteInfo) FitAspect(*item.spriteInfo, item.rect);
                break;
            }
            case UiDrawKind::RawImage: {
                const auto& raw = static_cast<const RawImage&>(g);
                item.sprite = raw.Texture();
                item.spriteInfo = SpriteLibrary::Find(raw.Texture());
                item.uvRect = raw.UvRect();
                break;
            }
            case UiDrawKind::Text: {
                const auto& text = static_cast<const Text&>(g);
                item.text = text.GetText();
                item.font = text.Font();
                // Sizes are in local units, so a font size of 20 at 1.5 pixels per unit becomes 30
                // pixels.
                item.fontSize = static_cast<float>(text.FontSize()) * unitsY_;
                item.lineSpacing = text.LineSpacing();
                item.alignment = text.Alignment();
                item.wrap = text.Wrap();
                item.fontFamily = text.GetFontFamily();
                item.fontStyle = text.GetFontStyle();
                item.outlineWidth = text.OutlineWidth() * unitsY_;
                Color o = text.OutlineColor();
                // The outline follows the canvas colour and group alpha but not the text's own
                // colour.
                item.outlineColor = {o.r * cc.r, o.g * cc.g, o.b * cc.b, o.a * cc.a * s.alpha};
                break;
            }
        }
        item.clipped = s.clipped;
        item.clipRect = s.clip;
        item.maskShape = maskShape;
        if (maskShape)
            if (const Mask* m = g.Owner().GetComponent<Mask>()) item.showMaskShape = m->ShowMaskGraphic();
        item.maskIndex = s.maskTag;
        Material m = g.GetMaterialForRendering();
        item.stencilRef = m.GetInt(Material::kStencilRef, 0);
        item.stencilCompare = static_cast<StencilCompare>(
            m.GetInt(Material::kStencilComp, static_cast<int>(StencilCompare::Always)));
        // A colour mask of 0 writes no colour, so this overrides the Mask's own setting and has to
        // come after it.
        if (m.GetInt(Material::kColorMask, 15) == 0) item.showMaskShape = false;
        items_.push_back(item);
        // The index counts from the start of the whole list, not of this canvas, because all
        // canvases share items_.
        return static_cast<int>(items_.size() - 1);
    }

  private:
    // Maps the graphic's rectangle to the screen through its transform and the canvas.
    void Place(const Graphic& g, const RectTransform& rt, UiDrawItem& item) {
        // One walk up the parents for the three points (TransformPoint walks for each).
        const Transform::Pose w = g.GetTransform().WorldPose();
        auto world = [&w](Vec3 local) { return w.position + w.rotation.Rotate(Vec3::Scale(w.scale, local)); };
        // Canvas::WorldToScreen with the canvas's camera found once for the walk.
        auto screen = [this](Vec3 v) { return camera_ ? camera_->WorldToScreenPoint(v) : v.xy(); };
        // Projects the local origin and one unit step along each axis; the differences give the
        // screen direction and the pixels per unit of each axis.
        Vec2 p = screen(world({0, 0, 0}));
        Vec2 x = screen(world({1, 0, 0})) - p;
        Vec2 y = screen(world({0, 1, 0})) - p;
        // The sign tells whether the axes changed handedness. With x = (-2, 0) and y = (0, 2) it
        // is -4, so x is turned to (2, 0) and the angle stays 0. Mirroring both axes keeps it
        // positive and shows up as a half turn.
        float det = x.x * y.y - x.y * y.x;
        if (det < 0) {  // mirrored: draw flipped left to right
            item.flipX = true;
            x = {-x.x, -x.y};
        }
        float sx = x.Length(), sy = y.Length();
        unitsY_ = sy;
        float angle = (sx > 0 ? std::atan2(x.y, x.x) : 0.0f) * kDegrees;
        if (angle < 0) angle += 360;
        // A tiny negative angle plus 360 can round to exactly 360; this keeps the result below
        // 360.
        if (angle >= 360) angle -= 360;
        item.rotation = angle;
        item.pivot = p;
        UiRect r = rt.Rect();
        // Mirroring swaps the sides: a span of -10 to 30 becomes -30 to 10, so the left edge is
        // the negated right one.
        float left = item.flipX ? -r.XMax() : r.x;
        item.rect = {p.x + left * sx, p.y + r.y * sy, r.width * sx, r.height * sy};
    }

    // Shrinks one side about the centre. A 100 × 50 sprite in a 100 × 100 rectangle gives a height
    // of 50, moved up by 25. Sizes of zero or less leave the rectangle as it is.
    static void FitAspect(const Sprite& sprite, UiRect& rect) {
        if (sprite.width <= 0 || sprite.height <= 0 || rect.width <= 0 || rect.height <= 0) return;
        float aspect = sprite.width / sprite.height;
        Vec2 c = rect.Center();
        if (rect.width / rect.height > aspect) {
            rect.width = rect.height * aspect;
        } else {
            rect.height = rect.width / aspect;
        }
        rect.x = c.x - rect.width * 0.5f;
        rect.y = c.y - rect.height * 0.5f;
    }

    const Canvas& canvas_;
    const Camera* camera_;
    std::vector<UiDrawItem>& items_;
    float unitsY_ = 1;
};

// Where a ray from `c` at `degrees` leaves the unit square.
Vec2 EdgePoint(Vec2 c, float degrees) {
    float a = degrees / kDegrees;
    float dx = std::cos(a), dy = std::sin(a);
    // Snaps rounding noise to zero. At 90 degrees the cosine comes out slightly off zero; from (0,
    // 0) a tiny negative dx would make t 0 and the ray would never reach (0, 1).
    if (std::fabs(dx) < 1e-6f) dx = 0;
    if (std::fabs(dy) < 1e-6f) dy = 0;
    // Takes the nearest side the ray heads for: from (0.5, 0.5) at 0 degrees t is 0.5, giving (1,
    // 0.5).
    float t = 1e9f;
    if (dx > 0) t = std::min(t, (1 - c.x) / dx);
    if (dx < 0) t = std::min(t, -c.x / dx);
    if (dy > 0) t = std::min(t, (1 - c.y) / dy);
    if (dy < 0) t = std::min(t, -c.y / dy);
    if (t >= 1e9f) t = 0;
    return {std::clamp(c.x + dx * t, 0.0f, 1.0f), std::clamp(c.y + dy * t, 0.0f, 1.0f)};
}

}  // namespace

void UiDrawList::Collect() {
    items_.clear();
    // Layout comes first, since the walk reads the rectangles it sets.
    Canvas::ForceUpdateCanvases();
    Canvas::DrawingCanvases(canvases_);
    for (const Canvas* c : canvases_) {
        DrawVisitor visitor(*c, items_);
        detail::WalkCanvas(*c, visitor);
    }
}

const UiDrawItem* UiDrawList::Find(const Graphic* graphic) const {
    // The result points into items_, so it does not survive the next Collect.
    for (const UiDrawItem& item : items_)
        if (item.graphic == graphic) return &item;
    return nullptr;
}

bool UiDrawList::IsUiCamera(const Camera* camera) {
    if (!camera) return false;
    static std::vector<Canvas*> canvases;
    Canvas::DrawingCanvases(canvases);
    for (const Canvas* c : canvases)
        if (c->RenderCamera() == camera) return true;
    return false;
}

std::size_t FillPolygon(FillMethod method, int origin, float amount, bool clockwise,
                        std::array<Vec2, 8>& points) {
    // NaN is tested first because it would slip through comparisons; it counts as nothing filled.
    amount = std::isnan(amount) ? 0.0f : Clamp01(amount);
    if (amount <= 0) return 0;
    // Keeps the origin a valid index for the four-entry tables below.
    origin = std::clamp(origin, 0, 3);
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
        if (method == FillMethod::Horizontal) {
            // An amount of 0.25 covers x from 0 to 0.25 for origin 0 and from 0.75 to 1 for the
            // others.
            if (origin == 0)
                x1 = amount;
            else
                x0 = 1 - amount;
        } else {
            if (origin == 0)
                y1 = amount;
            else
                y0 = 1 - amount;
        }
        points[0] = {x0, y0};
        points[1] = {x1, y0};
        points[2] = {x1, y1};
        points[3] = {x0, y1};
        return 4;
    }
    // A sector about a centre, as a counter-clockwise range of angles [lo, hi].
    Vec2 centre{0.5f, 0.5f};
    float lo = 0, sweep = 360;
    switch (method) {
        case FillMethod::Radial90: {
            // Corners run bottom-left, top-left, top-right, bottom-right; kLow is where the
            // quarter turn facing into the square begins, such as 270 to 360 at the top-left.
            static constexpr Vec2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static constexpr float kLow[4] = {0, 270, 180, 90};
            centre = kCorners[origin];
            lo = kLow[origin];
            sweep = 90;
            break;
        }
        case FillMethod::Radial180: {
            // Edge middles run bottom, left, top, right. From the left one the half turn goes from
            // 270 through 360 to 450.
            static constexpr Vec2 kEdges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static constexpr float kLow[4] = {0, 270, 180, 90};
            centre = kEdges[origin];
            lo = kLow[origin];
            sweep = 180;
            break;
        }
        default: {
            // Starts at the middle of the bottom, right, top or left edge.
            static constexpr float kStart[4] = {270, 0, 90, 180};
            lo = kStart[origin];
            sweep = 360;
            break;
        }
    }
    float filled = amount * sweep;
    float from, to;
    // A clockwise quarter from the bottom edge covers 180 to 270, the lower left of the square.
    // For Radial90 at origin 0, a clockwise half covers 45 to 90.
    if (method == FillMethod::Radial360) {
        // Both directions start at the origin's edge.
        from = clockwise ? lo - filled : lo;
        to = clockwise ? lo : lo + filled;
    } else {
        // Clockwise fills start at the high end of the range.
        from = clockwise ? lo + sweep - filled : lo;
        to = clockwise ? lo + sweep : lo + filled;
    }
    std::size_t n = 0;
    points[n++] = centre;
    points[n++] = EdgePoint(centre, from);
    // The square's corners that the sector passes, in counter-clockwise order.
    static constexpr Vec2 kSquare[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    float cornerAngles[4];
    int order[4];
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 d = kSquare[i] - centre;
        // This corner is the fan's centre, already written, and has no angle.
        if (d.x == 0 && d.y == 0) continue;
        float a = std::atan2(d.y, d.x) * kDegrees;
        float rel = std::fmod(a - from, 360.0f);
        if (rel < 0) rel += 360;
        // Corners lying on either end of the sector are left out, as EdgePoint adds those points
        // itself. With at most four corners, the fan needs no more than 7 of the 8 slots.
        if (rel > 1e-4f && rel < to - from - 1e-4f) {
            cornerAngles[count] = rel;
            order[count] = i;
            ++count;
        }
    }
    // Sorts the corners by angle from the sector's start, since kSquare begins at the top-right:
    // starting at 180, the bottom-left corner must come first.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && cornerAngles[j] < cornerAngles[j - 1]; --j) {
            std::swap(cornerAngles[j], cornerAngles[j - 1]);
            std::swap(order[j], order[j - 1]);
        }
    for (int i = 0; i < count; ++i) points[n++] = kSquare[order[i]];
    points[n++] = EdgePoint(centre, to);
    return n;
}

}  // namespace engine
