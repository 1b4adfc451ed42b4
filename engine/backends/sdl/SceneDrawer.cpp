#include "engine/backends/sdl/SceneDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteMask.h"

namespace engine {
namespace {

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

// A rectangle cut by a convex shape has at most a corner per side of each.
constexpr std::size_t kMaxCorners = 4 + SpriteMask::kMaxPoints;
using Corners = std::array<Vec2, kMaxCorners>;

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Cuts the convex polygon `poly` (n corners) to the convex shape `shape` (m corners), one side
// of the shape at a time (Sutherland-Hodgman); returns how many corners are left.
std::size_t CutToShape(Corners& poly, std::size_t n, const Vec2* shape, std::size_t m) {
    float area = 0;
    for (std::size_t i = 0; i < m; ++i) area += Cross(shape[i], shape[(i + 1) % m]);
    const float sense = area < 0 ? -1.0f : 1.0f;  // which side of each edge is inside
    Corners out{};
    for (std::size_t e = 0; e < m && n > 0; ++e) {
        const Vec2 a = shape[e], edge = shape[(e + 1) % m] - a;
        auto side = [&](Vec2 p) { return sense * Cross(edge, p - a); };
        std::size_t k = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 p = poly[i], q = poly[(i + 1) % n];
            float sp = side(p), sq = side(q);
            if (sp >= 0 && k < kMaxCorners) out[k++] = p;
            bool crosses = (sp > 0 && sq < 0) || (sp < 0 && sq > 0);  // a corner on the edge is kept as it is
            if (crosses && k < kMaxCorners) out[k++] = p + (q - p) * (sp / (sp - sq));
        }
        poly = out;
        n = k;
    }
    return n;
}

}  // namespace

float RasterScale(float scale) {
    // Half-octave steps from 1/8 to 8; a scale takes the first step it does not pass by more
    // than a small slack, which keeps exact steps (1, √2, 2, …) from rounding up. Asked for every
    // sprite of every frame, so the steps and their limits are worked out once.
    constexpr int kSteps = 13;  // 2^(-3) … 2^3 by 2^(1/2)
    struct Table {
        std::array<float, kSteps> step{}, limit{};
        Table() {
            for (int i = 0; i < kSteps; ++i) {
                float k = static_cast<float>(i - 6);
                step[i] = std::exp2(k / 2.0f);
                limit[i] = std::exp2((k + 1e-4f) / 2.0f);
            }
        }
    };
    static const Table table;
    if (!(scale > table.step.front())) return table.step.front();  // also for not-a-number
    for (int i = 1; i < kSteps; ++i)
        if (scale <= table.limit[i]) return table.step[i];
    return table.step.back();
}

void SceneDrawer::Draw(const FrameList& frame, const Letterbox& box) {
    own_.Clear();
    Record(frame, box, own_);
    own_.Replay(renderer_);
}

void SceneDrawer::Record(const FrameList& frame, const Letterbox& box, DrawCommands& out) {
    sprites_ = particles_ = 0;
    ui_.NextFrame();
    if (box.width <= 0 || box.height <= 0) return;
    out_ = &out;
    for (const FrameItem& item : frame.Items()) {
        switch (item.kind) {
            case FrameItemKind::Background: {
                SDL_Rect all{0, 0, box.width, box.height};
                out.Fill(all, ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b), 255);
                break;
            }
            case FrameItemKind::Sprite:
                if (DrawSprite(frame, item, box)) ++sprites_;
                break;
            case FrameItemKind::Particle:
                if (DrawSprite(frame, item, box)) ++particles_;
                break;
            case FrameItemKind::Ui:
                ui_.DrawItem(frame.UiOf(item), box, out);
                break;
        }
    }
    out_ = nullptr;
}

bool SceneDrawer::DrawUpright(SDL_Texture* texture, bool opaque, const SDL_FRect& dst, const Letterbox& box,
                              const SDL_Color& tint) {
    // Only the texels that land in the picture are copied: a background larger than the screen
    // would otherwise be scaled whole every frame (the software renderer scales the full
    // rectangle before clipping). The part is widened to whole texels and its rectangle placed
    // where those texels fall in the whole one, so the picture is the same.
    int texW = 0, texH = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH) != 0 || texW <= 0 || texH <= 0)
        return false;
    const float right = static_cast<float>(box.width), bottom = static_cast<float>(box.height);
    if (dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= right && dst.y + dst.h <= bottom) {
        out_->Copy(texture, nullptr, dst, tint.r, tint.g, tint.b, tint.a, opaque);
        return true;
    }
    float x0 = std::max(dst.x, 0.0f), y0 = std::max(dst.y, 0.0f);
    float x1 = std::min(dst.x + dst.w, right), y1 = std::min(dst.y + dst.h, bottom);
    if (!(x1 > x0 && y1 > y0)) return true;  // wholly outside the picture: nothing to copy
    const float perTexelX = dst.w / static_cast<float>(texW), perTexelY = dst.h / static_cast<float>(texH);
    int u0 = std::clamp(static_cast<int>(std::floor((x0 - dst.x) / perTexelX)), 0, texW - 1);
    int v0 = std::clamp(static_cast<int>(std::floor((y0 - dst.y) / perTexelY)), 0, texH - 1);
    int u1 = std::clamp(static_cast<int>(std::ceil((x1 - dst.x) / perTexelX)), u0 + 1, texW);
    int v1 = std::clamp(static_cast<int>(std::ceil((y1 - dst.y) / perTexelY)), v0 + 1, texH);
    SDL_Rect src{u0, v0, u1 - u0, v1 - v0};
    SDL_FRect part{dst.x + static_cast<float>(u0) * perTexelX, dst.y + static_cast<float>(v0) * perTexelY,
                   static_cast<float>(u1 - u0) * perTexelX, static_cast<float>(v1 - v0) * perTexelY};
    out_->Copy(texture, &src, part, tint.r, tint.g, tint.b, tint.a, opaque);
    return true;
}

bool SceneDrawer::DrawSprite(const FrameList& frame, const FrameItem& item, const Letterbox& box) {
    const Sprite& sprite = *item.sprite;
    const float w = item.w, h = item.h;
    int texW = 0, texH = 0;
    if (sprite.width > 0 && sprite.height > 0) {
        float r = RasterScale(std::max(w / sprite.width, h / sprite.height));
        texW = std::max(1, static_cast<int>(std::lround(sprite.width * r)));
        texH = std::max(1, static_cast<int>(std::lround(sprite.height * r)));
    } else {
        texW = std::max(1, static_cast<int>(std::lround(w)));
        texH = std::max(1, static_cast<int>(std::lround(h)));
    }
    bool opaque = false;
    SDL_Texture* texture = textures_.Get(sprite.file, texW, texH, &opaque);
    if (!texture) return false;

    SDL_FRect dst{item.x, item.y, w, h};
    SDL_FPoint centre{item.cx, item.cy};
    int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
    const Color& color = item.color;
    SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    if (item.maskCount > 0)
        return DrawMasked(texture, dst, centre, item.rotation, item.flipX, item.flipY, tint,
                          frame.MaskPoints(item), item.maskCount);
    if (item.rotation == 0.0f && flip == 0 && DrawUpright(texture, opaque, dst, box, tint)) return true;
    // The world turns counter-clockwise with y up; SDL turns clockwise with y down.
    out_->CopyEx(texture, nullptr, dst, -static_cast<double>(item.rotation), &centre, flip, tint.r, tint.g,
                 tint.b, tint.a);
    return true;
}

bool SceneDrawer::DrawMasked(SDL_Texture* texture, const SDL_FRect& dst, const SDL_FPoint& centre,
                             float rotation, bool flipX, bool flipY, const SDL_Color& tint, const Vec2* mask,
                             std::size_t maskCount) {
    if (maskCount < 3) return false;
    // The rectangle's corners, turned as SDL would turn it (clockwise on screen by -rotation,
    // about `centre`): the top-left one and the steps to the top-right and bottom-left ones.
    const float radians = -rotation * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const Vec2 pivot{dst.x + centre.x, dst.y + centre.y};
    auto turned = [&](float x, float y) {
        float dx = x - pivot.x, dy = y - pivot.y;
        return Vec2{pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
    };
    const Vec2 topLeft = turned(dst.x, dst.y);
    const Vec2 across = turned(dst.x + dst.w, dst.y) - topLeft, down = turned(dst.x, dst.y + dst.h) - topLeft;
    const float det = Cross(across, down);
    if (!(std::fabs(det) > 0)) return false;
    Corners poly{};
    poly[0] = topLeft;
    poly[1] = topLeft + across;
    poly[2] = topLeft + across + down;
    poly[3] = topLeft + down;
    std::size_t n = CutToShape(poly, 4, mask, maskCount);
    if (n < 3) return false;

    // Corners on whole pixels, each with the texel that lies there: the software renderer puts
    // corners on whole pixels anyway, and would then map each triangle a little differently, a
    // step where an edge of the picture crosses from one triangle to the next. A corner moved
    // past the rectangle's edge takes the edge's texel (SDL refuses texture places outside 0..1).
    std::array<SDL_Vertex, kMaxCorners> vertices{};
    float area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 p{std::round(poly[i].x), std::round(poly[i].y)};
        Vec2 d = p - topLeft;
        float a = Clamp01(Cross(d, down) / det),
              b = Clamp01(Cross(across, d) / det);  // d = a across + b down
        float u = flipX ? 1 - a : a, v = flipY ? 1 - b : b;
        vertices[i] = {{p.x, p.y}, tint, {u, v}};
    }
    for (std::size_t i = 0; i < n; ++i) {
        const SDL_FPoint& p = vertices[i].position;
        const SDL_FPoint& q = vertices[(i + 1) % n].position;
        area += p.x * q.y - p.y * q.x;
    }
    if (std::fabs(area) < 1.0f) return false;  // under a pixel's worth: nothing shows

    std::array<int, (kMaxCorners - 2) * 3> indices{};
    for (std::size_t i = 1; i + 1 < n; ++i) {
        indices[(i - 1) * 3] = 0;
        indices[(i - 1) * 3 + 1] = static_cast<int>(i);
        indices[(i - 1) * 3 + 2] = static_cast<int>(i + 1);
    }
    out_->Geometry(texture, vertices.data(), static_cast<int>(n), indices.data(),
                   static_cast<int>((n - 2) * 3));
    return true;
}

}  // namespace engine
