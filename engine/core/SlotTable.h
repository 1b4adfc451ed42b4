// Pointers kept by slot index and generation, for weak handles: a slot's generation changes
// when its pointer is released, so an old (index, generation) pair stops matching, and freed
// slots are used again. Scene objects and components (Handle.h) and routines (Routine.h) are
// looked up this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class SlotTable {
  public:
    /// Puts `item` in a free slot (or a new one); returns its index and sets `genOut` to the
    /// slot's generation.
    std::uint32_t Register(T* item, std::uint32_t& genOut) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        slots_[index].ptr = item;
        genOut = slots_[index].gen;
        return index;
    }
    /// Empties slot `index` and moves its generation on (never to 0, which no handle holds).
    void Release(std::uint32_t index) {
        Slot& s = slots_[index];
        s.ptr = nullptr;
        if (++s.gen == 0) s.gen = 1;
        free_.push_back(index);
    }
    /// The item in slot `index` if it is still of generation `gen`, else none.
    [[nodiscard]] T* Get(std::uint32_t index, std::uint32_t gen) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.gen == gen ? s.ptr : nullptr;
    }
    [[nodiscard]] std::size_t LiveCount() const { return slots_.size() - free_.size(); }

  private:
    struct Slot {
        T* ptr = nullptr;
        std::uint32_t gen = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine
