/*
 * Keeps a camera's view settings, converts between screen pixels and world points, and picks which
 * cameras draw and in what order. Enabling puts a camera in the shared live list, and disabling or
 * destroying takes it out. Main and AllCameras read that list afresh on each call and filter it by
 * scene and destruction state. The conversions read the platform's screen on each call, so a
 * resize takes effect without any notice to the camera.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/LiveSet.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/data/Template.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

std::uint64_t g_nextCreationOrder = 1;

std::vector<Camera*>& LiveList() {
    return LiveSet<Camera>::Items();
}

Screen CurrentScreen() {
    const Platform* platform = Platform::TryCurrent();
    return platform ? platform->screen : Screen{};
}

// A live camera of the current engine's scene that is not on its way out.
bool Usable(const Camera& c, const Scene* scene) {
    // With no current scene this test is skipped, so live cameras of every scene pass.
    if (scene && &c.GetScene() != scene) return false;
    if (c.IsDestroyed()) return false;
    for (const Object* o = &c.Owner(); o; o = o->Parent())
        if (o->IsDestroyed()) return false;
    return true;
}

const Scene* CurrentScene() {
    return Scene::TryCurrent();
}

// Creation order breaks depth ties, so std::sort needs no stability: depths 0, 0, -1 made as 3, 7,
// 9 draw as 9, 3, 7.
bool DrawsBefore(const Camera* a, const Camera* b) {
    return a->Depth() != b->Depth() ? a->Depth() < b->Depth() : a->CreationOrder() < b->CreationOrder();
}

}  // namespace

Camera::Camera() : creationOrder_(g_nextCreationOrder++) {}

// FrameList::Prepare skips frames whose draw version stands still, so writing the field without
// NoteDrawnChange could leave the old picture on screen.
void Camera::SetOrthographicSize(float size) {
    if (AssignChanged(orthographicSize_, size)) NoteDrawnChange();
}

void Camera::SetDepth(float depth) {
    if (AssignChanged(depth_, depth)) NoteDrawnChange();
}

void Camera::SetCullingMask(int mask) {
    if (AssignChanged(cullingMask_, mask)) NoteDrawnChange();
}

void Camera::SetBackgroundColor(Color color) {
    if (AssignChanged(backgroundColor_, color)) NoteDrawnChange();
}

Camera::~Camera() {
    Unlist();
}

void Camera::OnEnable() {
    LiveSet<Camera>::Add(this, &Camera::liveIndex_);
}

void Camera::OnDisable() {
    Unlist();
}

void Camera::Unlist() {
    LiveSet<Camera>::Remove(this, &Camera::liveIndex_);
}

float Camera::Aspect() const {
    Screen s = CurrentScreen();
    return s.height > 0 && s.width > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

Vec2 Camera::HalfExtents() const {
    return {orthographicSize_ * Aspect(), orthographicSize_};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 pixels) const {
    Screen s = CurrentScreen();
    float w = s.width > 0 ? static_cast<float>(s.width) : 1.0f;
    float h = s.height > 0 ? static_cast<float>(s.height) : 1.0f;
    Vec2 half = HalfExtents();
    Vec2 center = GetTransform().Position().xy();
    // Pixels become -1..1 across the view, then scale by the half extents. On an 800 × 600 screen
    // with size 5, pixel (800, 300) gives (1, 0), about 6.67 units right of the centre.
    return {center.x + (2.0f * pixels.x / w - 1.0f) * half.x,
            center.y + (2.0f * pixels.y / h - 1.0f) * half.y};
}

Camera::ScreenMap Camera::ScreenMapping() const {
    Screen s = CurrentScreen();
    ScreenMap map;
    map.width = s.width > 0 ? static_cast<float>(s.width) : 1.0f;
    map.height = s.height > 0 ? static_cast<float>(s.height) : 1.0f;
    map.half = HalfExtents();
    map.centre = GetTransform().Position().xy();
    return map;
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    return ScreenMapping().ToScreen(world);
}

bool Camera::SeesLayer(int layer) const {
    // The range test comes first because shifting 32 bits by a negative count or by 32 and more is
    // undefined.
    return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(cullingMask_) >> layer) & 1u) != 0;
}

Camera* Camera::Main() {
    const Scene* scene = CurrentScene();
    Camera* named = nullptr;
    Camera* lowest = nullptr;
    for (Camera* c : LiveList()) {
        if (!Usable(*c, scene)) continue;
        // A named camera wins whatever its depth, so both candidates are tracked in one pass.
        if (c->Owner().Name() == kMainCameraName && (!named || c->CreationOrder() < named->CreationOrder()))
            named = c;
        if (!lowest || DrawsBefore(c, lowest)) lowest = c;
    }
    return named ? named : lowest;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    const Scene* scene = CurrentScene();
    out.clear();
    for (Camera* c : LiveList())
        if (Usable(*c, scene)) out.push_back(c);
    std::sort(out.begin(), out.end(), DrawsBefore);
}

void Camera::ReadCullingMask(FieldKey& key, int& mask) {
    if (!key.Present()) return;
    const Json& value = key.Value();
    if (!value.is_array()) {
        key.Read(mask);
        return;
    }
    // Layer names are easier to keep right in data than bit numbers.
    std::uint32_t bits = 0;
    // One unknown name leaves the mask untouched, yet the loop goes on so that each bad name is
    // reported. An empty list gives 0, which sees no layer.
    bool ok = true;
    for (const auto& name : value) {
        int layer = name.is_string() ? NameToLayer(name.get<std::string>()) : -1;
        if (layer < 0) {
            key.Report("names no known layer: " + name.dump());
            ok = false;
            continue;
        }
        bits |= 1u << layer;
    }
    if (ok) mask = static_cast<int>(bits);
}

}  // namespace engine
