// Giving the heap's free pages back to the system.
#pragma once

namespace heap {

// Returns what the allocator holds free to the system: jemalloc's arenas
// are purged when it is the allocator (kavro-app and the benchmarks), else
// glibc's heaps are trimmed.
void give_back();

}  // namespace heap
