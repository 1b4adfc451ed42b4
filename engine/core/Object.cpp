/*
 * Keeps the scene tree consistent while objects are moved, reordered, switched on or off and given
 * components. World placement is not stored: reads walk up the parents, and the world setters
 * convert to local values and hand them to the local setters, which report changes to the scene.
 * Activity runs downwards instead: each object caches its combined flag, RefreshActive passes a
 * change on to the subtree, and UpdateComponentState turns it into component callbacks. Edits that
 * affect the layout also mark the layout roots above.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace engine {

Entity* detail::FindCopy(const CloneMap& map, const Entity* from) {
    return map.Find(from);
}

// ---- Transform ----

Transform* Transform::Parent() const {
    Object* p = owner_->Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::Changed(bool layout) {
    owner_->scene_->NoteDrawnChange();
    if (layout && owner_->layoutNode_) owner_->MarkLayoutDirty();
}

void Transform::SetLocalPosition(Vec3 position) {
    // The layout reads a rectangle's local position (a move is taken as its new anchored
    // position); its rotation and scale it neither reads nor writes.
    if (AssignChanged(localPosition_, position)) Changed(true);
}

void Transform::SetLocalRotation(Quat rotation) {
    if (AssignChanged(localRotation_, rotation)) Changed(false);
}

void Transform::SetLocalScale(Vec3 scale) {
    if (AssignChanged(localScale_, scale)) Changed(false);
}

// Recurses to the root, then applies each local placement on the way back down.
Transform::Pose Transform::WorldPose() const {
    Transform* p = Parent();
    if (!p) return {localPosition_, localRotation_, localScale_};
    return PoseUnder(p->WorldPose());
}

Vec3 Transform::Position() const {
    Transform* p = Parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    Transform* p = Parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quat Transform::Rotation() const {
    Transform* p = Parent();
    return p ? p->Rotation() * localRotation_ : localRotation_;
}

// Takes the parent's turn off from the left: with a parent at 90 degrees about z, a world rotation
// of 120 is stored as 30.
void Transform::SetRotation(Quat world) {
    Transform* p = Parent();
    SetLocalRotation(p ? p->Rotation().Inverse() * world : world);
}

Vec3 Transform::LossyScale() const {
    Transform* p = Parent();
    return p ? Vec3::Scale(p->LossyScale(), localScale_) : localScale_;
}

// Scale, then rotate, then move: with position (10, 0, 0), 90 degrees about z and scale 2, local
// (1, 0, 0) becomes (2, 0, 0), (0, 2, 0) and finally (10, 2, 0).
Vec3 Transform::TransformPoint(Vec3 local) const {
    Pose w = WorldPose();
    return w.position + w.rotation.Rotate(Vec3::Scale(w.scale, local));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Pose w = WorldPose();
    Vec3 v = w.rotation.Inverse().Rotate(world - w.position);
    Vec3 s = w.scale;
    // An axis scaled to zero has no inverse; it yields 0 rather than infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

// ---- Object ----

Object::Object(Scene& scene, std::string name) : scene_(&scene), transform_(*this), name_(std::move(name)) {
    RegisterIn(scene.Entities());
}

Object::~Object() = default;

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->NoteDrawnChange();
    MarkLayoutDirty();
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    scene_->NoteDrawnChange();
}

void Object::MarkLayoutDirty() {
    for (Object* o = this; o; o = o->parent_)
        if (o->layoutRoot_)
            for (auto& c : o->components_)
                if (c->layoutRoot_) c->layoutDirty_ = true;
}

// Needed when the parent changes, as the roots inside the moved subtree are out of reach of the
// upward walk.
void Object::MarkLayoutDirtyBelow() {
    MarkLayoutDirty();
    // Below: a canvas in the subtree may have become a root (or stopped being one).
    auto mark = [](auto& self, Object& o) -> void {
        for (Object* ch : o.children_) {
            if (ch->layoutRoot_)
                for (auto& c : ch->components_)
                    if (c->layoutRoot_) c->layoutDirty_ = true;
            self(self, *ch);
        }
    };
    mark(mark, *this);
}

void Object::RefreshActive(bool parentActive) {
    // While the scene is constructing, objects count as inactive, which holds back Awake and
    // OnEnable.
    bool now = parentActive && activeSelf_ && scene_->constructing_ == 0;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Loops by index and rereads the size, because the callbacks run here may add components or
    // children and so reallocate the vectors.
    for (std::size_t i = 0; i < components_.size(); ++i) UpdateComponentState(*components_[i]);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(now);
}

// Brings one component in line with its object's state; a repeated call with nothing changed fires
// no callback twice. The flags are set before the callbacks, so a nested call from inside one does
// not run it again.
void Object::UpdateComponentState(Component& c) {
    if (activeInHierarchy_ && !c.awoken_ && !c.destroyPending_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Worked out after Awake, which may have disabled or destroyed the component.
    bool live = activeInHierarchy_ && c.enabled_ && !c.destroyPending_;
    if (live && !c.live_) {
        c.live_ = true;
        c.OnEnable();
        if (!c.started_) scene_->QueueStart(&c);
    } else if (!live && c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    if (!activeInHierarchy_) scene_->Routines().StopAllFor(&c);
}

Component* Object::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    // These flags are only ever switched on here; they let the layout walks skip objects without
    // looking at their components.
    layoutNode_ = layoutNode_ || raw->layoutNode_;
    layoutRoot_ = layoutRoot_ || raw->layoutRoot_;
    raw->RegisterIn(scene_->Entities());
    components_.push_back(std::move(c));
    scene_->RegisterComponent(raw);
    // Comes after the component is owned, listed and registered, so that its Awake can already
    // reach the object and be found on it.
    if (scene_->constructing_ == 0) UpdateComponentState(*raw);
    scene_->NoteDrawnChange();
    MarkLayoutDirty();
    return raw;
}

void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == this || (parent && parent->IsChildOf(this))) return;  // would make a cycle
    scene_->NoteDrawnChange();
    // The old ancestors must be marked before the link is cut, since the walk follows `parent_`.
    if (parent_) parent_->MarkLayoutDirty();
    Vec3 pos{}, scale{};
    Quat rot{};
    // Read while still under the old parent; afterwards the same calls would give values under the
    // new one.
    if (keepWorld) {
        pos = transform_.Position();
        rot = transform_.Rotation();
        scale = transform_.LossyScale();
    }
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        scene_->RemoveRoot(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        scene_->AddRoot(this);
    }
    if (keepWorld) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        // Divides out the new parent's scale: world scale 6 under a parent of 2 is stored as 3. On
        // an axis where the parent's scale is 0, the world value is stored as it is.
        Vec3 ps = parent_ ? parent_->transform_.LossyScale() : Vec3::One();
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        transform_.SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    MarkLayoutDirtyBelow();
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

std::size_t Object::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Object::SetSiblingIndex(std::size_t index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    const auto old = static_cast<std::size_t>(it - list.begin());
    list.erase(it);
    // Clamped after the removal, so the largest index means last: in a list of three, two remain
    // and the object goes in at 2. `index` is thus the final position, comparable with `old`.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
    if (index == old) return;
    scene_->NoteDrawnChange();
    MarkLayoutDirty();
}

void Object::SetAsLastSibling() {
    SetSiblingIndex(static_cast<std::size_t>(-1));
}

// Takes one name per step: "Board/Layer 1" looks for a child "Board", then for "Layer 1" below it.
// The first match is final, so a second sibling "Board" is not tried if the rest fails. An empty
// path returns this object.
Object* Object::Find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const Object* next = nullptr;
        for (auto* ch : cur->children_)
            if (ch->name_ == head && !ch->destroyPending_) {
                next = ch;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(cur);
}

// Starts at the parent, so an object is not its own child, and a null `ancestor` gives false.
bool Object::IsChildOf(const Object* ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

}  // namespace engine
