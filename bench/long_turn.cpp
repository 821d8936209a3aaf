// kavro-app started on one conversation shown at start-up whose transcript
// holds a single long turn (100 KB, 1 MB, 10 MB of text), and on one with ten
// megabytes in every text of note.json, transcript.json and calendar.json:
// the time from spawning it to its first drawn frame (the render loop's own
// log, read as bench_startup reads it) and its peak resident size, beside an
// empty library. kavro-app runs in snapshot mode without steps (it draws,
// takes its picture and quits). Each run is spawned by a copy of this program
// (--one), whose only child it is, so the children's peak is that run's.
//
//   bench_long_turn [--keep folder]
//
// KAVRO_BENCH_APP names another kavro-app to time (another build's).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/first_frame.h"
#include "bench/library_gen.h"
#include "bench/note_bench.h"
#include "core/paths.h"
#include "core/process.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 3;
constexpr auto kLimit = std::chrono::seconds(120);
constexpr const char* kId = "20990101-100000";

// Words drawn from rng up to `bytes` bytes.
std::string text_of(std::mt19937& rng, std::size_t bytes) {
  std::string s;
  s.reserve(bytes + 16);
  while (s.size() < bytes) s += (s.empty() ? "" : " ") + std::string(note_bench::kWords[rng() % std::size(note_bench::kWords)]);
  return s;
}

// One conversation: three turns, the middle one `turn` bytes long; with
// `fields`, that many bytes in every text of its note, transcript and event.
void write_library(const fs::path& library, std::size_t turn, std::size_t fields) {
  std::mt19937 rng(7);
  fs::path folder = library / kId;
  note_bench::two_hour_meta(folder);
  auto big = [&](const char* small) { return fields ? text_of(rng, fields) : std::string(small); };
  Json t = Json::object();
  t["speakers"] = Json::array({Json::object({{"label", "S1"}, {"name", big("Nadia")}, {"is_owner", true}}),
                               Json::object({{"label", "S2"}, {"name", big("Marc")}})});
  t["turns"] = Json::array();
  std::string middle = turn ? text_of(rng, turn) : big("on revoit la liste");
  const std::string texts[] = {big("alors on commence"), middle, big("voilà pour vendredi")};
  for (int i = 0; i < 3; ++i)
    t["turns"].push_back(Json::object(
        {{"i", i}, {"speaker", i == 1 ? "S2" : "S1"}, {"start", i * 3000.0}, {"end", i * 3000.0 + 2999}, {"text", texts[i]}}));
  note_bench::write(folder / "transcript.json", t);
  if (!fields) return;
  auto point = [&] { return Json::object({{"text", big("")}}); };
  Json n = Json::object({{"kind", "conversation"},
                         {"title", big("")},
                         {"summary", Json::array({point(), point()})},
                         {"decisions", Json::array({point()})},
                         {"actions", Json::array({Json::object({{"id", "a1"}, {"text", big("")}, {"owner", big("")},
                                                                {"due", big("")}})})},
                         {"ideas", Json::array({point()})},
                         {"open_questions", Json::array({point()})},
                         {"doubts", Json::array({point()})}});
  note_bench::write(folder / "note.json", n);
  note_bench::write(folder / "calendar.json",
                    Json::object({{"event_id", "e1"},
                                  {"title", big("")},
                                  {"start", "2099-01-01T10:00:00+01:00"},
                                  {"end", "2099-01-01T12:00:00+01:00"},
                                  {"attendees", Json::array({big(""), big("")})},
                                  {"organizer", big("")},
                                  {"calendar", big("")}}));
}

struct Run {
  std::optional<double> frame_ms;  // none when no frame was drawn in time
  double peak_mb = 0;
};

// One run of kavro-app on the library: spawn to first frame, and (this
// process having no other child) its peak resident size.
Run run_once(const std::string& app, const fs::path& library, const fs::path& root) {
  process::Command cmd = bench::first_frame_command(app, {"--library", library.string()}, root);
  Run out;
  double start = bench::now_seconds();
  auto done = process::run(cmd, {}, kLimit);
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  out.peak_mb = double(usage.ru_maxrss) / 1024;
  if (!done) {
    fmt::print(stderr, "{}: {}\n", app, done.error().full());
    return out;
  }
  if (auto stamp = bench::first_frame_stamp(done->err)) out.frame_ms = (*stamp - start) * 1000;
  return out;
}

// kRuns runs, each from its own copy of this program: the median time to
// the first frame (none when a run drew none) and the largest peak.
Run measure(const std::string& app, const fs::path& library, const fs::path& root) {
  std::vector<double> times;
  Run out;
  for (int i = 0; i < kRuns; ++i) {
    process::Command self(paths::self_executable().value_or("/proc/self/exe").string(),
                          {"--one", app, library.string(), root.string()});
    self.out = process::Stdio::Pipe;
    auto got = process::run(self, {}, kLimit + std::chrono::seconds(10));
    double frame = -1, peak = 0;
    if (!got || std::sscanf(got->out.c_str(), "%lf %lf", &frame, &peak) != 2) return out;
    out.peak_mb = std::max(out.peak_mb, peak);
    if (frame < 0) return out;
    times.push_back(frame);
  }
  std::sort(times.begin(), times.end());
  out.frame_ms = times[times.size() / 2];
  return out;
}

std::string shown(const Run& r) {
  return r.frame_ms ? fmt::format("{:.0f} ms to the first frame, {:.0f} MB at the peak", *r.frame_ms, r.peak_mb)
                    : fmt::format("no frame within {} s, {:.0f} MB at the peak", kLimit.count(), r.peak_mb);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--one") {
    Run r = run_once(argv[2], argv[3], argv[4]);
    fmt::print("{} {}\n", r.frame_ms.value_or(-1), r.peak_mb);
    return 0;
  }
  bench::LibraryArgs args = bench::library_args(argc, argv, "bench_long_turn");
  note_bench::keep_to(args.root);
  const char* other = std::getenv("KAVRO_BENCH_APP");
  const std::string app = other && *other ? other : KAVRO_BINARY_DIR "/bin/kavro-app";

  struct Case {
    const char* name;
    std::size_t turn, fields;
    const char* goal;
  };
  const Case cases[] = {
      {"short turns", 0, 0, ""},
      {"one 100 KB turn", 100'000, 0, ""},
      {"one 1 MB turn", 1'000'000, 0, "goal under 300 ms, under 300 MB"},
      {"one 10 MB turn", 10'000'000, 0, "goal a frame, memory bounded"},
      {"10 MB in every text", 0, 10'000'000, "goal a frame, memory bounded"},
  };
  for (const Case& c : cases) {
    fs::path library = args.root / fmt::format("library-{}-{}", c.turn, c.fields);
    if (!fs::exists(library / kId / "transcript.json")) write_library(library, c.turn, c.fields);
    Run r = measure(app, library, args.root);
    fmt::print("{}: {}{}{}\n", c.name, shown(r), *c.goal ? "; " : "", c.goal);
    std::fflush(stdout);
  }
  if (!args.kept) fs::remove_all(args.root);
  return 0;
}
