// One contender for the queue's lock, for the race tests: waits until the
// moment given (nanoseconds of the real-time clock), takes the lock of the
// library once, prints "ours" or "held <label>", then keeps its pid alive
// until its input closes.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/model/queue_lock.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kavro-app <library> <start-ns>\n");
    return 2;
  }
  long long at = std::atoll(argv[2]);
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec * 1000000000LL + now.tv_nsec >= at) break;
  }
  queue::LockState got = queue::take_lock(argv[1], ::getpid());
  if (got.kind == queue::LockState::Ours)
    std::printf("ours\n");
  else
    std::printf("held %s\n", got.holder.c_str());
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}
