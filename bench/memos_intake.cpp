// The automatic intake of memos, on the heartbeat's thread:
//   1. the first reading of 2,000 memos' lengths from their audio (ffprobe,
//      off the main thread; the scan that asks for them does not wait);
//   2. a scan of a folder of 2,000 memos whose lengths are known against a
//      library of 10,000 recordings that holds them all, so that every check
//      runs and nothing is added (goal: < 20 ms).
//
//   bench_memos_intake [memos]      (2000 unless given)
#include "bench/library_gen.h"

#include <chrono>
#include <cstdio>

#include <fmt/format.h>

#include "app/model/library_list.h"
#include "app/model/prefs.h"
#include "app/queue.h"
#include "core/process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

std::string today_stamp(int i) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return fmt::format("{:04}{:02}{:02} {:06}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, i % 240000);
}

}  // namespace

int main(int argc, char** argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 2000;
  char tmpl[] = "/tmp/kavro-bench-memos-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  fs::path dir = tmpl;
  ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
  ::setenv("KAVRO_PREFS", (dir / "settings.json").c_str(), 1);
  fs::path memos = dir / "xdg/org.gnome.SoundRecorder";
  fs::create_directories(memos);
  fs::path one = dir / "one.ogg";
  process::Command ff("/usr/bin/ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t", "2",
                                          one.string()});
  ff.in = process::Stdio::Null;
  if (auto ran = process::run(ff); !ran || !ran->status.success()) return 1;
  for (int i = 0; i < n; ++i) fs::copy_file(one, memos / fmt::format("{}-{}.ogg", today_stamp(i * 7), i));

  bench::LibraryGen gen;
  gen.make(dir / "data", std::size_t(10000 - n));
  auto recordings = library::load(dir / "data");
  Queue q(dir / "data", queue::folder_count(dir / "data"));
  q.lock = queue::take_lock(dir / "data", ::getpid());
  auto now = queue::Clock::now();
  q.clock = [&] { return now; };
  Prefs prefs;
  prefs.set("autoSince", "2000-01-01T00:00:00Z");

  // 1. The first scan asks for every length; the reading goes on beside it.
  auto t0 = Clock::now();
  q.scan_voice_memos(recordings, prefs);
  double asked = since(t0);
  q.lengths.settle();
  double read = since(t0);
  std::printf("first reading of %d lengths (ffprobe, %zu at once): %.1f s; the scan that asked: %.1f ms\n", n,
              q.lengths.at_once, read, asked * 1000);

  // Once they stood still a minute, all are taken in; then the library holds them.
  now += std::chrono::seconds(61);
  t0 = Clock::now();
  auto taken = q.scan_voice_memos(recordings, prefs);
  std::printf("taking %d memos in: %.0f ms\n", n, since(t0) * 1000);
  recordings = library::load(dir / "data");
  std::printf("library: %zu recordings (reload: %s)\n", recordings.size(), taken.all ? "yes" : "no");

  // 2. Later scans: everything known, nothing to add.
  double best = 1e9;
  for (int i = 0; i < 10; ++i) {
    now += std::chrono::seconds(5);
    t0 = Clock::now();
    auto changed = q.scan_voice_memos(recordings, prefs);
    best = std::min(best, since(t0));
    if (!changed.empty()) std::printf("a scan added again\n");
  }
  std::printf("scan of %d memos with known lengths against %zu recordings: %.1f ms (goal: < 20 ms)\n", n,
              recordings.size(), best * 1000);
  fs::remove_all(dir);
  return 0;
}
