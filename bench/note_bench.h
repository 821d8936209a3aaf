// What the note benchmarks share: French-like words for generated turns, the
// two-hour conversation's meta.json and transcript, a still audio source, and
// this thread's processor time.
#pragma once

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>

#include <fmt/format.h>

#include "core/files.h"
#include "core/json.h"
#include "core/state_file.h"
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

inline void write(const std::filesystem::path& p, const Json& j) {
  if (auto w = state_file::replace(p, files::render(j)); !w) {
    fmt::print(stderr, "{:#}\n", w.error());
    std::exit(1);
  }
}

// The two-hour conversation 20990101-100000's meta.json.
inline void two_hour_meta(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  Json meta = Json::parse(R"({"id": "20990101-100000", "recorded_at": "2099-01-01T10:00:00+01:00",
    "duration": 7200, "source": "call", "kind": "conversation", "status": "done"})");
  meta["id"] = folder.filename().string();
  write(folder / "meta.json", meta);
}

// The two-hour conversation as the pipeline leaves it: its meta.json (its
// id the folder's name) and 1,500 turns (or as many as given) of four
// speakers, the words drawn from rng.
inline void two_hours(const std::filesystem::path& folder, std::mt19937& rng, int turns = 1500) {
  two_hour_meta(folder);
  Json t = Json::object();
  t["speakers"] = Json::array();
  for (int i = 1; i <= 4; ++i)
    t["speakers"].push_back(Json::object({{"label", "S" + std::to_string(i)},
                                          {"name", i == 1 ? "Moi" : "Personne " + std::to_string(i)},
                                          {"confidence", i < 3 ? "high" : "low"},
                                          {"is_owner", i == 1}}));
  t["turns"] = Json::array();
  for (int i = 0; i < turns; ++i)
    t["turns"].push_back(Json::object({{"i", i},
                                       {"speaker", "S" + std::to_string(1 + i % 4)},
                                       {"start", i * 4.8},
                                       {"end", i * 4.8 + 4.5},
                                       {"text", sentence(rng, 4 + int(rng() % 33))}}));
  write(folder / "transcript.json", t);
}

// Preferences, home and data folders under root; offscreen unless told.
inline void keep_to(const std::filesystem::path& root) {
  setenv("KAVRO_PREFS", (root / "settings.json").c_str(), 1);
  setenv("KAVRO_HOME", (root / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Audio that plays without moving.
class Still final : public Audio {
 public:
  std::expected<void, std::string> play() override { return {}; }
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
