/*
 * Turns a frame's list into one array of floats plus one string of text, which the page reads to
 * draw the picture. Record empties both and walks the items in order, since later calls paint over
 * earlier ones. World items arrive in canvas pixels and pass almost unchanged, while UI items
 * arrive in logical units with y up and are scaled and turned over through box_. Image ids outlive
 * a recording: files_ only grows, and announced_ marks how much of it the caller has already been
 * told about.
 */
#include "engine/backends/web/WebDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Template.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Looks for the word anywhere in the font's name, whatever the case of its letters, so "Sans-Bold"
// and "SEMIBOLD" both count.
bool BoldName(std::string_view font) {
    static constexpr std::string_view kBold = "bold";
    auto it = std::search(font.begin(), font.end(), kBold.begin(), kBold.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != font.end();
}

}  // namespace

// The length counts the values alone, not the two leading floats, so a reader can step over a call
// by length + 2. Unclip is written as 4, 0.
void WebDrawer::Put(WebOp op, std::initializer_list<float> values) {
    calls_.push_back(static_cast<float>(op));
    calls_.push_back(static_cast<float>(values.size()));
    calls_.insert(calls_.end(), values.begin(), values.end());
}

// An id is the file's index in files_, so entries must never be removed or reordered. The map is
// keyed by the bare name, while files_ holds the path under the resource root. An empty name gives
// -1 and is not stored.
int WebDrawer::ImageId(std::string_view file) {
    if (file.empty()) return -1;
    auto it = ids_.find(file);
    if (it != ids_.end()) return it->second;
    const int id = static_cast<int>(files_.size());
    files_.emplace_back(Resources::Root() + "/" + std::string(file));
    ids_.emplace(std::string(file), id);
    return id;
}

// Moves the mark to the end, so a second call with no new file between returns 0. `first` is the
// index of the first new file.
std::size_t WebDrawer::TakeNewImages(std::size_t& first) {
    first = announced_;
    const std::size_t count = files_.size() - announced_;
    announced_ = files_.size();
    return count;
}

void WebDrawer::Record(const FrameList& frame) {
    calls_.clear();
    text_.clear();
    sprites_ = particles_ = uiItems_ = 0;
    const FrameSize& size = frame.Size();
    // The sizes are divisors and factors below. An empty size leaves an empty recording with all
    // three counts at 0, not the previous frame's calls.
    if (size.width <= 0 || size.height <= 0 || size.logicalWidth <= 0 || size.logicalHeight <= 0) return;
    box_.width = static_cast<float>(size.width);
    box_.height = static_cast<float>(size.height);
    // Canvas pixels per logical unit: a canvas 1440 wide showing a screen 720 wide gives 2. The
    // two axes are scaled apart.
    box_.sx = box_.width / static_cast<float>(size.logicalWidth);
    box_.sy = box_.height / static_cast<float>(size.logicalHeight);
    box_.logicalHeight = static_cast<float>(size.logicalHeight);
    for (const FrameItem& item : frame.Items()) {
        switch (item.kind) {
            case FrameItemKind::Background: {
                const Color c = item.color;
                Put(WebOp::Fill,
                    {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1, 0, 0, box_.width, box_.height});
                break;
            }
            case FrameItemKind::Sprite:
                if (DrawSprite(frame, item)) ++sprites_;
                break;
            case FrameItemKind::Particle:
                if (DrawSprite(frame, item)) ++particles_;
                break;
            case FrameItemKind::Ui:
                DrawUiItem(frame.UiOf(item));
                break;
        }
    }
}

bool WebDrawer::DrawSprite(const FrameList& frame, const FrameItem& item) {
    const int image = ImageId(item.sprite->file);
    if (image < 0) return false;
    if (item.maskCount > 0) {
        const Vec2* points = frame.MaskPoints(item);
        calls_.push_back(static_cast<float>(WebOp::Shape));
        // One float for the number of points and two for each point: a mask of 4 points has length
        // 9. The shape holds for the next Image only, so it has to be written directly before it.
        calls_.push_back(static_cast<float>(1 + 2 * item.maskCount));
        calls_.push_back(static_cast<float>(item.maskCount));
        for (std::uint32_t i = 0; i < item.maskCount; ++i) {
            calls_.push_back(points[i].x);
            calls_.push_back(points[i].y);
        }
    }
    // The world turns counter-clockwise with y up; the canvas turns clockwise with y down.
    const Color& color = item.color;
    Put(WebOp::Image, {static_cast<float>(image), Clamp01(color.r), Clamp01(color.g), Clamp01(color.b),
                       Clamp01(color.a), item.x, item.y, item.w, item.h, -item.rotation, item.cx, item.cy,
                       static_cast<float>((item.flipX ? 1 : 0) | (item.flipY ? 2 : 0)), 0, 0, 1, 1});
    return true;
}

void WebDrawer::DrawUiItem(const FrameUi& ui) {
    const UiDrawItem& item = ui.item;
    // The clip is closed below even when the item turns out to draw nothing; otherwise it would go
    // on cutting the items that follow.
    if (ui.clipped)
        Put(WebOp::Clip, {static_cast<float>(ui.clip[0]), static_cast<float>(ui.clip[1]),
                          static_cast<float>(ui.clip[2]), static_cast<float>(ui.clip[3])});
    bool drawn = false;
    switch (item.kind) {
        case UiDrawKind::Image:
            drawn = DrawUiImage(item, ui.cutOut ? &ui.cutOutRect : nullptr);
            break;
        case UiDrawKind::RawImage:
            drawn = DrawUiRaw(item);
            break;
        case UiDrawKind::Text:
            drawn = DrawUiText(item);
            break;
    }
    if (ui.clipped) Put(WebOp::Unclip, {});
    if (drawn) ++uiItems_;
}

// A reversed range is put in order and its mirroring kept in the flip bits, 1 across and 2 down,
// so the image part sent always runs upwards. With a logical height of 1280 and a scale of 2, a
// rectangle from y 100 to 300 gets its top at (1280 - 300) * 2 = 1960 and a height of 400.
void WebDrawer::UiQuad(int image, const UiDrawItem& item, float x0, float y0, float x1, float y1, float s0,
                       float t0, float s1, float t1) {
    int flip = 0;
    if (s0 > s1) {
        std::swap(s0, s1);
        flip |= 1;
    }
    if (t0 > t1) {
        std::swap(t0, t1);
        flip |= 2;
    }
    const float x = x0 * box_.sx, y = (box_.logicalHeight - y1) * box_.sy;
    // The turning point is sent relative to the rectangle's top-left corner. Pieces of one item
    // therefore get different offsets but turn about the same point and stay joined.
    const float cx = item.pivot.x * box_.sx - x, cy = (box_.logicalHeight - item.pivot.y) * box_.sy - y;
    const Color& c = item.color;
    // Image rows run top-down; t counts from the bottom.
    Put(WebOp::Image, {static_cast<float>(image), Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a), x,
                       y, (x1 - x0) * box_.sx, (y1 - y0) * box_.sy, -item.rotation, cx, cy,
                       static_cast<float>(flip), s0, 1 - t1, s1, 1 - t0});
}

bool WebDrawer::DrawUiImage(const UiDrawItem& item, const UiRect* cutOut) {
    const UiRect& r = item.rect;
    // Written as a negated test so that a size that is not a number is refused too, before
    // anything divides by it.
    if (!(r.width > 0 && r.height > 0)) return false;
    // An item with no sprite keeps -1 and is filled with its colour. One whose sprite has no file
    // draws nothing.
    const int image = item.spriteInfo ? ImageId(item.spriteInfo->file) : -1;
    if (item.spriteInfo && image < 0) return false;
    auto s = [&](float u) { return item.flipX ? 1 - u : u; };
    auto t = [&](float v) { return item.flipY ? 1 - v : v; };

    if (item.imageType == ImageType::Filled) {
        std::array<Vec2, 8> points{};
        const std::size_t n =
            FillPolygon(item.fillMethod, item.fillOrigin, item.fillAmount, item.fillClockwise, points);
        // Fewer than three points enclose no area, so there is nothing to show.
        if (n < 3) return false;
        // The share that shows as a shape (turned with the item), the whole image drawn inside it.
        const float radians = item.rotation * kPi / 180.0f;
        // The Shape call carries no angle, so its points are turned here, counter-clockwise about
        // the pivot while y still points up. At 90 degrees a point 10 to the right of the pivot
        // lands 10 above it. UiQuad turns the image by the same angle, which keeps the two
        // aligned.
        const float ca = std::cos(radians), sa = std::sin(radians);
        calls_.push_back(static_cast<float>(WebOp::Shape));
        calls_.push_back(static_cast<float>(1 + 2 * n));
        calls_.push_back(static_cast<float>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const float lx = r.x + points[i].x * r.width - item.pivot.x;
            const float ly = r.y + points[i].y * r.height - item.pivot.y;
            const float ox = item.pivot.x + lx * ca - ly * sa, oy = item.pivot.y + lx * sa + ly * ca;
            calls_.push_back(ox * box_.sx);
            calls_.push_back((box_.logicalHeight - oy) * box_.sy);
        }
        UiQuad(image, item, r.x, r.y, r.XMax(), r.YMax(), s(0), t(0), s(1), t(1));
        return true;
    }
    // A cut-out that is not turned: the rectangle minus the mask's, as up to four pieces.
    if (cutOut && item.rotation == 0) {
        // The mask's edges become shares of the item's rectangle, held to 0..1. For an item from x
        // 100 to 300 and a mask from 150 to 250, u0 is 0.25 and u1 is 0.75. A mask wholly to one
        // side gives equal shares, and the image is then drawn whole.
        const float u0 = std::clamp((cutOut->x - r.x) / r.width, 0.0f, 1.0f);
        const float u1 = std::clamp((cutOut->XMax() - r.x) / r.width, 0.0f, 1.0f);
        const float v0 = std::clamp((cutOut->y - r.y) / r.height, 0.0f, 1.0f);
        const float v1 = std::clamp((cutOut->YMax() - r.y) / r.height, 0.0f, 1.0f);
        if (u1 > u0 && v1 > v0) {
            // In order: the full-width strip below the hole, the one above it, then the parts left
            // and right between them. They do not overlap, so a half-transparent image is not
            // painted twice anywhere. A hole that touches an edge leaves an empty piece, which the
            // loop skips.
            const float pieces[4][4] = {{0, 0, 1, v0}, {0, v1, 1, 1}, {0, v0, u0, v1}, {u1, v0, 1, v1}};
            for (const auto& p : pieces) {
                if (!(p[2] > p[0] && p[3] > p[1])) continue;
                UiQuad(image, item, r.x + p[0] * r.width, r.y + p[1] * r.height, r.x + p[2] * r.width,
                       r.y + p[3] * r.height, s(p[0]), t(p[1]), s(p[2]), t(p[3]));
            }
            return true;
        }
    }
    UiQuad(image, item, r.x, r.y, r.XMax(), r.YMax(), s(0), t(0), s(1), t(1));
    return true;
}

bool WebDrawer::DrawUiRaw(const UiDrawItem& item) {
    const UiRect& r = item.rect;
    const UiRect& uv = item.uvRect;
    if (!(r.width > 0 && r.height > 0)) return false;
    const Sprite* sprite = SpriteLibrary::Find(item.sprite);
    const int image = sprite ? ImageId(sprite->file) : -1;
    // With no image to repeat, or a UV rectangle without area to divide by, the item is drawn as a
    // single quad.
    if (image < 0 || !(uv.width > 0 && uv.height > 0)) {
        UiQuad(image, item, r.x, r.y, r.XMax(), r.YMax(), 0, 0, 1, 1);
        return true;
    }
    // One piece per repeat of the image that the UV rectangle reaches into.
    constexpr int kMaxTiles = 64;
    // Rounding outwards takes in the repeats that are only partly covered. A UV range from 0.5 to
    // 2.5 gives 0 to 3, so the pieces are 0.5-1, 1-2 and 2-2.5.
    const int i0 = static_cast<int>(std::floor(uv.x)), i1 = static_cast<int>(std::ceil(uv.XMax()));
    const int j0 = static_cast<int>(std::floor(uv.y)), j1 = static_cast<int>(std::ceil(uv.YMax()));
    // 8 by 8 repeats still pass. Anything beyond 64 draws nothing at all, which bounds the calls
    // one item can add.
    if ((i1 - i0) * (j1 - j0) > kMaxTiles) return false;
    for (int i = i0; i < i1; ++i) {
        for (int j = j0; j < j1; ++j) {
            const float a0 = std::max(uv.x, static_cast<float>(i)),
                        a1 = std::min(uv.XMax(), static_cast<float>(i + 1));
            const float b0 = std::max(uv.y, static_cast<float>(j)),
                        b1 = std::min(uv.YMax(), static_cast<float>(j + 1));
            if (!(a1 > a0 && b1 > b0)) continue;
            // The piece's share of the UV range is its share of the rectangle. With the range 0.5
            // to 2.5 on a width of 400, the first piece covers the leftmost 100 units and shows
            // the image from 0.5 to 1.
            const float x0 = r.x + (a0 - uv.x) / uv.width * r.width,
                        x1 = r.x + (a1 - uv.x) / uv.width * r.width;
            const float y0 = r.y + (b0 - uv.y) / uv.height * r.height,
                        y1 = r.y + (b1 - uv.y) / uv.height * r.height;
            float s0 = a0 - static_cast<float>(i), s1 = a1 - static_cast<float>(i);
            float t0 = b0 - static_cast<float>(j), t1 = b1 - static_cast<float>(j);
            if (item.flipX) std::swap(s0, s1);
            if (item.flipY) std::swap(t0, t1);
            UiQuad(image, item, x0, y0, x1, y1, s0, t0, s1, t1);
        }
    }
    return true;
}

bool WebDrawer::DrawUiText(const UiDrawItem& item) {
    if (item.text.empty() || !(item.fontSize > 0)) return false;
    const UiRect& r = item.rect;
    // Taken before the text is appended, so it is where this item's bytes begin in the string
    // shared by the whole frame. Offset and length count bytes, not characters.
    const float offset = static_cast<float>(text_.size());
    text_.append(item.text);
    const bool bold = item.fontStyle == FontStyle::Bold || BoldName(item.font);
    // An outline that would not be seen, having no width or no opacity, is sent as 0.
    const float outline = item.outlineWidth > 0 && item.outlineColor.a > 0 ? item.outlineWidth * box_.sy : 0;
    const Color& c = item.color;
    const Color& o = item.outlineColor;
    // The pivot at the end is a position on the canvas, unlike the Image call's, which is relative
    // to its rectangle.
    Put(WebOp::Text, {offset,
                      static_cast<float>(item.text.size()),
                      Clamp01(c.r),
                      Clamp01(c.g),
                      Clamp01(c.b),
                      Clamp01(c.a),
                      r.x * box_.sx,
                      (box_.logicalHeight - r.YMax()) * box_.sy,
                      r.width * box_.sx,
                      r.height * box_.sy,
                      item.fontSize * box_.sy,
                      item.lineSpacing,
                      static_cast<float>(item.alignment),
                      item.wrap ? 1.0f : 0.0f,
                      static_cast<float>(item.fontFamily),
                      bold ? 1.0f : 0.0f,
                      outline,
                      Clamp01(o.r),
                      Clamp01(o.g),
                      Clamp01(o.b),
                      Clamp01(o.a),
                      -item.rotation,
                      item.pivot.x * box_.sx,
                      (box_.logicalHeight - item.pivot.y) * box_.sy});
    return true;
}

}  // namespace engine
