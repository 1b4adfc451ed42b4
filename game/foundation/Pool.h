// The instances of one template: those handed out and those parked for reuse.
//
// A pool is made and kept by ObjectPool, which finds it by its template's name. Handed-out
// instances are active and listed in hand-out order; parked ones are inactive children of their
// group's container, in a first-in first-out queue, so the one parked longest comes out first.
// Both lists hold weak references: an instance destroyed elsewhere simply drops out of them.
// Once the lists have held their largest number, spawning and parking allocate nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace fruitcup {

class Pool {
  public:
    /// Keeps `templ` (weakly: a template destroyed elsewhere reads as none) and parks in the
    /// group `groupName`, or in a group named after the template when `groupName` is blank
    /// (empty or white space only); both lists start empty.
    Pool(const engine::Object* templ, std::string_view groupName);

    /// Takes the longest-parked instance, activates it and moves it to the scene root keeping
    /// its world placement; with nothing parked, copies the template at the scene root under the
    /// template's exact name (the copy keeps the template's own active flag). The instance is
    /// appended to the handed-out list. None when nothing is parked and the template is gone.
    engine::Object* Spawn();
    /// Moves `object` under the group's container (made on first need) keeping its world
    /// placement, deactivates it, takes it off the handed-out list when it is there and queues it
    /// last; an object queued already is queued again (and so handed out twice later).
    void Despawn(engine::Object& object);
    /// Parks every handed-out instance as Despawn does, in hand-out order; instances handed out
    /// by handlers that run meanwhile are parked too, so the handed-out list ends empty.
    void DespawnAll();
    /// Parks everything, destroys every parked instance (at the end of the frame) and forgets the
    /// template, so later spawns give none.
    void Destroy();

    /// The group whose container the parked instances wait under.
    [[nodiscard]] const std::string& GroupName() const noexcept { return groupName_; }
    /// The template new instances are copied from, or none.
    [[nodiscard]] const engine::Object* Template() const { return template_.Get(); }
    [[nodiscard]] std::size_t ActiveCount() const noexcept { return active_.size(); }
    [[nodiscard]] std::size_t InactiveCount() const noexcept { return inactive_.size(); }
    /// The handed-out instance at `i` in hand-out order; none when it was destroyed elsewhere.
    [[nodiscard]] engine::Object* ActiveAt(std::size_t i) const { return active_[i].Get(); }
    /// The parked instance at `i` in the queue (0 comes out next); none when destroyed elsewhere.
    [[nodiscard]] engine::Object* InactiveAt(std::size_t i) const { return inactive_[i].Get(); }

  private:
    // One listed instance: the raw pointer makes searching cheap, the reference proves it is
    // still the same live object.
    struct Slot {
        engine::Object* ptr = nullptr;
        engine::Ref<engine::Object> ref;
        Slot() = default;
        explicit Slot(engine::Object& o) : ptr(&o), ref(&o) {}
        [[nodiscard]] engine::Object* Get() const {
            engine::Object* live = ref.Get();
            return live == ptr ? live : nullptr;
        }
    };

    // A ring buffer: first in, first out, with removal in the middle. Keeps its room when
    // emptied, so a pool that has been through a level cycles without allocating.
    class SlotQueue {
      public:
        [[nodiscard]] std::size_t size() const noexcept { return size_; }
        [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
        const Slot& operator[](std::size_t i) const { return buffer_[Wrap(i)]; }
        void push_back(const Slot& s);
        Slot pop_front();
        /// Removes the element at `i`, moving whichever side of it is shorter.
        void erase(std::size_t i);
        /// Index of `object`, or size() when absent. Searches from both ends at once, as an
        /// instance is most often put back soon after it came out or after all others did.
        [[nodiscard]] std::size_t find(const engine::Object* object) const;
        void clear() noexcept { head_ = size_ = 0; }

      private:
        // Buffer position of element `i` (i < buffer size); a branch is cheaper than a division.
        [[nodiscard]] std::size_t Wrap(std::size_t i) const noexcept {
            const std::size_t tail = buffer_.size() - head_;
            return i < tail ? head_ + i : i - tail;
        }
        std::vector<Slot> buffer_;
        std::size_t head_ = 0;
        std::size_t size_ = 0;
    };

    void Park(engine::Object& object);

    engine::Ref<const engine::Object> template_;
    std::string groupName_;
    SlotQueue active_;    // handed out, in hand-out order
    SlotQueue inactive_;  // parked, longest waiting first
};

}  // namespace fruitcup
