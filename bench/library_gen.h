// Makes a realistic library for benchmarks: N recording folders in a data
// folder, each with meta.json, note.json and transcript.json as the
// pipeline leaves them (memos short, calls long), and now and then a
// state.json, calendar.json or corrections.json. Deterministic per seed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/json.h"
#include "core/state_file.h"

#include <stdlib.h>

namespace bench {

// Both ways of filling this keep files equal to the length of all_files. What flag_words writes is
// not added to a result made earlier.
struct LibraryStats {
  size_t recordings = 0;
  size_t files = 0;
  size_t bytes = 0;
  std::vector<std::filesystem::path> all_files;  // every file written
};

// One generator feeds all the choices, so the order of the draws is part of the result: a draw
// added or moved changes everything made after it. A second make on the same object goes on from
// where the first stopped, giving the same folder names with other contents. The distributions are
// the standard library's own, so the same seed may give other values with another one.
class LibraryGen {
 public:
  explicit LibraryGen(uint64_t seed = 1) : rng_(seed) {}

  // Writes count recording folders into data (made if missing).
  LibraryStats make(const std::filesystem::path& data, size_t count) {
    LibraryStats stats;
    std::filesystem::create_directories(data);
    for (size_t i = 0; i < count; ++i) {
      bool call = chance(0.4);
      // Spread over a year, one every ~50 minutes.
      int64_t t = 1735689600 + static_cast<int64_t>(i) * 3000;
      // The name follows from the index alone, at a step of 3,000 s, so no two folders share one:
      // index 0 gives 20250101-000000, index 1 gives 20250101-005000. 10,000 recordings reach over
      // 347 days.
      std::string id = stamp(t);
      auto folder = data / id;
      std::filesystem::create_directories(folder);
      double duration = call ? between(600, 3600) : between(20, 400);
      // A call has 2 to 4 speakers, a memo 1. The transcript and the note get the same number, so
      // the labels the note uses are among the transcript's speakers.
      int speakers = call ? 2 + static_cast<int>(rng_() % 3) : 1;
      emit(stats, folder / "meta.json", files::render(meta(id, t, duration, call)));
      emit(stats, folder / "transcript.json", files::render(transcript(duration, speakers)));
      emit(stats, folder / "note.json", files::render(note(call, speakers)));
      if (chance(0.3)) emit(stats, folder / "state.json", state_file::render(state()));
      // A memo stops at the first test and draws nothing. With 40 % calls, about one recording in
      // five gets this file.
      if (call && chance(0.5)) emit(stats, folder / "calendar.json", state_file::render(calendar(t)));
      if (chance(0.05))
        emit(stats, folder / "corrections.json",
             state_file::render(Json::array({Json::object({{"from", "Jon"}, {"to", "John"}})})));
      ++stats.recordings;
    }
    return stats;
  }

 private:
  // The accented words put multi-byte UTF-8 into the files, and the quoted one makes the JSON
  // writer escape. transcript() also reads this list by position, so inserting a word shifts what
  // it picks.
  static constexpr const char* kWords[] = {
      "the",      "we",       "should",    "ship",    "release", "next",    "week",     "customer", "said",
      "pricing",  "is",       "too",       "high",    "for",     "small",   "teams",    "and",      "that",
      "deadline", "moves",    "to",        "Friday",  "budget",  "review",  "design",   "Kubernetes",
      "migration", "café",    "équipe",    "naïve",   "Zürich",  "so",      "maybe",    "I",        "think",
      "okay",     "right",    "yes",       "no",      "data",    "model",   "latency",  "report",   "Lena",
      "Bob",      "Marta",    "onboarding", "contract", "invoice", "\"quoted\"", "roadmap", "sprint", "bug",
  };

  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  double between(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // Cuts after the second decimal and does not round up: 3.999 gives 3.99.
  double round2(double v) { return static_cast<double>(static_cast<int64_t>(v * 100)) / 100; }

  // lo must be at least 1, because the first character is written without a check for an empty
  // text.
  std::string sentence(int lo, int hi) {
    int n = range(lo, hi);
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (i) s += ' ';
      s += kWords[rng_() % std::size(kWords)];
    }
    // The cast is needed because toupper is undefined for negative char values, which the bytes of
    // accented letters can be. A leading quote mark stays as it is.
    s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    s += chance(0.2) ? "?" : ".";
    return s;
  }

  static std::string utc(int64_t t, const char* pattern) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    // UTC, so folder names do not depend on the time zone of the machine.
    gmtime_r(&tt, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, pattern, &tm);
    return buf;
  }
  static std::string stamp(int64_t t) { return utc(t, "%Y%m%d-%H%M%S"); }
  static std::string moment(int64_t t) { return utc(t, "%Y-%m-%dT%H:%M:%S+01:00"); }

  Json meta(const std::string& id, int64_t t, double duration, bool call) {
    Json m = Json::object();
    m["id"] = id;
    m["title"] = sentence(2, 6);
    m["recorded_at"] = moment(t);
    m["duration"] = round2(duration);
    // A memo draws between two sources; a call draws nothing here.
    m["source"] = call ? "call" : (chance(0.5) ? "iphone" : "file");
    m["kind"] = call ? "conversation" : "memo";
    m["source_path"] = "/home/user/Recordings/" + id + (call ? ".m4a" : ".wav");
    m["queued_at"] = moment(t + 5);
    m["started_at"] = moment(t + 6);
    m["status"] = "done";
    // The state of a finished run: the last of the six steps timed below, full progress, and
    // neither a process nor an error.
    m["step"] = 6;
    m["progress"] = 1.0;
    Json steps = Json::object();
    for (const char* s : {"convert", "transcribe", "diarize", "speakers", "note", "render"})
      steps[s] = round2(between(0.5, 90));
    m["step_seconds"] = steps;
    m["pid"] = nullptr;
    m["error"] = nullptr;
    return m;
  }

  Json transcript(double duration, int speakers) {
    Json t = Json::object();
    Json sp = Json::array();
    for (int i = 1; i <= speakers; ++i) {
      Json s = Json::object();
      std::string label = "S" + std::to_string(i);
      s["label"] = label;
      bool named = chance(0.7);
      s["name"] = named ? Json(kWords[44 + i % 3]) : Json(nullptr);
      // An unnamed speaker has a null name but still something to show, its label, such as S2.
      s["display"] = named ? std::string(kWords[44 + i % 3]) : label;
      s["confidence"] = chance(0.5) ? "high" : "medium";
      s["confirmed"] = chance(0.3);
      s["source"] = chance(0.5) ? "voice" : "context";
      s["is_owner"] = i == 1;
      s["evidence"] = sentence(4, 10);
      sp.push_back(s);
    }
    t["speakers"] = sp;
    Json turns = Json::array();
    double at = 0;
    int i = 0;
    // Turns follow one another until the start of the next would reach the duration, so the last
    // may end up to 14 s past it. A turn and its gap take about 9 s on average, which makes some
    // 200 turns for a half-hour call.
    while (at < duration) {
      double len = between(2, 14);
      Json turn = Json::object();
      turn["i"] = i++;
      turn["speaker"] = "S" + std::to_string(range(1, speakers));
      turn["start"] = round2(at);
      turn["end"] = round2(at + len);
      turn["text"] = sentence(4, 36);
      turns.push_back(turn);
      at += len + between(0, 2);
    }
    t["turns"] = turns;
    return t;
  }

  Json points(int lo, int hi, int speakers) {
    Json list = Json::array();
    // With lo at 0 the list can come out empty, as decisions, ideas, open questions and doubts
    // may.
    int n = range(lo, hi);
    for (int i = 0; i < n; ++i) {
      Json p = Json::object();
      // Three texts in ten end with a speaker's label in braces, such as {S2}; the speaker field
      // further down is drawn separately and may name another one.
      p["text"] = sentence(6, 24) + (chance(0.3) ? " {S" + std::to_string(range(1, speakers)) + "}" : "");
      p["at"] = Json::array({round2(between(0, 600)), round2(between(0, 600))});
      if (chance(0.3)) p["terms"] = Json::array({"Kubernetes", "roadmap"});
      if (chance(0.5)) p["speaker"] = "S" + std::to_string(range(1, speakers));
      list.push_back(p);
    }
    return list;
  }

  Json note(bool call, int speakers) {
    Json n = Json::object();
    n["title"] = sentence(2, 7);
    n["kind"] = call ? "conversation" : "memo";
    n["summary"] = points(2, 6, speakers);
    n["decisions"] = points(0, call ? 4 : 1, speakers);
    Json actions = Json::array();
    int na = range(0, call ? 6 : 3);
    for (int i = 0; i < na; ++i) {
      Json a = Json::object();
      a["id"] = "a" + std::to_string(i + 1);
      a["text"] = sentence(4, 14);
      a["owner"] = "S" + std::to_string(range(1, speakers));
      if (chance(0.4)) a["due"] = "Friday";
      a["at"] = Json::array({round2(between(0, 600))});
      actions.push_back(a);
    }
    n["actions"] = actions;
    n["ideas"] = points(0, 3, speakers);
    n["open_questions"] = points(0, 3, speakers);
    n["doubts"] = points(0, 2, speakers);
    return n;
  }

  Json state() {
    Json s = Json::object();
    // a1 is the id that note() gives its first action.
    s["actions_done"] = Json::object({{"a1", "2025-03-03T10:00:00+01:00"}});
    if (chance(0.5)) s["reviewed"] = "2025-03-03T11:00:00+01:00";
    // One draw decides both fields, so a folder is not written without how it was filed. As three
    // recordings in ten have this file, about 15 % end up in Clients.
    if (chance(0.5)) {
      s["folder"] = "Clients";
      s["filed_by"] = "rules";
    }
    return s;
  }

  Json calendar(int64_t t) {
    Json c = Json::object();
    c["event_id"] = "EV" + std::to_string(t);
    c["title"] = sentence(2, 5);
    c["start"] = moment(t);
    // Half an hour, whatever the length of the call.
    c["end"] = moment(t + 1800);
    c["attendees"] = Json::array({Json::object({{"name", "Lena"}, {"email", "lena@example.com"}}),
                                  Json::object({{"email", "bob@example.com"}})});
    c["chosen_by"] = "auto";
    c["recurring"] = false;
    return c;
  }

  // Each file of make() goes through here, which keeps the counts in step with the disk. Qt
  // defines emit as an empty macro, so this header has to come before Qt's.
  static void emit(LibraryStats& stats, const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
    stats.files++;
    stats.bytes += text.size();
    stats.all_files.push_back(p);
  }

  std::mt19937_64 rng_;
};

// Words flagged by the analysis in `count` of the recordings of data (every
// third word with a guess, most naming a turn of the transcript), and a
// dictionary.yml of `entries` people and terms that knows some of them.
inline void flag_words(const std::filesystem::path& data, size_t count, size_t entries, uint64_t seed = 1) {
  namespace fs = std::filesystem;
  // A generator of its own, so the flagged words do not depend on how many draws made the library.
  std::mt19937_64 rng(seed);
  std::vector<fs::path> folders;
  for (const auto& f : fs::directory_iterator(data))
    if (f.is_directory()) folders.push_back(f.path());
  // Directory order is unspecified; sorting makes the same seed flag the same folders.
  std::sort(folders.begin(), folders.end());
  for (size_t i = 0; i < folders.size() && i < count; ++i) {
    Json terms = Json::array();
    // n is drawn once, before the first round, giving 1 to 4 words.
    for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k) {
      Json t = Json::object();
      if (rng() % 5) t["turn"] = int(rng() % 20);
      t["heard"] = "Wurd" + std::to_string(rng() % 1500);
      if (k % 3 == 0) t["guess"] = "Word" + std::to_string(k);
      terms.push_back(t);
    }
    // The step spreads the flagged recordings over the library instead of taking the oldest: for
    // 3,000 of 10,000 folders it is 3, so the last one written is folder 8,997.
    std::ofstream(folders[i * (folders.size() / std::max<size_t>(count, 1)) % folders.size()] / "analysis.json")
        << files::render(Json::object({{"unknown_terms", terms}}));
  }
  std::string yml = "people:\n";
  // An odd number of entries gives the extra one to the terms: 7 make 3 people and 4 terms.
  for (size_t i = 0; i < entries / 2; ++i)
    yml += "  - name: Person " + std::to_string(i) + "\n    notes: Team " + std::to_string(i % 12) +
           "\n    heard_as: [Persn " + std::to_string(i) + "]\n";
  yml += "terms:\n";
  // The misheard forms go up in threes to meet the flagged words, which run from Wurd0 to
  // Wurd1499. With 1,000 entries the 500 terms reach Wurd1497, so a third of those words is known.
  for (size_t i = 0; i < entries - entries / 2; ++i)
    yml += "  - term: Term" + std::to_string(i) + "\n    heard_as: [Wurd" + std::to_string(i * 3) + "]\n";
  std::ofstream(data / "dictionary.yml") << yml;
}

// The library in data: made with count recordings when data is missing or
// empty, else the one already there (a kept folder), counted as it is.
inline LibraryStats make_or_reuse(const std::filesystem::path& data, size_t count) {
  namespace fs = std::filesystem;
  // A library already there is taken whatever its size, so callers should report the returned
  // count and not the one they asked for.
  if (!fs::exists(data) || fs::is_empty(data)) return LibraryGen().make(data, count);
  LibraryStats stats;
  for (const auto& f : fs::recursive_directory_iterator(data))
    if (f.is_regular_file()) {
      stats.all_files.push_back(f.path());
      stats.bytes += f.file_size();
      ++stats.files;
    }
  // Each direct entry of data counts as one, which equals the recordings as long as data holds
  // nothing but their folders.
  stats.recordings = static_cast<size_t>(std::distance(fs::directory_iterator(data), fs::directory_iterator()));
  return stats;
}

// The command line shared by the library benchmarks: [count] [--keep folder].
// The root is the kept folder, else a fresh temporary one; the library is
// root/data. Exits with a usage line on anything else.
struct LibraryArgs {
  size_t count = 10000;
  std::filesystem::path root;
  bool kept = false;  // --keep given: leave the library in place
};

inline LibraryArgs library_args(int argc, char** argv, const char* program) {
  LibraryArgs args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A --keep with no folder after it matches neither form and ends in the usage line. If a count
    // or a folder is given twice, the last one holds.
    if (a == "--keep" && i + 1 < argc) {
      args.root = argv[++i];
      args.kept = true;
    } else if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos) {
      // Only digits get here, so stoul can fail only on a number too large for it, which throws.
      args.count = std::stoul(a);
    } else {
      std::fprintf(stderr, "usage: %s [count] [--keep folder]\n", program);
      std::exit(2);
    }
  }
  if (args.root.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kavro-bench-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so it needs the string's own writable
    // buffer, and tmpl then holds the path of the folder it made.
    if (!::mkdtemp(tmpl.data())) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    args.root = tmpl;
  }
  return args;
}

}  // namespace bench
