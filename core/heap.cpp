#include "core/heap.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/job.h"

namespace heap {

namespace {

using Mallctl = int (*)(const char*, void*, std::size_t*, void*, std::size_t);

// jemalloc's control call, looked up rather than linked: the libraries
// also run on glibc's malloc (the tests).
Mallctl jemalloc_ctl() {
  static const auto mallctl = reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
  return mallctl;
}

}  // namespace

void give_back() {
  // 4096 is MALLCTL_ARENAS_ALL: every arena.
  if (auto mallctl = jemalloc_ctl(); mallctl && mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0) == 0) return;
  malloc_trim(0);
}

void warm(std::size_t bytes) {
  if (!jemalloc_ctl()) return;
  // Blocks of 1 MiB are this thread's arena's and go back to it when freed,
  // where the freed blocks next to each other are joined: under the 8 MiB
  // of jemalloc's "oversize" line in all, the pages are kept (dirty) for the
  // arena's next slabs, not given back to the system at once.
  constexpr std::size_t kBlock = std::size_t(1) << 20;
  std::vector<void*> blocks;
  for (std::size_t taken = 0; taken < bytes; taken += kBlock)
    if (void* b = std::malloc(kBlock)) blocks.push_back(b);
  Job<bool>::start([blocks = std::move(blocks)] {
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    for (void* b : blocks) {
      const auto from = (std::uintptr_t(b) + page - 1) & ~(page - 1);
      const auto to = (std::uintptr_t(b) + kBlock) & ~(page - 1);
      // Faulted in on this thread by a write to each page while the block
      // is still ours (a fault takes only its own area's lock, where
      // populating the range would hold up the other threads' mappings);
      // once freed its pages wait in the arena, dirty, for its next slabs.
      for (auto at = from; at < to; at += page) *reinterpret_cast<volatile char*>(at) = 0;
      std::free(b);
    }
    return true;
  });
}

}  // namespace heap
