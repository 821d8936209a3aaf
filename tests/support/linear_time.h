// For tests that guard against quadratic readers: the least thread CPU time
// of a few runs (CPU time, so a busy machine disturbs it little).
#pragma once

#include <time.h>

#include <algorithm>

namespace test_support {

template <class F>
double least_cpu(F&& run, int runs = 3) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    run();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    best = std::min(best, double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) / 1e9);
  }
  return best;
}

}  // namespace test_support
