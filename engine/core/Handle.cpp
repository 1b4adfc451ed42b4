#include "engine/core/Handle.h"

namespace engine {

std::uint32_t EntityTable::Register(Entity* e, std::uint32_t& genOut) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].ptr = e;
    genOut = slots_[index].gen;
    return index;
}

void EntityTable::Release(std::uint32_t index) {
    Slot& s = slots_[index];
    s.ptr = nullptr;
    ++s.gen;
    if (s.gen == 0) s.gen = 1;
    free_.push_back(index);
}

Entity::~Entity() {
    if (table_) table_->Release(index_);
}

}  // namespace engine
