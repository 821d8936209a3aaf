// What the note benchmarks share: French-like words for generated turns, a
// still audio source, and this thread's processor time.
#pragma once

#include <time.h>

#include <iterator>
#include <random>
#include <string>

#include "record/player.h"

namespace note_bench {

inline const char* kWords[] = {"alors",  "le",     "devis",  "client",   "semaine", "projet", "budget",
                               "on",     "va",     "revoir", "la",       "liste",   "avec",   "Marc",
                               "et",     "Julie",  "demain", "pour",     "kavrot",  "livrer", "avant",
                               "vendredi", "donc", "voilà",  "je",       "pense",   "que"};

inline std::string sentence(std::mt19937& rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string(kWords[rng() % std::size(kWords)]);
  return s;
}

// Audio that plays without moving.
class Still final : public Audio {
 public:
  void play() override {}
  void pause() override {}
  double position() override { return 1234.5; }
  void seek(double) override {}
  void set_rate(float) override {}
  double duration() override { return 7200; }
  bool ended() override { return false; }
};

// This thread's processor time, less disturbed by a busy machine.
inline double cpu_ms() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

}  // namespace note_bench
