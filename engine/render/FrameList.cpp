#include "engine/render/FrameList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/AppName.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

// The current engine's scene's draw version, where the scene keeps one (Scene::DrawVersion); a
// scene without one leaves the source unset, and every frame is then built and compared.
template <class S>
constexpr std::uint64_t (*SceneDrawVersion())() {
    if constexpr (requires(const S& s) { s.DrawVersion(); }) {
        return [] {
            const S* scene = S::TryCurrent();
            return scene ? static_cast<std::uint64_t>(scene->DrawVersion()) : 0;
        };
    } else {
        return nullptr;
    }
}

std::uint64_t (*g_drawVersion)() = SceneDrawVersion<Scene>();

// The app's FRAME_CHECK variable (FRUITCUP_FRAME_CHECK for the game): 1 turns the net on.
bool CheckingFromEnvironment() {
    const std::string name = AppEnvironmentVariable("FRAME_CHECK");
    const char* v = name.empty() ? nullptr : std::getenv(name.c_str());
    return v && *v && std::string_view(v) != "0";
}

bool& CheckingDefault() {
    static bool on = CheckingFromEnvironment();
    return on;
}

std::function<void(const std::string&)>& UnbumpedHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

std::string_view KindName(FrameItemKind kind) {
    switch (kind) {
        case FrameItemKind::Background:
            return "background";
        case FrameItemKind::Sprite:
            return "sprite";
        case FrameItemKind::Particle:
            return "particles";
        case FrameItemKind::Ui:
            return "ui";
    }
    return "item";
}

}  // namespace

FrameList::FrameList() : checking_(CheckingDefault()) {
    if (checking_) Reserve();  // a checking list builds every frame from the first
}

void FrameList::Reserve() {
    // Room for a busy screen from the first frame, so that a frame larger than any before (a
    // popup, a toast coming in) seldom has to grow the lists while the game runs.
    reserved_ = true;
    for (auto* items : {&items_, &lastItems_}) items->reserve(kRoomItems);
    for (auto* ui : {&ui_, &lastUi_}) ui->reserve(kRoomUi);
    for (auto* points : {&points_, &lastPoints_}) points->reserve(kRoomPoints);
    for (auto* strings : {&strings_, &lastStrings_}) strings->reserve(kRoomCharacters);
    offsets_.reserve(kRoomUi);
    cameras_.reserve(8);
    effects_.reserve(32);
}

void FrameList::SetCheckingByDefault(bool on) {
    CheckingDefault() = on;
}
bool FrameList::CheckingByDefault() {
    return CheckingDefault();
}
void FrameList::SetUnbumpedHandler(std::function<void(const std::string&)> handler) {
    UnbumpedHandler() = std::move(handler);
}
void FrameList::SetDrawVersionSource(std::uint64_t (*source)()) {
    g_drawVersion = source;
}
bool FrameList::HasDrawVersionSource() {
    return g_drawVersion != nullptr;
}
std::uint64_t (*FrameList::DrawVersionSource())() {
    return g_drawVersion;
}

bool FrameList::Prepare(const FrameSize& size, std::uint64_t cacheVersion, bool force) {
    checkingThisFrame_ = false;
    const bool moved = force || !valid_ || !g_drawVersion || g_drawVersion() != drawVersion_ ||
                       cacheVersion != cacheVersion_ || !(size == size_);
    if (moved) {
        if (force) valid_ = false;
        if (cacheVersion != cacheVersion_) valid_ = false;
        return true;
    }
    if (checking_) {
        checkingThisFrame_ = true;
        return true;
    }
    ++skipped_;
    return false;
}

void FrameList::Swap() {
    std::swap(items_, lastItems_);
    std::swap(ui_, lastUi_);
    std::swap(points_, lastPoints_);
    std::swap(strings_, lastStrings_);
    lastSize_ = size_;
    items_.clear();
    ui_.clear();
    points_.clear();
    strings_.clear();
    offsets_.clear();
}

bool FrameList::Build(const FrameSize& size) {
    if (!reserved_) Reserve();
    Swap();
    ++builds_;
    size_ = size;
    if (g_drawVersion) drawVersion_ = g_drawVersion();
    const bool wasValid = valid_;
    valid_ = true;
    if (size.width > 0 && size.height > 0 && size.logicalWidth > 0 && size.logicalHeight > 0) {
        sx_ = static_cast<float>(size.width) / static_cast<float>(size.logicalWidth);
        sy_ = static_cast<float>(size.height) / static_cast<float>(size.logicalHeight);
        if (const Camera* main = Camera::Main()) {
            FrameItem& background = items_.emplace_back();
            background.kind = FrameItemKind::Background;
            background.source = main;
            background.color = main->BackgroundColor();
        }
        Camera::AllCameras(cameras_);
        list_.Collect();
        for (const Camera* camera : cameras_) {
            AddSprites(*camera);
            AddUi(camera);
        }
        AddUi(nullptr);
        FixStrings();
    }
    const bool same = wasValid && size_ == lastSize_ && SameAsLast();
    if (checkingThisFrame_ && !same) {
        const std::string message = Unbumped();
        if (auto& handler = UnbumpedHandler())
            handler(message);
        else {
            LogError(message);
            std::abort();
        }
    }
    checkingThisFrame_ = false;
    return !same;
}

void FrameList::Drawn(std::uint64_t cacheVersion) {
    cacheVersion_ = cacheVersion;
}

void FrameList::AddSprites(const Camera& camera) {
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
    auto addEffect = [this](const ParticleEffect& effect) {
        const Sprite* sprite = SpriteLibrary::Find(effect.settings.sprite);
        if (!sprite) return;
        // A particle's size is its width; the sprite's own proportions give the height.
        const float aspect = sprite->width > 0 ? sprite->height / sprite->width : 1.0f;
        for (const Particle& p : effect.Particles())
            AddSprite(FrameItemKind::Particle, &effect, *sprite, effect.WorldPosition(p),
                      {p.size, p.size * aspect}, {0.5f, 0.5f}, p.rotation, p.color, false, false, nullptr);
    };
    std::size_t next = 0;
    for (const RenderItem& item : queue_) {
        while (next < effects_.size() && effects_[next]->settings.sortingOrder < item.sortingOrder)
            addEffect(*effects_[next++]);
        AddSprite(FrameItemKind::Sprite, item.renderer, *item.sprite, item.position, item.size, item.pivot,
                  item.rotation, item.color, item.flipX, item.flipY, item.mask ? &item : nullptr);
    }
    while (next < effects_.size()) addEffect(*effects_[next++]);
}

void FrameList::AddSprite(FrameItemKind kind, const Component* source, const Sprite& sprite, Vec3 position,
                          Vec2 size, Vec2 pivot, float rotation, Color color, bool flipX, bool flipY,
                          const RenderItem* masked) {
    if (!(color.a > 0)) return;
    const Vec2 half = view_.half;
    if (!(half.x > 0 && half.y > 0)) return;
    const float pixelsPerUnitX = static_cast<float>(size_.width) / (2.0f * half.x);
    const float pixelsPerUnitY = static_cast<float>(size_.height) / (2.0f * half.y);
    const float w = size.x * pixelsPerUnitX, h = size.y * pixelsPerUnitY;
    if (!(w >= 0.05f && h >= 0.05f)) return;  // also drops not-a-number sizes

    // The pivot's place in the picture (y down), then the rectangle around it. A flip mirrors the
    // image about its pivot, so the pivot's place in the rectangle is mirrored too.
    const Vec2 screen = view_.ToScreen(position);
    const float px = (flipX ? 1.0f - pivot.x : pivot.x) * w;
    const float py = (1.0f - (flipY ? 1.0f - pivot.y : pivot.y)) * h;
    const float logicalHeight = static_cast<float>(size_.logicalHeight);
    FrameItem item;
    item.kind = kind;
    item.source = source;
    item.sprite = &sprite;
    item.x = screen.x * sx_ - px;
    item.y = (logicalHeight - screen.y) * sy_ - py;
    item.w = w;
    item.h = h;
    item.cx = px;
    item.cy = py;
    item.rotation = rotation;
    item.color = color;
    item.flipX = flipX;
    item.flipY = flipY;
    if (masked) {
        // The mask's shape as this camera sees it, in output pixels.
        const Transform::Pose& pose = masked->maskPose;
        const auto& shape = masked->mask->Points();
        if (shape.size() < 3) return;
        item.maskFirst = static_cast<std::uint32_t>(points_.size());
        for (const Vec2& p : shape) {
            if (points_.size() - item.maskFirst == SpriteMask::kMaxPoints) break;
            const Vec3 world = pose.position + pose.rotation.Rotate(Vec3::Scale(pose.scale, Vec3(p)));
            const Vec2 s = view_.ToScreen(world);
            points_.push_back({s.x * sx_, (logicalHeight - s.y) * sy_});
        }
        item.maskCount = static_cast<std::uint32_t>(points_.size() - item.maskFirst);
    }
    items_.push_back(item);
}

void FrameList::AddUi(const Camera* camera) {
    for (std::size_t i = 0; i < list_.size(); ++i) {
        const Camera* c = list_[i].camera;
        const bool mine =
            camera ? c == camera : !c || std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end();
        if (mine) AddUiItem(i);
    }
}

void FrameList::AddUiItem(std::size_t index) {
    const UiDrawItem& item = list_[index];
    if (item.maskShape && !item.showMaskShape) return;
    if (!(item.color.a > 0)) return;

    // Masks are taken as their shape's rectangle. Where the item may draw: its clip rectangle
    // and, inside masks, every mask's rectangle; a cut-out leaves its mask's rectangle out.
    bool clipped = item.clipped;
    UiRect clip = item.clipRect;
    FrameUi ui;
    if (item.stencilCompare == StencilCompare::Equal) {
        // Mask shapes come before what they mask, so the walk out through the masks ends.
        for (int m = item.maskIndex; m >= 0 && m < static_cast<int>(index);) {
            clip = clipped ? UiRect::Intersect(clip, list_[m].rect) : list_[m].rect;
            clipped = true;
            const int outer = list_[m].maskIndex;
            if (outer >= m) break;
            m = outer;
        }
    } else if (item.stencilCompare == StencilCompare::NotEqual && item.maskIndex >= 0 &&
               static_cast<std::size_t>(item.maskIndex) < list_.size()) {
        ui.cutOut = true;
        ui.cutOutRect = list_[item.maskIndex].rect;
    }
    if (clipped) {
        // The output pixels the clip rectangle touches, inside the picture.
        const float height = static_cast<float>(size_.logicalHeight);
        const float left = std::floor(clip.x * sx_), right = std::ceil(clip.XMax() * sx_);
        const float top = std::floor((height - clip.YMax()) * sy_),
                    bottom = std::ceil((height - clip.y) * sy_);
        const int x0 = std::max(static_cast<int>(left), 0), y0 = std::max(static_cast<int>(top), 0);
        const int x1 = std::min(static_cast<int>(left) + static_cast<int>(right - left), size_.width);
        const int y1 = std::min(static_cast<int>(top) + static_cast<int>(bottom - top), size_.height);
        if (!(right - left > 0 && bottom - top > 0) || x1 <= x0 || y1 <= y0) return;
        ui.clipped = true;
        ui.clip = {x0, y0, x1 - x0, y1 - y0};
    }
    ui.item = item;
    // The strings are copied (the components may change theirs before the next frame); their
    // views are set once all are in (FixStrings), when the storage no longer moves.
    auto keep = [this](std::string_view s) {
        const auto at = static_cast<std::uint32_t>(strings_.size());
        strings_.insert(strings_.end(), s.begin(), s.end());
        return at;
    };
    offsets_.push_back({keep(item.text), keep(item.font), keep(item.sprite)});
    FrameItem& entry = items_.emplace_back();
    entry.kind = FrameItemKind::Ui;
    entry.source = item.graphic;
    entry.ui = static_cast<std::uint32_t>(ui_.size());
    ui_.push_back(ui);
}

void FrameList::FixStrings() {
    const std::string_view all(strings_.data(), strings_.size());
    for (std::size_t i = 0; i < ui_.size(); ++i) {
        UiDrawItem& item = ui_[i].item;
        item.text = all.substr(offsets_[i][0], item.text.size());
        item.font = all.substr(offsets_[i][1], item.font.size());
        item.sprite = all.substr(offsets_[i][2], item.sprite.size());
    }
}

bool FrameList::SameAsLast() const {
    return items_ == lastItems_ && ui_ == lastUi_ && points_ == lastPoints_;
}

std::string FrameList::Unbumped() const {
    // The items of this frame that the last one did not have as they are now; the last frame's
    // sources are only compared by address (they may be gone).
    auto sameItem = [this](const FrameItem& a, std::size_t j) {
        const FrameItem& b = lastItems_[j];
        if (!(a == b) && !(a.kind == b.kind && a.source == b.source && a.kind == FrameItemKind::Ui))
            return false;
        if (a.kind == FrameItemKind::Ui) return a.source == b.source && ui_[a.ui] == lastUi_[b.ui];
        if (a.maskCount != b.maskCount) return false;
        return std::equal(points_.begin() + a.maskFirst, points_.begin() + a.maskFirst + a.maskCount,
                          lastPoints_.begin() + b.maskFirst);
    };
    std::string names;
    std::size_t named = 0, changed = 0;
    const Component* lastNamed = nullptr;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const FrameItem& a = items_[i];
        bool found = i < lastItems_.size() && sameItem(a, i);
        for (std::size_t j = 0; !found && j < lastItems_.size(); ++j) found = sameItem(a, j);
        if (found) continue;
        ++changed;
        if (a.source == lastNamed || named == 8) continue;
        lastNamed = a.source;
        ++named;
        if (!names.empty()) names += ", ";
        names += a.source ? "'" + a.source->Owner().Name() + "'" : std::string("(no object)");
        names += " (";
        names += KindName(a.kind);
        if (a.source) {
            names += " ";
            names += a.source->TypeName();
        }
        names += ")";
    }
    std::string message = "the picture changed without a draw version bump: ";
    if (changed == 0)
        message += "the same items in another order, or " +
                   std::to_string(lastItems_.size() > items_.size() ? lastItems_.size() - items_.size() : 0) +
                   " items gone";
    else
        message += std::to_string(changed) + " items new or changed: " + names;
    return message;
}

}  // namespace engine
