#pragma once
// Heap allocations counted by the program's replacement operator new (linked in from
// AllocationCounter.cpp by lowlight_bench(... COUNT_ALLOCATIONS)): benchmarks read the count
// before and after the measured work to show a loop that allocates nothing.
#include <cstddef>

namespace bench {
std::size_t AllocationCount();
} // namespace bench
