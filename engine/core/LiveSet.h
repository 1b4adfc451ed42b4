// The live (enabled) components of one type, for the systems that walk them every frame.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// An unordered list of the live T; each T keeps its own place in the member `index` points at,
/// so adding and removing cost O(1) and allocate nothing once the list has grown.
template <class T>
struct LiveSet {
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
    /// Lists `item` unless it is listed already.
    static void Add(T* item, std::size_t T::*index) {
        if (item->*index != kNotListed) return;
        item->*index = Items().size();
        Items().push_back(item);
    }
    /// Takes `item` out, moving the last one into its place.
    static void Remove(T* item, std::size_t T::*index) {
        std::size_t at = item->*index;
        if (at == kNotListed) return;
        auto& list = Items();
        list[at] = list.back();
        list[at]->*index = at;
        list.pop_back();
        item->*index = kNotListed;
    }
};

}  // namespace engine
