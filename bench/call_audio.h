// Sound for the call benchmarks: a tone into the private daemon's microphone
// and out of its speakers for the whole call.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "tests/platform/audio_daemon.h"

namespace bench {

// The daemon as the sound backend; false, with its failure printed, when it
// did not start.
inline bool use_daemon(const testing_audio::Daemon& daemon) {
  if (!daemon.error.empty()) {
    std::fprintf(stderr, "%s\n", daemon.error.c_str());
    return false;
  }
  audio::use(audio::pulse(daemon.server));
  return true;
}

class Tones {
 public:
  Tones(testing_audio::Daemon& daemon, double seconds) {
    auto tone = daemon.dir / "tone.wav";
    daemon.run({"/usr/bin/sox", "-q", "-n", "-r", "48000", "-c", "2", tone.string(), "synth",
                std::to_string(seconds), "sine", "440", "vol", "0.3"});
    for (const char* sink : {"micsink", "speakers"})
      players_.push_back(daemon.spawn({"/usr/bin/paplay", "-d", sink, tone.string()}));
  }
  ~Tones() {
    for (auto& p : players_) {
      p.kill(SIGTERM);
      testing_audio::Daemon::wait(p);
    }
  }
  Tones(const Tones&) = delete;
  Tones& operator=(const Tones&) = delete;

 private:
  std::vector<process::Child> players_;
};

}  // namespace bench
