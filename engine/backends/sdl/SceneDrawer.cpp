#include "engine/backends/sdl/SceneDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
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

void SceneDrawer::Draw(const Letterbox& box) {
    own_.Clear();
    Record(box, own_);
    own_.Replay(renderer_);
}

void SceneDrawer::Record(const Letterbox& box, DrawCommands& out) {
    sprites_ = particles_ = 0;
    if (box.width <= 0 || box.height <= 0) return;
    out_ = &out;
    if (const Camera* main = Camera::Main()) {
        Color c = main->backgroundColor;
        SDL_Rect all{0, 0, box.width, box.height};
        out.Fill(all, ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
    }
    Camera::AllCameras(cameras_);
    ui_.Collect();
    for (const Camera* camera : cameras_) {
        DrawCamera(*camera, box);
        ui_.Draw(camera, cameras_, box, out);
    }
    ui_.Draw(nullptr, cameras_, box, out);
    out_ = nullptr;
}

void SceneDrawer::DrawCamera(const Camera& camera, const Letterbox& box) {
    queue_.Collect(camera);
    view_ = camera.ScreenMapping();

    // The effects this camera sees, by sorting order; insertion sort keeps equal orders in list
    // order without the buffer std::stable_sort would allocate.
    effects_.clear();
    const Scene* scene = &camera.GetScene();
    for (const ParticleEffect* e : ParticleEffect::Live()) {
        if (&e->GetScene() != scene || e->ParticleCount() == 0 || !camera.SeesLayer(e->Owner().Layer()))
            continue;
        effects_.push_back(e);
        for (std::size_t i = effects_.size() - 1;
             i > 0 && effects_[i - 1]->settings.sortingOrder > e->settings.sortingOrder; --i)
            std::swap(effects_[i - 1], effects_[i]);
    }

    std::size_t nextEffect = 0;
    for (const RenderItem& item : queue_) {
        while (nextEffect < effects_.size() &&
               effects_[nextEffect]->settings.sortingOrder < item.sortingOrder)
            DrawEffect(*effects_[nextEffect++], box);
        if (DrawSprite(*item.sprite, box, item.position, item.size, item.pivot, item.rotation, item.color,
                       item.flipX, item.flipY))
            ++sprites_;
    }
    while (nextEffect < effects_.size()) DrawEffect(*effects_[nextEffect++], box);
}

void SceneDrawer::DrawEffect(const ParticleEffect& effect, const Letterbox& box) {
    const Sprite* sprite = SpriteLibrary::Find(effect.settings.sprite);
    if (!sprite) return;
    // A particle's size is its width; the sprite's own proportions give the height.
    float aspect = sprite->width > 0 ? sprite->height / sprite->width : 1.0f;
    for (const Particle& p : effect.Particles()) {
        if (DrawSprite(*sprite, box, effect.WorldPosition(p), {p.size, p.size * aspect}, {0.5f, 0.5f},
                       p.rotation, p.color, false, false))
            ++particles_;
    }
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

bool SceneDrawer::DrawSprite(const Sprite& sprite, const Letterbox& box, Vec3 position, Vec2 size, Vec2 pivot,
                             float rotation, Color color, bool flipX, bool flipY) {
    if (!(color.a > 0)) return false;
    const Vec2 half = view_.half;
    if (!(half.x > 0 && half.y > 0)) return false;
    float pixelsPerUnitX = static_cast<float>(box.width) / (2.0f * half.x);
    float pixelsPerUnitY = static_cast<float>(box.height) / (2.0f * half.y);
    float w = size.x * pixelsPerUnitX;
    float h = size.y * pixelsPerUnitY;
    if (!(w >= 0.05f && h >= 0.05f)) return false;  // also drops not-a-number sizes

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

    // The pivot's place in the picture (y down), then the rectangle around it. A flip mirrors the
    // image about its pivot, so the pivot's place in the rectangle is mirrored too.
    Vec2 screen = view_.ToScreen(position);
    float px = (flipX ? 1.0f - pivot.x : pivot.x) * w;
    float py = (1.0f - (flipY ? 1.0f - pivot.y : pivot.y)) * h;
    float sx = static_cast<float>(box.width) / static_cast<float>(box.logicalWidth);
    float sy = static_cast<float>(box.height) / static_cast<float>(box.logicalHeight);
    SDL_FRect dst{screen.x * sx - px, (static_cast<float>(box.logicalHeight) - screen.y) * sy - py, w, h};
    SDL_FPoint centre{px, py};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);

    SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    if (rotation == 0.0f && flip == 0 && DrawUpright(texture, opaque, dst, box, tint)) return true;
    // The world turns counter-clockwise with y up; SDL turns clockwise with y down.
    out_->CopyEx(texture, nullptr, dst, -static_cast<double>(rotation), &centre, flip, tint.r, tint.g, tint.b,
                 tint.a);
    return true;
}

}  // namespace engine
