/*
 * Places UI rectangles inside their parent's rectangle and keeps named integer properties in a
 * fixed-size table. The setters store anchors, pivot, size delta or anchored position and report a
 * layout change only when the value differs; Layout later turns them into rect_ and the
 * Transform's local position. Two fields link one layout to the next: written_ reveals moves made
 * through the Transform, and lastReference_ lets SetAnchoredPosition move the object without
 * waiting. Corner, centre and hit queries read rect_, so they reflect the last Layout or
 * SetDrivenSize call.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/data/Template.h"

namespace engine {

UiRect UiRect::Intersect(const UiRect& a, const UiRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    // Rectangles that do not meet get size 0 instead of a negative one: spans 0..10 and 20..30
    // give x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Material::SetInt(std::string_view property, int value) {
    for (std::size_t i = 0; i < count_; ++i)
        if (properties_[i].Name() == property) {
            properties_[i].value = value;
            return true;
        }
    // The search above runs first, so a full table still accepts new values for names it already
    // holds; only a new name can be refused.
    if (property.size() > kMaxNameLength || count_ == kMaxProperties) return false;
    Property& p = properties_[count_++];
    std::copy(property.begin(), property.end(), p.name.begin());
    p.length = static_cast<std::uint8_t>(property.size());
    p.value = value;
    return true;
}

int Material::GetInt(std::string_view property, int fallback) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (properties_[i].Name() == property) return properties_[i].value;
    return fallback;
}

bool Material::HasInt(std::string_view property) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (properties_[i].Name() == property) return true;
    return false;
}

// ---- RectTransform ----

void RectTransform::SetAnchorMin(Vec2 anchor) {
    if (AssignChanged(anchorMin_, anchor)) NoteLayoutChange();
}

void RectTransform::SetAnchorMax(Vec2 anchor) {
    if (AssignChanged(anchorMax_, anchor)) NoteLayoutChange();
}

void RectTransform::SetPivot(Vec2 pivot) {
    if (AssignChanged(pivot_, pivot)) NoteLayoutChange();
}

void RectTransform::SetSizeDelta(Vec2 size) {
    if (AssignChanged(sizeDelta_, size)) NoteLayoutChange();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    if (AssignChanged(anchored_, position)) NoteLayoutChange();
    // Set even when the value did not change, so an explicit (0, 0) before the first layout is not
    // replaced by the local position.
    anchoredSet_ = true;
    if (!laidOut_) return;
    Transform& t = GetTransform();
    Vec3 local = t.LocalPosition();
    local.x = lastReference_.x + position.x;
    local.y = lastReference_.y + position.y;
    t.SetLocalPosition(local);
    // Recording the write keeps the next Layout from mistaking it for a move made through the
    // Transform.
    written_ = {local.x, local.y};
}

Vec2 RectTransform::OffsetMin() const {
    return {anchored_.x - sizeDelta_.x * pivot_.x, anchored_.y - sizeDelta_.y * pivot_.y};
}

Vec2 RectTransform::OffsetMax() const {
    return {anchored_.x + sizeDelta_.x * (1 - pivot_.x), anchored_.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::SetOffsetMin(Vec2 offset) {
    // Taken before SetSizeDelta, because OffsetMax depends on the size. With anchored x 0, width
    // 100 and pivot 0.5 the edges are -50 and 50; an offset of -70 gives width 120 and anchored x
    // -10, and the right edge stays at 50.
    Vec2 max = OffsetMax();
    SetSizeDelta({max.x - offset.x, max.y - offset.y});
    SetAnchoredPosition({offset.x + sizeDelta_.x * pivot_.x, offset.y + sizeDelta_.y * pivot_.y});
}

void RectTransform::SetOffsetMax(Vec2 offset) {
    Vec2 min = OffsetMin();
    SetSizeDelta({offset.x - min.x, offset.y - min.y});
    SetAnchoredPosition({min.x + sizeDelta_.x * pivot_.x, min.y + sizeDelta_.y * pivot_.y});
}

void RectTransform::Stretch(Vec2 offsetMin, Vec2 offsetMax) {
    SetAnchorMin({0, 0});
    SetAnchorMax({1, 1});
    // Each call keeps the other edge, so both hold at the end. Offsets 10 and -10 leave a size
    // delta of -20, which is 180 wide in a parent of 200.
    SetOffsetMin(offsetMin);
    SetOffsetMax(offsetMax);
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    const Transform& t = GetTransform();
    return {t.TransformPoint({rect_.x, rect_.y, 0}), t.TransformPoint({rect_.x, rect_.YMax(), 0}),
            t.TransformPoint({rect_.XMax(), rect_.YMax(), 0}), t.TransformPoint({rect_.XMax(), rect_.y, 0})};
}

Vec3 RectTransform::WorldCenter() const {
    Vec2 c = rect_.Center();
    return GetTransform().TransformPoint({c.x, c.y, 0});
}

bool RectTransform::ContainsWorldPoint(Vec3 world) const {
    const Transform& t = GetTransform();
    Vec3 s = t.LossyScale();
    if (s.x == 0 || s.y == 0) return false;  // a rectangle scaled to nothing covers nothing
    world.z = t.Position().z;
    Vec3 local = t.InverseTransformPoint(world);
    return rect_.Contains({local.x, local.y});
}

void RectTransform::Layout(const UiRect& parent) {
    // The pivot's point within the anchor area, as a share of the parent. Anchors 0 and 1 with
    // pivot 0.5 give 0.5, so a parent from x = -100 with width 200 has its reference at x = 0.
    Vec2 lerp{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
              anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    Vec2 reference{parent.x + parent.width * lerp.x, parent.y + parent.height * lerp.y};
    Transform& t = GetTransform();
    Vec3 local = t.LocalPosition();
    // written_ means nothing before the first layout, so the check for outside moves starts with
    // the second one.
    if (!laidOut_) {
        if (!anchoredSet_) anchored_ = {local.x, local.y};
    } else if (local.x != written_.x || local.y != written_.y) {
        // Moved through the Transform since the last layout: that is the new anchored position.
        anchored_ = {local.x - reference.x, local.y - reference.y};
    }
    float w = parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    float h = parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    // The rectangle is stored around the pivot at (0, 0): width 180 and pivot 0.5 run from -90 to
    // 90.
    if (AssignChanged(rect_, UiRect{-pivot_.x * w, -pivot_.y * h, w, h})) NoteDrawnChange();
    local.x = reference.x + anchored_.x;
    local.y = reference.y + anchored_.y;
    t.SetLocalPosition(local);
    written_ = {local.x, local.y};
    lastReference_ = reference;
    laidOut_ = true;
    anchoredSet_ = true;  // a copy made from now on starts from this anchored position
}

// Changes size only: the local position, written_ and laidOut_ stay as they were.
void RectTransform::SetDrivenSize(Vec2 size) {
    SetSizeDelta(size);
    if (AssignChanged(rect_, UiRect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y}))
        NoteLayoutChange();
}

// Needs pivot_ and sizeDelta_ to be read already, which the order in Fields ensures. An
// "anchoredPosition" wins over the offsets, which are then not applied.
void RectTransform::ReadPlacement(FieldKey& key, Vec2& anchored) {
    FieldReader& reader = key.Reader();
    const Json& raw = reader.Raw();
    if (key.Present()) {
        Vec2 p{};
        key.Read(p);
        anchored = p;
        anchoredSet_ = true;
    } else if (raw.contains("offsetMin") || raw.contains("offsetMax")) {
        Vec3 local = reader.Node().GetTransform().LocalPosition();
        anchored = {local.x, local.y};
        anchoredSet_ = true;
        // Current edges serve as defaults, so data may give just one offset and keep the other
        // edge.
        Vec2 min = OffsetMin(), max = OffsetMax();
        reader.Field("offsetMin", min);
        reader.Field("offsetMax", max);
        sizeDelta_ = {max.x - min.x, max.y - min.y};
        anchored = {min.x + sizeDelta_.x * pivot_.x, min.y + sizeDelta_.y * pivot_.y};
    }
    if (raw.contains("sizeDelta") && (raw.contains("offsetMin") || raw.contains("offsetMax")))
        reader.Report("sizeDelta", "give either sizeDelta or offsetMin/offsetMax, not both");
}

}  // namespace engine
