// Giving the heap's free pages back to the system, and warming fresh ones.
#pragma once

#include <cstddef>

namespace heap {

// Returns what the allocator holds free to the system: jemalloc's arenas
// are purged when it is the allocator (kavro-app and the benchmarks), else
// glibc's heaps are trimmed.
void give_back();

// Has a helper thread fault in about `bytes` (under 8 MiB) of fresh pages
// for the calling thread's jemalloc arena (nothing on glibc's malloc), so
// that the thread's next allocations find their pages ready instead of
// faulting each one in.
void warm(std::size_t bytes);

}  // namespace heap
