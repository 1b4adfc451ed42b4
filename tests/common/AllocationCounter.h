// Counts calls of the global operator new, to show that a path allocates nothing once warm.
#pragma once

#include <cstddef>
#include <utility>

namespace fruitcup::test {

/// Global operator new calls so far in this process (this test program replaces operator new).
std::size_t AllocationCount();

/// Global operator new calls made while `f` runs.
template <class F>
std::size_t AllocationsIn(F&& f) {
    const std::size_t before = AllocationCount();
    std::forward<F>(f)();
    return AllocationCount() - before;
}

}  // namespace fruitcup::test
