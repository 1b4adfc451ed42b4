/*
 * Turns each UI item of a frame into texture copies, or a fan of triangles, recorded for later
 * drawing. DrawItem points out_ at the caller's recorder, sets the clip, hands the item to the
 * method for its kind and then undoes both. Each of those methods builds a UiFrame from the item
 * and the letterbox, picks its texture in output-pixel size, and works in logical pixels until
 * Quad or UiFrame::Out converts them. Texts need SetFonts first, and NextFrame has to start each
 * frame or the count of drawn items runs on.
 */
#include "engine/backends/sdl/UiDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/backends/sdl/SceneDrawer.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

// Clamped before scaling so that the result fits a byte; 0.5 becomes 127.5 and rounds to 128.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

}  // namespace

// Where an item's points go: logical screen pixels (y up) turned about the item's pivot, then
// output pixels of the picture (y down).
struct UiFrame {
    Vec2 pivot;
    // Kept beside its cosine and sine because Quad passes on the angle itself, while Out turns
    // single points.
    float degrees = 0;
    float cosA = 1, sinA = 0;
    // Output pixels per logical pixel on each axis, and the logical height, which is needed to
    // turn y over.
    float sx = 1, sy = 1, height = 0;
    SDL_Color color{};

    // The box's logical sizes are divisors here and must not be zero. A picture 1920 wide for 1280
    // logical pixels gives sx = 1.5.
    UiFrame(const UiDrawItem& item, const Letterbox& box) : pivot(item.pivot), degrees(item.rotation) {
        float radians = item.rotation * 3.14159265358979f / 180.0f;
        cosA = std::cos(radians);
        sinA = std::sin(radians);
        sx = static_cast<float>(box.width) / static_cast<float>(box.logicalWidth);
        sy = static_cast<float>(box.height) / static_cast<float>(box.logicalHeight);
        height = static_cast<float>(box.logicalHeight);
        color = {ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b), ToByte(item.color.a)};
    }
    // Turns before scaling, so the angle holds in logical space; positive angles run
    // counter-clockwise. With the pivot at (0, 0), 90 degrees, height 100 and both scales 2, the
    // point (10, 0) turns to (0, 10) and comes out at (0, 180).
    [[nodiscard]] SDL_FPoint Out(float x, float y) const {
        float dx = x - pivot.x, dy = y - pivot.y;
        float rx = pivot.x + dx * cosA - dy * sinA;
        float ry = pivot.y + dx * sinA + dy * cosA;
        return {rx * sx, (height - ry) * sy};
    }
};

// Has to run while the renderer still exists, since SDL frees a renderer's textures along with it.
UiDrawer::~UiDrawer() {
    if (white_) {
        SDL_DestroyTexture(white_);
        NoteTextureMadeOrDropped();
    }
}

void UiDrawer::Quad(SDL_Texture* texture, const UiFrame& f, float x0, float y0, float x1, float y1, float s0,
                    float t0, float s1, float t1) {
    // Copies rather than triangles: SDL's software renderer turns rectangles of triangles into
    // copies itself and then loses quarter turns.
    if (!texture) {
        // Made when the first plain rectangle needs it and then kept. If creation fails, this
        // rectangle is skipped and the next one tries again.
        if (!white_) {
            white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
            NoteTextureMadeOrDropped();
            // Every byte is 0xFF, so the pixel is opaque white in any byte order, and the tint
            // alone decides the colour.
            const Uint32 pixel = 0xFFFFFFFFu;
            if (white_) {
                SDL_UpdateTexture(white_, nullptr, &pixel, 4);
                SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
            }
        }
        texture = white_;
        s0 = t0 = 0;
        s1 = t1 = 1;
        if (!texture) return;
    }
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    int flip = SDL_FLIP_NONE;
    // A source rectangle cannot have a negative size, so a reversed range is put in order and
    // remembered as a flip: s from 1 to 0 becomes 0 to 1, mirrored.
    if (s0 > s1) {
        std::swap(s0, s1);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (t0 > t1) {
        std::swap(t0, t1);
        flip |= SDL_FLIP_VERTICAL;
    }
    // Texture rows run top-down; t counts from the bottom.
    int left = static_cast<int>(std::lround(s0 * static_cast<float>(w)));
    int right = static_cast<int>(std::lround(s1 * static_cast<float>(w)));
    // The upper edge t1 gives the first row: t from 0 to 0.25 of a texture 100 high is rows 75 to
    // 100.
    int top = static_cast<int>(std::lround((1 - t1) * static_cast<float>(h)));
    int bottom = static_cast<int>(std::lround((1 - t0) * static_cast<float>(h)));
    // A part thinner than a texel can round to nothing, which leaves nothing to copy.
    if (right <= left || bottom <= top) return;
    SDL_Rect src{left, top, right - left, bottom - top};
    SDL_FRect dst{x0 * f.sx, (f.height - y1) * f.sy, (x1 - x0) * f.sx, (y1 - y0) * f.sy};
    // SDL takes the centre of rotation relative to the target's top-left corner. It may lie
    // outside the target, which lets several quads of one item turn together about one pivot.
    SDL_FPoint centre{f.pivot.x * f.sx - dst.x, (f.height - f.pivot.y) * f.sy - dst.y};
    // The angle is negated because SDL turns clockwise on a y-down screen, while items turn
    // counter-clockwise with y up.
    out_->CopyEx(texture, &src, dst, -static_cast<double>(f.degrees), &centre, flip, f.color.r, f.color.g,
                 f.color.b, f.color.a);
}

int TextRasterSize(float pixels) {
    if (!(pixels > 0.5f)) return 0;  // also for not-a-number
    // The small allowance here and below keeps float error from pushing a size up a step: 5.0005
    // stays 5, and 7.2 becomes 8.
    if (pixels <= 8) return static_cast<int>(std::ceil(pixels - 1e-3f));
    constexpr float kMax = 512;
    // For 20 pixels, 8 * log2(20) is about 34.6, rounded up to 35, and 2^(35/8) is about 20.7, so
    // the text is rendered at 21. A size of 16 is already on a step and stays 16.
    float size = std::exp2(std::ceil(8.0f * std::log2(std::min(pixels, kMax)) - 1e-3f) / 8.0f);
    return static_cast<int>(std::lround(size));
}

SDL_Texture* UiDrawer::SpriteTexture(const Sprite& sprite, float width, float height) {
    // Sizes in steps, as for the world's sprites, so that a growing button needs few textures.
    if (!(sprite.width > 0 && sprite.height > 0))
        return textures_.Get(sprite.file, std::max(1, static_cast<int>(std::lround(width))),
                             std::max(1, static_cast<int>(std::lround(height))));
    // The larger ratio is used so that the texture is not too coarse on either axis, and one
    // factor for both keeps the sprite's proportions. A 100 x 50 sprite shown at 200 x 150 asks
    // for a scale of 3, not 2.
    float r = RasterScale(std::max(width / sprite.width, height / sprite.height));
    return textures_.Get(sprite.file, std::max(1, static_cast<int>(std::lround(sprite.width * r))),
                         std::max(1, static_cast<int>(std::lround(sprite.height * r))));
}

void UiDrawer::SetFonts(Fonts* fonts) {
    // New fonts mean a new cache, so nothing rendered with the old ones is reused; null leaves no
    // cache, and DrawText then returns false.
    texts_ = fonts ? std::make_unique<TextCache>(renderer_, *fonts) : nullptr;
}

void UiDrawer::NextFrame() {
    drawn_ = 0;
    if (texts_) texts_->NextFrame();
}

void UiDrawer::DrawItem(const FrameUi& ui, const Letterbox& box, DrawCommands& out) {
    // Valid only during this call: Quad and the triangle fan record through it, so the drawing
    // methods must not be reached any other way.
    out_ = &out;
    const UiDrawItem& item = ui.item;
    if (ui.clipped) {
        SDL_Rect r{ui.clip[0], ui.clip[1], ui.clip[2], ui.clip[3]};
        out_->SetClip(&r);
    }
    bool drawn = false;
    switch (item.kind) {
        case UiDrawKind::Image:
            drawn = DrawImage(item, box, ui.cutOut ? &ui.cutOutRect : nullptr);
            break;
        case UiDrawKind::RawImage:
            drawn = DrawRawImage(item, box);
            break;
        case UiDrawKind::Text:
            drawn = DrawText(item, box);
            break;
    }
    if (ui.clipped) {
        // The clip stays in force for later commands, so it is widened to the whole picture again,
        // even when the item drew nothing.
        SDL_Rect all{0, 0, box.width, box.height};
        out_->SetClip(&all);
    }
    out_ = nullptr;
    if (drawn) ++drawn_;
}

bool UiDrawer::DrawImage(const UiDrawItem& item, const Letterbox& box, const UiRect* cutOut) {
    const UiRect& r = item.rect;
    // Written as a negation so that not-a-number sizes are refused as well as zero and negative
    // ones.
    if (!(r.width > 0 && r.height > 0)) return false;
    UiFrame f(item, box);
    SDL_Texture* texture = nullptr;
    // Without a sprite the texture stays null and a plain rectangle is drawn. A sprite whose
    // texture cannot be had draws nothing, rather than a white block in its place.
    if (const Sprite* sprite = item.spriteInfo) {
        texture = SpriteTexture(*sprite, r.width * f.sx, r.height * f.sy);
        if (!texture) return false;
    }
    // These map a fraction of the rectangle to a texture coordinate. A flipped item yields
    // reversed ranges, which Quad reads as mirroring.
    auto s = [&](float u) { return item.flipX ? 1 - u : u; };
    auto t = [&](float v) { return item.flipY ? 1 - v : v; };

    if (item.imageType == ImageType::Filled) {
        std::array<Vec2, 8> points{};
        std::size_t n =
            FillPolygon(item.fillMethod, item.fillOrigin, item.fillAmount, item.fillClockwise, points);
        if (n < 3) return false;
        if (item.fillMethod == FillMethod::Horizontal || item.fillMethod == FillMethod::Vertical) {
            // A straight fill is a rectangle: its corners' extremes.
            float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
            // The extremes start inverted so that the first point sets them. Points spanning u
            // from 0 to 0.25 in a rectangle 200 wide give a strip 50 wide; with flipX its texture
            // range runs from 1 to 0.75.
            for (std::size_t i = 0; i < n; ++i) {
                u0 = std::min(u0, points[i].x);
                u1 = std::max(u1, points[i].x);
                v0 = std::min(v0, points[i].y);
                v1 = std::max(v1, points[i].y);
            }
            if (!(u1 > u0 && v1 > v0)) return false;
            Quad(texture, f, r.x + u0 * r.width, r.y + v0 * r.height, r.x + u1 * r.width, r.y + v1 * r.height,
                 s(u0), t(v0), s(u1), t(v1));
            return true;
        }
        // Vertices skip Quad, so they are turned by Out here, and their t is turned over because
        // SDL counts texture coordinates from the top.
        std::array<SDL_Vertex, 8> v{};
        for (std::size_t i = 0; i < n; ++i)
            v[i] = {f.Out(r.x + points[i].x * r.width, r.y + points[i].y * r.height),
                    f.color,
                    {s(points[i].x), 1 - t(points[i].y)}};
        // Eight points make at most six triangles, hence 18 indices. All share point 0: five
        // points give (0,1,2), (0,2,3) and (0,3,4).
        std::array<int, 18> indices{};
        for (std::size_t i = 1; i + 1 < n; ++i) {
            indices[(i - 1) * 3] = 0;
            indices[(i - 1) * 3 + 1] = static_cast<int>(i);
            indices[(i - 1) * 3 + 2] = static_cast<int>(i + 1);
        }
        out_->Geometry(texture, v.data(), static_cast<int>(n), indices.data(), static_cast<int>((n - 2) * 3));
        return true;
    }

    // A cut-out that is not turned: the rectangle minus the mask's, as up to four pieces (in
    // 0..1 of the rectangle).
    if (cutOut && item.rotation == 0) {
        // The mask's edges as fractions of the rectangle, clamped to it. For x = 100 and width
        // 200, a mask from 150 to 250 gives 0.25 to 0.75. A mask wholly outside clamps to an empty
        // range, and the image is then drawn whole below.
        float u0 = std::clamp((cutOut->x - r.x) / r.width, 0.0f, 1.0f);
        float u1 = std::clamp((cutOut->XMax() - r.x) / r.width, 0.0f, 1.0f);
        float v0 = std::clamp((cutOut->y - r.y) / r.height, 0.0f, 1.0f);
        float v1 = std::clamp((cutOut->YMax() - r.y) / r.height, 0.0f, 1.0f);
        if (u1 > u0 && v1 > v0) {
            // Full-width strips below and above the hole, then the parts left and right of it.
            // They must not overlap, or a translucent image would be blended twice there.
            const float pieces[4][4] = {{0, 0, 1, v0}, {0, v1, 1, 1}, {0, v0, u0, v1}, {u1, v0, 1, v1}};
            // The pieces' edges on whole pixels: a copy's rectangle is rounded on its own, so
            // pieces that meet at a fraction of a pixel would leave a seam of a pixel between them.
            auto snapX = [&f](float x) { return f.sx > 0 ? std::round(x * f.sx) / f.sx : x; };
            // Rounded as a distance from the top, as Quad will measure it, then converted back to
            // logical pixels.
            auto snapY = [&f](float y) {
                return f.sy > 0 ? f.height - std::round((f.height - y) * f.sy) / f.sy : y;
            };
            for (const auto& p : pieces) {
                if (!(p[2] > p[0] && p[3] > p[1])) continue;
                Quad(texture, f, snapX(r.x + p[0] * r.width), snapY(r.y + p[1] * r.height),
                     snapX(r.x + p[2] * r.width), snapY(r.y + p[3] * r.height), s(p[0]), t(p[1]), s(p[2]),
                     t(p[3]));
            }
            return true;
        }
    }
    // Also reached by a turned item with a cut-out, which is drawn whole.
    Quad(texture, f, r.x, r.y, r.XMax(), r.YMax(), s(0), t(0), s(1), t(1));
    return true;
}

bool UiDrawer::DrawRawImage(const UiDrawItem& item, const Letterbox& box) {
    const UiRect& r = item.rect;
    const UiRect& uv = item.uvRect;
    if (!(r.width > 0 && r.height > 0)) return false;
    UiFrame f(item, box);
    SDL_Texture* texture = nullptr;
    if (const Sprite* sprite = SpriteLibrary::Find(item.sprite)) {
        // One repeat of the texture covers rect / uv size on screen.
        texture = SpriteTexture(*sprite, r.width * f.sx / std::max(std::fabs(uv.width), 1e-3f),
                                r.height * f.sy / std::max(std::fabs(uv.height), 1e-3f));
        if (!texture) return false;
    }
    // A UV size that is zero or negative cannot be split into repeats, so it goes out as one
    // piece; a negative one reaches Quad as a reversed range and mirrors.
    if (!texture || !(uv.width > 0 && uv.height > 0)) {
        Quad(texture, f, r.x, r.y, r.XMax(), r.YMax(), uv.x, uv.y, uv.XMax(), uv.YMax());
        return true;
    }
    // SDL cannot wrap a texture: one piece per repeat the UV rectangle reaches into.
    constexpr int kMaxTiles = 64;
    // The whole repeats touched: UV from 0.5 to 2.5 gives i from 0 up to 3, so three columns.
    int i0 = static_cast<int>(std::floor(uv.x)), i1 = static_cast<int>(std::ceil(uv.XMax()));
    int j0 = static_cast<int>(std::floor(uv.y)), j1 = static_cast<int>(std::ceil(uv.YMax()));
    // The limit bounds the copies one item can cost; beyond it the item is not drawn at all.
    if ((i1 - i0) * (j1 - j0) > kMaxTiles) return false;
    for (int i = i0; i < i1; ++i) {
        for (int j = j0; j < j1; ++j) {
            float a0 = std::max(uv.x, static_cast<float>(i)),
                  a1 = std::min(uv.XMax(), static_cast<float>(i + 1));
            float b0 = std::max(uv.y, static_cast<float>(j)),
                  b1 = std::min(uv.YMax(), static_cast<float>(j + 1));
            if (!(a1 > a0 && b1 > b0)) continue;
            // Each piece takes its share of the rectangle. With UV 0.5 to 2.5 over 200 pixels, the
            // columns are 50, 100 and 50 wide.
            float x0 = r.x + (a0 - uv.x) / uv.width * r.width, x1 = r.x + (a1 - uv.x) / uv.width * r.width;
            float y0 = r.y + (b0 - uv.y) / uv.height * r.height,
                  y1 = r.y + (b1 - uv.y) / uv.height * r.height;
            // Taking off the repeat's number brings the range into 0..1: 2 to 2.5 becomes 0 to
            // 0.5.
            float s0 = a0 - i, s1 = a1 - i, t0 = b0 - j, t1 = b1 - j;
            if (item.flipX) std::swap(s0, s1);
            if (item.flipY) std::swap(t0, t1);
            Quad(texture, f, x0, y0, x1, y1, s0, t0, s1, t1);
        }
    }
    return true;
}

bool UiDrawer::DrawText(const UiDrawItem& item, const Letterbox& box) {
    if (!texts_ || item.text.empty()) return false;
    UiFrame f(item, box);
    const UiRect& r = item.rect;
    // Laid out in output pixels, so the letters are as sharp as the window allows, at a size of
    // the steps of TextRasterSize (a text that grows needs few renders) scaled by k.
    float wanted = item.fontSize * f.sy;
    int pixelSize = TextRasterSize(wanted);
    if (pixelSize <= 0) return false;
    // A wanted size of 20 is rendered at 21, so k is about 0.952.
    float k = wanted / static_cast<float>(pixelSize);
    // The wrap width is in raster pixels, hence the division by k: 190 output pixels become 199.
    // At least 1, because 0 stands for no wrapping.
    int wrap = item.wrap ? std::max(1, static_cast<int>(std::floor(r.width * f.sx / k))) : 0;
    FontStyle style = item.fontStyle == FontStyle::Bold ? FontStyle::Bold : StyleForFontName(item.font);
    // The outline in the same raster pixels, at least one when asked for at all.
    int outline = 0;
    if (item.outlineWidth > 0 && item.outlineColor.a > 0)
        outline = std::max(1, static_cast<int>(std::lround(item.outlineWidth * f.sy / k)));
    const TextCache::Block* block = texts_->Get(item.fontFamily, style, pixelSize, wrap, outline, item.text);
    if (!block || block->lines.empty()) return false;
    // Same pivot and angle as the letters, so the outline turns with them; only the colour
    // differs.
    UiFrame rim = f;
    rim.color = {ToByte(item.outlineColor.r), ToByte(item.outlineColor.g), ToByte(item.outlineColor.b),
                 ToByte(item.outlineColor.a)};

    // Back to logical pixels for the placement.
    float kx = k / f.sx, ky = k / f.sy;
    float advance = static_cast<float>(block->lineSkip) * item.lineSpacing * ky;
    float lineHeight = static_cast<float>(block->lineHeight) * ky;
    // The last line adds its height, not a full advance: three lines with advance 24 and height 20
    // take 68. The check for empty lines above keeps size() - 1 from wrapping round.
    float blockHeight = advance * static_cast<float>(block->lines.size() - 1) + lineHeight;
    // Relies on the alignment's values running row by row, three to a row: 5 gives column 2 and
    // row 1, middle right.
    int a = static_cast<int>(item.alignment);
    int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float top = row == 0 ? r.YMax() : row == 1 ? r.Center().y + blockHeight / 2 : r.y + blockHeight;
    for (std::size_t i = 0; i < block->lines.size(); ++i) {
        const TextCache::Line& line = block->lines[i];
        // A line without a texture is skipped but keeps its space, since positions come from the
        // index i.
        if (!line.texture) continue;
        float w = static_cast<float>(line.width) * kx, h = static_cast<float>(line.height) * ky;
        float left = column == 0 ? r.x : column == 1 ? r.Center().x - w / 2 : r.XMax() - w;
        float lineTop = top - advance * static_cast<float>(i);
        if (line.outlineTexture) {
            // The outline's texture is larger than the letters' by the outline's width on every
            // side, so its rectangle grows by as much to stay centred on them.
            float ox = static_cast<float>(block->outline) * kx, oy = static_cast<float>(block->outline) * ky;
            Quad(line.outlineTexture, rim, left - ox, lineTop - h - oy, left + w + ox, lineTop + oy, 0, 0, 1,
                 1);
        }
        Quad(line.texture, f, left, lineTop - h, left + w, lineTop, 0, 0, 1, 1);
    }
    return true;
}

}  // namespace engine
