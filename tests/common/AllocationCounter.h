// Counts calls of the global operator new, to show that a path allocates nothing once warm.
#pragma once

#include <cstddef>

namespace fruitcup::test {

/// Global operator new calls so far in this process (this test program replaces operator new).
std::size_t AllocationCount();

}  // namespace fruitcup::test
