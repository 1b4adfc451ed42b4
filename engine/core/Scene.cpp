/*
 * Runs a scene's object life cycle: building and copying object trees, calling components in a
 * fixed order each tick, and taking destroyed things apart. `objects_` owns the objects, while the
 * root, component and queue lists hold plain pointers or weak `Ref`s that must be cleaned before
 * the owner lets go. Destroy marks, stops routines and queues; FlushDestroyed later does the
 * deleting, so callbacks in the same tick can still touch a doomed object. Component lists get
 * null holes during a tick and are compacted only in the flush, so TickBeforeDraw needs a
 * FlushDestroyed after it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace engine {

namespace {
std::uint64_t g_nextSerial = 1;
}

Scene::Scene(const Time& time) : time_(time), serial_(g_nextSerial++), routines_(time) {}

Scene::~Scene() {
    Clear();
}

Object* Scene::CreateObject(std::string name, Object* parent) {
    auto obj = std::make_unique<Object>(*this, std::move(name));
    Object* raw = obj.get();
    // Must equal the object's position in `objects_`, since DestroyObjectNow uses it to find the
    // owning pointer without a search.
    raw->storeIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    roots_.push_back(raw);
    NoteDrawnChange();
    if (parent) raw->SetParent(parent, false);
    // While Instantiate is building, a new object stays inactive until the finished copy is
    // activated through RefreshActive.
    if (constructing_ > 0) raw->activeInHierarchy_ = false;
    return raw;
}

void Scene::AddRoot(Object* o) {
    roots_.push_back(o);
}
void Scene::RemoveRoot(Object* o) {
    std::erase(roots_, o);
}

void Scene::RegisterComponent(Component* c) {
    components_.push_back(c);
    updaters_.push_back(c);
    lateUpdaters_.push_back(c);
}

void Scene::QueueStart(Component* c) {
    // The flag keeps a component from being queued twice; TickBeforeDraw clears it when it takes
    // the entry.
    if (c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

Object* Scene::CopyTree(const Object& source, CloneMap& map) {
    Object* copy = CreateObject(source.name_);
    copy->activeSelf_ = source.activeSelf_;
    copy->activeInHierarchy_ = false;
    copy->layer_ = source.layer_;
    copy->transform_.localPosition_ = source.transform_.localPosition_;
    copy->transform_.localRotation_ = source.transform_.localRotation_;
    copy->transform_.localScale_ = source.transform_.localScale_;
    map.Add(&source, copy);
    for (auto& c : source.components_) {
        if (c->destroyPending_) continue;
        if (auto cc = c->Clone()) {
            Component* raw = copy->Attach(std::move(cc));
            map.Add(c.get(), raw);
        }
    }
    for (auto* ch : source.children_) {
        if (ch->destroyPending_) continue;
        Object* cc = CopyTree(*ch, map);
        // CreateObject listed the copy as a root, so it is taken out before being linked by hand
        // under its parent copy.
        RemoveRoot(cc);
        cc->parent_ = copy;
        copy->children_.push_back(cc);
    }
    return copy;
}

namespace {
void RemapTree(Object& o, const CloneMap& map) {
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) o.ComponentAt(i)->RemapReferences(map);
    for (auto* ch : o.Children()) RemapTree(*ch, map);
}
}  // namespace

Object* Scene::Instantiate(const Object& source, Object* parent, bool keepWorld) {
    CloneMap map;
    ++constructing_;
    Object* copy = CopyTree(source, map);
    // Remapping waits for the whole tree, because a component may refer to an object or component
    // that is copied after it.
    RemapTree(*copy, map);
    --constructing_;
    if (keepWorld) {
        Vec3 pos = source.transform_.Position();
        Quat rot = source.transform_.Rotation();
        Vec3 scale = source.transform_.LossyScale();
        copy->SetParent(parent, false);
        copy->transform_.SetPosition(pos);
        copy->transform_.SetRotation(rot);
        // World scale too, as SetParent(keepWorld) keeps it.
        Vec3 ps = parent ? parent->transform_.LossyScale() : Vec3::One();
        // Turns world scale into local scale per axis: 6 under a parent scale of 2 gives 3. A
        // parent axis of 0 cannot be divided by, so the world value is used as it is.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        copy->transform_.SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    } else if (parent) {
        copy->SetParent(parent, false);
    }
    // SetParent may have touched the flag, so it is reset and RefreshActive starts from inactive.
    // A copy without a parent counts as having an active one.
    copy->activeInHierarchy_ = false;
    NoteDrawnChange();
    copy->MarkLayoutDirtyBelow();
    copy->RefreshActive(copy->parent_ ? copy->parent_->activeInHierarchy_ : true);
    return copy;
}

void Scene::Destroy(Object* object) {
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    NoteDrawnChange();
    if (object->parent_) object->parent_->MarkLayoutDirty();
    destroyObjects_.push_back(object);
    StopRoutinesBelow(*object);  // nothing of a doomed object runs on, even in this frame
}

void Scene::StopRoutinesBelow(Object& o) {
    for (auto& c : o.components_) routines_.StopAllFor(c.get());
    for (auto* ch : o.children_) StopRoutinesBelow(*ch);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    NoteDrawnChange();
    component->owner_->MarkLayoutDirty();
    destroyComponents_.push_back(component);
    routines_.StopAllFor(component);
}

void Scene::DestroyComponentNow(Component* c) {
    NoteDrawnChange();
    if (c->live_) {
        // Cleared before the callback, so the component already reads as not live inside its own
        // OnDisable.
        c->live_ = false;
        c->OnDisable();
    }
    c->destroyPending_ = true;
    if (c->awoken_) c->OnDestroy();
    routines_.Forget(c);
    // Entries are nulled, not erased, because a loop may be walking these lists by index and an
    // erase would shift later components past it.
    for (auto* list : {&components_, &updaters_, &lateUpdaters_})
        std::replace(list->begin(), list->end(), c, static_cast<Component*>(nullptr));
    std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
    holes_ = true;
}

// The child loop ends because each child erases itself from `children_` on its way out.
void Scene::DestroyObjectNow(Object* o) {
    o->destroyPending_ = true;
    // Children first, so that a parent's OnDestroy still sees its own components alive.
    while (!o->children_.empty()) DestroyObjectNow(o->children_.back());
    for (auto& c : o->components_) DestroyComponentNow(c.get());
    if (o->parent_) {
        std::erase(o->parent_->children_, o);
    } else {
        RemoveRoot(o);
    }
    std::size_t idx = o->storeIndex_;
    // Removal by swapping with the last: with 4 objects and index 1, the object at 3 moves to 1
    // and its `storeIndex_` becomes 1. Store order is therefore not creation order.
    std::unique_ptr<Object> keep = std::move(objects_[idx]);
    if (idx + 1 != objects_.size()) {
        objects_[idx] = std::move(objects_.back());
        objects_[idx]->storeIndex_ = idx;
    }
    objects_.pop_back();
    // `keep` deletes the object and its components here.
}

void Scene::FlushDestroyed() {
    // Repeats until both queues are empty, since OnDisable or OnDestroy may destroy more.
    // Components queued meanwhile are handled before the next object.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        if (!destroyComponents_.empty()) {
            std::vector<Ref<Component>> list;
            // Swapped out first, so a Destroy call from a callback adds to the emptied member and
            // not to the list being walked.
            list.swap(destroyComponents_);
            for (auto& ref : list) {
                Component* c = ref.Get();
                // Gone already, or going with its object.
                if (!c || c->owner_->destroyPending_) continue;
                DestroyComponentNow(c);
                auto& comps = c->owner_->components_;
                // This erase deletes the component, so it must follow DestroyComponentNow, which
                // removes the scene's plain pointers to it.
                std::erase_if(comps, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            }
            continue;
        }
        Ref<Object> ref = destroyObjects_.back();
        destroyObjects_.pop_back();
        if (Object* o = ref.Get()) DestroyObjectNow(o);  // none when it went with an ancestor
    }
    if (holes_) {
        std::erase(components_, nullptr);
        std::erase(updaters_, nullptr);
        std::erase(lateUpdaters_, nullptr);
        holes_ = false;
    }
}

void Scene::Clear() {
    NoteDrawnChange();
    // Walks a copy, as DestroyObjectNow removes each root from `roots_`.
    for (auto* r : std::vector<Object*>(roots_)) {
        r->destroyPending_ = true;
        DestroyObjectNow(r);
    }
    destroyObjects_.clear();
    destroyComponents_.clear();
    startQueue_.clear();
    components_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    holes_ = false;
}

Object* Scene::Find(std::string_view path) const {
    auto slash = path.find('/');
    // "A/B/C" gives head "A" and passes "B/C" to that root's Find; without a slash the head is the
    // whole path. The first matching root decides: a later one of the same name is not tried if
    // the rest is not found.
    std::string_view head = path.substr(0, slash);
    for (auto* r : roots_)
        if (r->name_ == head && !r->destroyPending_)
            return slash == std::string_view::npos ? r : r->Find(path.substr(slash + 1));
    return nullptr;
}

void Scene::TickBeforeDraw() {
    // 1. Start, for everything enabled since the last frame.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        // The loop reads the queue's size anew each turn, so a component queued by another's Start
        // is started in this same pass.
        Component* c = startQueue_[i];
        if (!c) continue;
        c->startQueued_ = false;
        // A component disabled since it was queued is dropped here unstarted and has to be queued
        // again.
        if (c->live_ && !c->started_) {
            c->started_ = true;
            c->Start();
        }
    }
    startQueue_.clear();
    // 2. Update, in creation order; components made during the loop wait for the next frame.
    RunUpdates<false>(updaters_);
    // 3. Routines.
    routines_.Step();
    // 4. LateUpdate.
    RunUpdates<true>(lateUpdaters_);
}

template <bool Late>
void Scene::RunUpdates(std::vector<Component*>& list) {
    // Indexes, as components made by an Update are added to the list (and wait for the next frame).
    const std::size_t n = list.size();
    bool dropped = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Skips holes, disabled components, and those enabled after the start pass, whose Start
        // has not run yet.
        if (!c || !c->live_ || !c->started_) continue;
        if constexpr (Late) {
            c->LateUpdate();
            // Only noted here; the erase waits until after the loop so that the indexes stay
            // valid. `components_` keeps the entry, so broadcasts still reach it.
            dropped = dropped || c->noLateUpdate_;
        } else {
            c->Update();
            dropped = dropped || c->noUpdate_;
        }
    }
    // Those that turned out to have none are not called again (holes stay for the compaction).
    if (dropped)
        std::erase_if(list, [](const Component* c) { return c && (Late ? c->noLateUpdate_ : c->noUpdate_); });
}

void Scene::Tick() {
    TickBeforeDraw();
    FlushDestroyed();
}

template <class F>
void Scene::ForEachLive(F&& f) {
    // The count is taken once, so components added by a callback do not get this broadcast.
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->live_) f(*c);
}

void Scene::BroadcastPause(bool paused) {
    ForEachLive([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastQuit() {
    ForEachLive([](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace engine
