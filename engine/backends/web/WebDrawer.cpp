#include "engine/backends/web/WebDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

bool BoldName(std::string_view font) {
    static constexpr std::string_view kBold = "bold";
    auto it = std::search(font.begin(), font.end(), kBold.begin(), kBold.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != font.end();
}

}  // namespace

void WebDrawer::Put(WebOp op, std::initializer_list<float> values) {
    calls_.push_back(static_cast<float>(op));
    calls_.push_back(static_cast<float>(values.size()));
    calls_.insert(calls_.end(), values.begin(), values.end());
}

int WebDrawer::ImageId(std::string_view file) {
    if (file.empty()) return -1;
    auto it = ids_.find(file);
    if (it != ids_.end()) return it->second;
    const int id = static_cast<int>(files_.size());
    files_.emplace_back(Resources::Root() + "/" + std::string(file));
    ids_.emplace(std::string(file), id);
    return id;
}

std::size_t WebDrawer::TakeNewImages(std::size_t& first) {
    first = announced_;
    const std::size_t count = files_.size() - announced_;
    announced_ = files_.size();
    return count;
}

void WebDrawer::Record(int width, int height, int logicalWidth, int logicalHeight) {
    calls_.clear();
    text_.clear();
    sprites_ = particles_ = uiItems_ = 0;
    if (width <= 0 || height <= 0 || logicalWidth <= 0 || logicalHeight <= 0) return;
    box_.width = static_cast<float>(width);
    box_.height = static_cast<float>(height);
    box_.sx = box_.width / static_cast<float>(logicalWidth);
    box_.sy = box_.height / static_cast<float>(logicalHeight);
    box_.logicalHeight = static_cast<float>(logicalHeight);
    if (const Camera* main = Camera::Main()) {
        const Color c = main->BackgroundColor();
        Put(WebOp::Fill, {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1, 0, 0, box_.width, box_.height});
    }
    Camera::AllCameras(cameras_);
    list_.Collect();
    for (const Camera* camera : cameras_) {
        DrawCamera(*camera);
        DrawUi(camera);
    }
    DrawUi(nullptr);
}

void WebDrawer::DrawCamera(const Camera& camera) {
    queue_.Collect(camera);
    view_ = camera.ScreenMapping();
    // The effects this camera sees, by sorting order (insertion sort: equal orders keep their
    // list order and nothing is allocated).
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
    auto drawEffect = [this](const ParticleEffect& effect) {
        const Sprite* sprite = SpriteLibrary::Find(effect.settings.sprite);
        if (!sprite) return;
        const float aspect = sprite->width > 0 ? sprite->height / sprite->width : 1.0f;
        for (const Particle& p : effect.Particles())
            if (DrawSprite(*sprite, effect.WorldPosition(p), {p.size, p.size * aspect}, {0.5f, 0.5f},
                           p.rotation, p.color, false, false, nullptr))
                ++particles_;
    };
    std::size_t next = 0;
    for (const RenderItem& item : queue_) {
        while (next < effects_.size() && effects_[next]->settings.sortingOrder < item.sortingOrder)
            drawEffect(*effects_[next++]);
        if (DrawSprite(*item.sprite, item.position, item.size, item.pivot, item.rotation, item.color,
                       item.flipX, item.flipY, item.mask ? &item : nullptr))
            ++sprites_;
    }
    while (next < effects_.size()) drawEffect(*effects_[next++]);
}

bool WebDrawer::DrawSprite(const Sprite& sprite, Vec3 position, Vec2 size, Vec2 pivot, float rotation,
                           Color color, bool flipX, bool flipY, const RenderItem* masked) {
    if (!(color.a > 0)) return false;
    const Vec2 half = view_.half;
    if (!(half.x > 0 && half.y > 0)) return false;
    const float w = size.x * box_.width / (2.0f * half.x);
    const float h = size.y * box_.height / (2.0f * half.y);
    if (!(w >= 0.05f && h >= 0.05f)) return false;
    const int image = ImageId(sprite.file);
    if (image < 0) return false;
    // The pivot's place in the picture (y down), then the rectangle around it; a flip mirrors
    // the image about its pivot, so the pivot's place in the rectangle is mirrored too.
    const Vec2 screen = view_.ToScreen(position);
    const float px = (flipX ? 1.0f - pivot.x : pivot.x) * w;
    const float py = (1.0f - (flipY ? 1.0f - pivot.y : pivot.y)) * h;
    const float x = screen.x * box_.sx - px, y = (box_.logicalHeight - screen.y) * box_.sy - py;
    if (masked) {
        const Transform::Pose& pose = masked->maskPose;
        const auto& points = masked->mask->Points();
        if (points.size() < 3) return false;
        calls_.push_back(static_cast<float>(WebOp::Shape));
        calls_.push_back(static_cast<float>(1 + 2 * points.size()));
        calls_.push_back(static_cast<float>(points.size()));
        for (const Vec2& p : points) {
            const Vec3 world = pose.position + pose.rotation.Rotate(Vec3::Scale(pose.scale, Vec3(p)));
            const Vec2 s = view_.ToScreen(world);
            calls_.push_back(s.x * box_.sx);
            calls_.push_back((box_.logicalHeight - s.y) * box_.sy);
        }
    }
    // The world turns counter-clockwise with y up; the canvas turns clockwise with y down.
    Put(WebOp::Image,
        {static_cast<float>(image), Clamp01(color.r), Clamp01(color.g), Clamp01(color.b), Clamp01(color.a), x,
         y, w, h, -rotation, px, py, static_cast<float>((flipX ? 1 : 0) | (flipY ? 2 : 0)), 0, 0, 1, 1});
    return true;
}

void WebDrawer::DrawUi(const Camera* camera) {
    for (std::size_t i = 0; i < list_.size(); ++i) {
        const Camera* c = list_[i].camera;
        const bool mine =
            camera ? c == camera : !c || std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end();
        if (mine) DrawUiItem(i);
    }
}

void WebDrawer::DrawUiItem(std::size_t index) {
    const UiDrawItem& item = list_[index];
    if (item.maskShape && !item.showMaskShape) return;
    if (!(item.color.a > 0)) return;
    // Where the item may draw: its clip rectangle and, inside masks, every mask's rectangle.
    bool clipped = item.clipped;
    UiRect clip = item.clipRect;
    const UiRect* cutOut = nullptr;
    if (item.stencilCompare == StencilCompare::Equal) {
        for (int m = item.maskIndex; m >= 0 && m < static_cast<int>(index);) {
            clip = clipped ? UiRect::Intersect(clip, list_[m].rect) : list_[m].rect;
            clipped = true;
            const int outer = list_[m].maskIndex;
            if (outer >= m) break;
            m = outer;
        }
    } else if (item.stencilCompare == StencilCompare::NotEqual && item.maskIndex >= 0 &&
               static_cast<std::size_t>(item.maskIndex) < list_.size()) {
        cutOut = &list_[item.maskIndex].rect;
    }
    if (clipped) {
        const float left = std::floor(clip.x * box_.sx), right = std::ceil(clip.XMax() * box_.sx);
        const float top = std::floor((box_.logicalHeight - clip.YMax()) * box_.sy);
        const float bottom = std::ceil((box_.logicalHeight - clip.y) * box_.sy);
        if (!(right > left && bottom > top)) return;
        Put(WebOp::Clip, {left, top, right - left, bottom - top});
    }
    bool drawn = false;
    switch (item.kind) {
        case UiDrawKind::Image:
            drawn = DrawUiImage(item, cutOut);
            break;
        case UiDrawKind::RawImage:
            drawn = DrawUiRaw(item);
            break;
        case UiDrawKind::Text:
            drawn = DrawUiText(item);
            break;
    }
    if (clipped) Put(WebOp::Unclip, {});
    if (drawn) ++uiItems_;
}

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
    const float cx = item.pivot.x * box_.sx - x, cy = (box_.logicalHeight - item.pivot.y) * box_.sy - y;
    const Color& c = item.color;
    // Image rows run top-down; t counts from the bottom.
    Put(WebOp::Image, {static_cast<float>(image), Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a), x,
                       y, (x1 - x0) * box_.sx, (y1 - y0) * box_.sy, -item.rotation, cx, cy,
                       static_cast<float>(flip), s0, 1 - t1, s1, 1 - t0});
}

bool WebDrawer::DrawUiImage(const UiDrawItem& item, const UiRect* cutOut) {
    const UiRect& r = item.rect;
    if (!(r.width > 0 && r.height > 0)) return false;
    const int image = item.spriteInfo ? ImageId(item.spriteInfo->file) : -1;
    if (item.spriteInfo && image < 0) return false;
    auto s = [&](float u) { return item.flipX ? 1 - u : u; };
    auto t = [&](float v) { return item.flipY ? 1 - v : v; };

    if (item.imageType == ImageType::Filled) {
        std::array<Vec2, 8> points{};
        const std::size_t n =
            FillPolygon(item.fillMethod, item.fillOrigin, item.fillAmount, item.fillClockwise, points);
        if (n < 3) return false;
        // The share that shows as a shape (turned with the item), the whole image drawn inside it.
        const float radians = item.rotation * kPi / 180.0f;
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
        const float u0 = std::clamp((cutOut->x - r.x) / r.width, 0.0f, 1.0f);
        const float u1 = std::clamp((cutOut->XMax() - r.x) / r.width, 0.0f, 1.0f);
        const float v0 = std::clamp((cutOut->y - r.y) / r.height, 0.0f, 1.0f);
        const float v1 = std::clamp((cutOut->YMax() - r.y) / r.height, 0.0f, 1.0f);
        if (u1 > u0 && v1 > v0) {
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
    if (image < 0 || !(uv.width > 0 && uv.height > 0)) {
        UiQuad(image, item, r.x, r.y, r.XMax(), r.YMax(), 0, 0, 1, 1);
        return true;
    }
    // One piece per repeat of the image that the UV rectangle reaches into.
    constexpr int kMaxTiles = 64;
    const int i0 = static_cast<int>(std::floor(uv.x)), i1 = static_cast<int>(std::ceil(uv.XMax()));
    const int j0 = static_cast<int>(std::floor(uv.y)), j1 = static_cast<int>(std::ceil(uv.YMax()));
    if ((i1 - i0) * (j1 - j0) > kMaxTiles) return false;
    for (int i = i0; i < i1; ++i) {
        for (int j = j0; j < j1; ++j) {
            const float a0 = std::max(uv.x, static_cast<float>(i)),
                        a1 = std::min(uv.XMax(), static_cast<float>(i + 1));
            const float b0 = std::max(uv.y, static_cast<float>(j)),
                        b1 = std::min(uv.YMax(), static_cast<float>(j + 1));
            if (!(a1 > a0 && b1 > b0)) continue;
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
    const float offset = static_cast<float>(text_.size());
    text_.append(item.text);
    const bool bold = item.fontStyle == FontStyle::Bold || BoldName(item.font);
    const float outline = item.outlineWidth > 0 && item.outlineColor.a > 0 ? item.outlineWidth * box_.sy : 0;
    const Color& c = item.color;
    const Color& o = item.outlineColor;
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
