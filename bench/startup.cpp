// Start-up of kavro-app against a bare Qt Quick window of the same size:
// the time from spawning each program to its first drawn frame, as the
// scene graph's own render-loop log stamps it (on the monotonic clock the
// spawn is timed on). kavro-app runs in snapshot mode without steps, on an
// empty library and on a generated one.
//
//   bench_startup [count] [--keep folder]   (count: recordings, default 10000)
//
// KAVRO_BENCH_APP names another kavro-app to time (another build's).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/first_frame.h"
#include "bench/library_gen.h"
#include "core/process.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 5;

// Seconds from spawn to the first frame, or none when the program drew none.
std::optional<double> first_frame(const std::string& program, std::vector<std::string> args, const fs::path& root) {
  process::Command cmd = bench::first_frame_command(program, std::move(args), root);
  double start = bench::now_seconds();
  auto out = process::run(cmd, {}, std::chrono::seconds(120));
  if (!out) {
    fmt::print(stderr, "{}: {}\n", program, out.error().full());
    return std::nullopt;
  }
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

// The median of kRuns runs, in milliseconds.
double median_ms(const std::string& program, const std::vector<std::string>& args, const fs::path& root) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i)
    if (auto t = first_frame(program, args, root)) times.push_back(*t * 1000);
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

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
  double window = median_ms(bare, {}, args.root);
  double none = median_ms(app, {"--library", empty.string()}, args.root);
  double many = median_ms(app, {"--library", full.string()}, args.root);
  fmt::print("bare Qt Quick window 1440x900: {:.0f} ms to its first frame (median of {})\n", window, kRuns);
  fmt::print("kavro-app, empty library: {:.0f} ms, {:.2f}x the bare window; goal within 1.5x\n", none, none / window);
  fmt::print("kavro-app, {} recordings: {:.0f} ms, {:.2f}x the bare window; goal within 3x\n", stats.recordings, many,
             many / window);
  fmt::print("Kavro components loaded at start: {} with the empty library (nothing selected), {} with {} recordings\n",
             components_loaded(app, {"--library", empty.string()}, args.root),
             components_loaded(app, {"--library", full.string()}, args.root), stats.recordings);
  if (!args.kept) fs::remove_all(args.root);
  return 0;
}
