#include "core/heap.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstddef>

namespace heap {

void give_back() {
  // jemalloc's control call, looked up rather than linked: the libraries
  // also run on glibc's malloc (the tests).
  using Mallctl = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
  static const auto mallctl = reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
  // 4096 is MALLCTL_ARENAS_ALL: every arena.
  if (mallctl && mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0) == 0) return;
  malloc_trim(0);
}

}  // namespace heap
