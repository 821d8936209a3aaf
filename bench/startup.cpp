// Start-up of kavro-app against a bare Qt Quick window of the same size:
// the time from spawning each program to its first drawn frame, as the
// scene graph's own render-loop log stamps it (on the monotonic clock the
// spawn is timed on). kavro-app runs in snapshot mode without steps, on an
// empty library and on a generated one.
//
//   bench_startup [count] [--keep folder]   (count: recordings, default 10000)
//
// KAVRO_BENCH_APP names another kavro-app to time (another build's). Each
// figure is given as min, median and max over alternated rounds, with the
// idle memory (RSS) two seconds after the first frame.
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "bench/first_frame.h"
#include "bench/library_gen.h"
#include "core/process.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 7;

// Seconds from spawn to the first frame, or none when the program drew none;
// with note, also to the frame that drew the open note, when one was held
// back from the first.
std::optional<double> first_frame(const std::string& program, std::vector<std::string> args, const fs::path& root,
                                  std::optional<double>* note = nullptr) {
  process::Command cmd = bench::first_frame_command(program, std::move(args), root);
  double start = bench::now_seconds();
  auto out = process::run(cmd, {}, std::chrono::seconds(120));
  if (!out) {
    fmt::print(stderr, "{}: {}\n", program, out.error().full());
    return std::nullopt;
  }
  if (note)
    if (auto stamp = bench::first_frame_stamp(out->err, bench::kNoteMade)) *note = *stamp - start;
  if (auto stamp = bench::first_frame_stamp(out->err)) return *stamp - start;
  fmt::print(stderr, "{}: no frame drawn\n", program);
  return std::nullopt;
}

// The Kavro components (QML files) a start loads: the engine resolves each
// file's imports once, and logs it with the file's address.
std::size_t components_loaded(const std::string& program, std::vector<std::string> args, const fs::path& root) {
  process::Command cmd = bench::first_frame_command(program, std::move(args), root);
  for (auto& [name, value] : cmd.set)
    if (name == "QT_LOGGING_RULES") value = "qt.qml.import=true";
  auto out = process::run(cmd, {}, std::chrono::seconds(120));
  if (!out) return 0;
  std::set<std::string> files;
  const std::string mark = "addLibraryImport: qrc:/Kavro/";
  for (std::size_t at = out->err.find(mark); at != std::string::npos; at = out->err.find(mark, at + 1)) {
    std::size_t start = at + mark.size() - std::string("qrc:/Kavro/").size();
    std::size_t end = out->err.find(".qml", start);
    if (end != std::string::npos) files.insert(out->err.substr(start, end + 4 - start));
  }
  return files.size();
}

// The resident memory of a process in MiB (VmRSS), none once it has gone.
std::optional<double> rss_mib(pid_t pid) {
  std::ifstream in(fmt::format("/proc/{}/status", pid));
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return std::nullopt;
}

// The program's resident memory while idle: it waits two seconds once the
// library is read whole, then takes and writes its picture (40 MiB of
// images, under a second) before it quits; the reading is the last one a
// second before it quits, inside the wait.
std::optional<double> idle_rss(const std::string& program, std::vector<std::string> args, const fs::path& root) {
  process::Command cmd = bench::first_frame_command(program, std::move(args), root);
  cmd.set.erase(std::remove_if(cmd.set.begin(), cmd.set.end(), [](const auto& kv) { return kv.first == "KAVRO_STEPS"; }),
                cmd.set.end());
  cmd.set.push_back({"KAVRO_STEPS", "wait:2"});
  cmd.err = process::Stdio::Null;
  auto child = process::Child::spawn(cmd);
  if (!child) return std::nullopt;
  std::vector<std::pair<double, double>> readings;  // (seconds, MiB)
  while (!child->try_wait()) {
    if (auto now = rss_mib(child->pid())) readings.emplace_back(bench::now_seconds(), *now);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const double quit = bench::now_seconds();
  std::optional<double> idle;
  for (const auto& [at, mib] : readings)
    if (at < quit - 1) idle = mib;
  return idle;
}

struct Spread {
  std::vector<double> v;
  void add(std::optional<double> x) {
    if (x) v.push_back(*x);
  }
  std::string text(const char* unit) {
    if (v.empty()) return "none";
    std::sort(v.begin(), v.end());
    return fmt::format("min {:.0f}, median {:.0f}, max {:.0f} {}", v.front(), v[v.size() / 2], v.back(), unit);
  }
  double median() {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
};

}  // namespace

int main(int argc, char** argv) {
  bench::LibraryArgs args = bench::library_args(argc, argv, "bench_startup");
  fs::path empty = args.root / "empty";
  fs::path full = args.root / "data";
  fs::create_directories(empty);
  auto stats = bench::make_or_reuse(full, args.count);
  fmt::print("library: {} recordings, {} files, {:.0f} MB\n", stats.recordings, stats.files, stats.bytes / 1e6);

  const char* other = std::getenv("KAVRO_BENCH_APP");
  const std::string app = other && *other ? other : KAVRO_BINARY_DIR "/bin/kavro-app";
  const std::string bare = KAVRO_BINARY_DIR "/bench/bench_bare_window";
  // Rounds alternate the three programs, so a load on the machine falls on each alike.
  Spread window, none, many, none_ratio, many_ratio, rss_none, rss_many, note_drawn, note_ratio;
  for (int i = 0; i < kRuns; ++i) {
    auto w = first_frame(bare, {}, args.root);
    auto e = first_frame(app, {"--library", empty.string()}, args.root);
    std::optional<double> note;
    auto f = first_frame(app, {"--library", full.string()}, args.root, &note);
    if (note) note_drawn.add(*note * 1000);
    if (note && w) note_ratio.add(*note / *w * 100);
    if (w) window.add(*w * 1000);
    if (e) none.add(*e * 1000);
    if (f) many.add(*f * 1000);
    if (w && e) none_ratio.add(*e / *w * 100);
    if (w && f) many_ratio.add(*f / *w * 100);
  }
  for (int i = 0; i < 3; ++i) {
    rss_none.add(idle_rss(app, {"--library", empty.string()}, args.root));
    rss_many.add(idle_rss(app, {"--library", full.string()}, args.root));
  }
  fmt::print("bare Qt Quick window 1440x900 to its first frame: {} ({} rounds)\n", window.text("ms"), kRuns);
  fmt::print("kavro-app, empty library: {}; {} % of the bare window's; goal within 300 %\n", none.text("ms"),
             none_ratio.text(""));
  fmt::print("kavro-app, {} recordings: {}; {} % of the bare window's; goal within 400 %\n", stats.recordings,
             many.text("ms"), many_ratio.text(""));
  // The first frame draws the list; the open note comes on a later one.
  if (!note_drawn.v.empty())
    fmt::print("kavro-app, {} recordings, the frame with the open note (turns and all): {}; {} % of the bare window's; "
               "goal within 500 %\n",
               stats.recordings, note_drawn.text("ms"), note_ratio.text(""));
  fmt::print("kavro-app idle memory (RSS), empty library: {}\n", rss_none.text("MiB"));
  // 200 MiB at 10,000 recordings and 400 at 50,000, and in a line between.
  const double rss_goal = 200 + 200 * std::clamp((static_cast<double>(stats.recordings) - 10000) / 40000, 0.0, 1.0);
  fmt::print("kavro-app idle memory (RSS), {} recordings: {}; goal <= {:.0f} MiB\n", stats.recordings,
             rss_many.text("MiB"), rss_goal);
  fmt::print("Kavro components loaded at start: {} with the empty library (nothing selected), {} with {} recordings\n",
             components_loaded(app, {"--library", empty.string()}, args.root),
             components_loaded(app, {"--library", full.string()}, args.root), stats.recordings);
  if (!args.kept) fs::remove_all(args.root);
  return 0;
}
