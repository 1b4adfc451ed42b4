#include "game/foundation/Pool.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/foundation/ObjectPool.h"

namespace fruitcup {
namespace {

bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

// ---- the ring buffer ----

void Pool::SlotQueue::push_back(const Slot& s) {
    if (size_ == buffer_.size()) {
        // Unroll into a buffer twice as big, oldest first.
        std::vector<Slot> bigger(std::max<std::size_t>(8, buffer_.size() * 2));
        for (std::size_t i = 0; i < size_; ++i) bigger[i] = (*this)[i];
        buffer_.swap(bigger);
        head_ = 0;
    }
    buffer_[Wrap(size_)] = s;
    ++size_;
}

Pool::Slot Pool::SlotQueue::pop_front() {
    Slot s = buffer_[head_];
    buffer_[head_] = Slot{};
    head_ = Wrap(1);
    --size_;
    return s;
}

void Pool::SlotQueue::erase(std::size_t i) {
    if (i < size_ / 2) {
        for (std::size_t k = i; k > 0; --k) buffer_[Wrap(k)] = buffer_[Wrap(k - 1)];
        buffer_[head_] = Slot{};
        head_ = Wrap(1);
    } else {
        for (std::size_t k = i; k + 1 < size_; ++k) buffer_[Wrap(k)] = buffer_[Wrap(k + 1)];
        buffer_[Wrap(size_ - 1)] = Slot{};
    }
    --size_;
}

std::size_t Pool::SlotQueue::find(const engine::Object* object) const {
    for (std::size_t front = 0, back = size_; front < back; ++front) {
        if (const Slot& s = buffer_[Wrap(front)]; s.ptr == object && s.Get()) return front;
        --back;
        if (back == front) break;
        if (const Slot& s = buffer_[Wrap(back)]; s.ptr == object && s.Get()) return back;
    }
    return size_;
}

// ---- the pool ----

Pool::Pool(const engine::Object* templ, std::string_view groupName)
    : template_(templ),
      groupName_(IsBlank(groupName) && templ ? std::string_view(templ->Name()) : groupName) {}

engine::Object* Pool::Spawn() {
    while (!inactive_.empty()) {
        engine::Object* o = inactive_.pop_front().Get();
        if (!o || o->IsDestroyed()) continue;  // destroyed elsewhere while it waited
        o->SetActive(true);
        o->SetParent(nullptr, true);
        active_.push_back(Slot(*o));
        return o;
    }
    const engine::Object* templ = template_.Get();
    if (!templ) return nullptr;
    engine::Object* copy = templ->GetScene().Instantiate(*templ, nullptr, false);
    copy->SetName(templ->Name());
    active_.push_back(Slot(*copy));
    return copy;
}

void Pool::Despawn(engine::Object& object) {
    // Taken off the handed-out list before parking, so a disable handler that despawns it
    // again finds it no longer handed out.
    if (std::size_t i = active_.find(&object); i < active_.size()) {
        active_.erase(i);
    } else if (inactive_.find(&object) < inactive_.size()) {
        engine::LogWarning("pool \"" + object.Name() +
                           "\": an instance was put back while already parked; it will be handed out twice");
    }
    Park(object);
}

void Pool::DespawnAll() {
    // One at a time from the front: handlers run by parking may despawn or spawn instances of
    // this pool and always see the list as it is.
    while (!active_.empty()) {
        if (engine::Object* o = active_.pop_front().Get()) Park(*o);
    }
}

void Pool::Destroy() {
    DespawnAll();
    while (!inactive_.empty()) {
        if (engine::Object* o = inactive_.pop_front().Get()) o->GetScene().Destroy(o);
    }
    template_.Reset();
}

void Pool::Park(engine::Object& object) {
    engine::Transform* container = ObjectPool::Get(groupName_);
    object.SetParent(container ? &container->Owner() : nullptr, true);
    object.SetActive(false);
    inactive_.push_back(Slot(object));
}

}  // namespace fruitcup
