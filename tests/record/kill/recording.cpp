// Records a call into the folder it is given until it is killed. Once both
// sides are open it prints, every tick, the steady clock in nanoseconds and
// the samples each side has taken in (its file plus its write buffer).
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "record/recorder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: recording <folder>\n");
    return 2;
  }
  record::Recorder r(argv[1]);
  r.start(std::nullopt);
  for (;;) {
    r.tick();
    if (r.state() == record::RecorderState::Recording && r.session()) {
      auto& mic = r.session()->side(record::Side::Mic);
      auto& mac = r.session()->side(record::Side::Mac);
      auto at = std::chrono::steady_clock::now().time_since_epoch();
      std::printf("%lld %llu %llu\n", static_cast<long long>(std::chrono::nanoseconds(at).count()),
                  static_cast<unsigned long long>(mic.written()), static_cast<unsigned long long>(mac.written()));
      std::fflush(stdout);
    } else if (r.state() == record::RecorderState::Idle) {
      std::fprintf(stderr, "the recording did not start\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(66));
  }
}
