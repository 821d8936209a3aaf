// CPU time (user and system) for the benchmarks, which a busy machine
// disturbs less than the wall clock.
#pragma once

#include <sys/resource.h>
#include <time.h>

namespace bench {

// Of the calling thread.
inline double thread_cpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Of the whole process, every thread.
inline double process_cpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

}  // namespace bench
