// Times reading every record of a library of N recordings against a plain
// read of the same files' bytes, in the same run.
//
//   bench_read_library [count] [--keep folder]
//
// count defaults to 10000. Without --keep the library is made in a
// temporary folder and removed afterwards; with it, it is made there once
// (when that folder is empty) and kept.
#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/cpu_time.h"
#include "bench/library_gen.h"
#include "core/process.h"
#include "core/files.h"
#include "core/meta.h"
#include "core/note.h"
#include "core/records.h"
#include "core/transcript.h"

namespace fs = std::filesystem;

namespace {

using bench::thread_cpu;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of the waited-for children.
double children_cpu() {
  rusage ru{};
  getrusage(RUSAGE_CHILDREN, &ru);
  auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return sec(ru.ru_utime) + sec(ru.ru_stime);
}

struct Best {
  double wall = 1e9, cpu = 1e9;
  void take(double w, double c) {
    wall = std::min(wall, w);
    cpu = std::min(cpu, c);
  }
};

// Reads every file of every recording folder; gives the bytes read.
size_t plain_read(const fs::path& data) {
  size_t total = 0;
  std::vector<char> buf(1 << 16);
  for (const auto& folder : fs::directory_iterator(data)) {
    for (const auto& file : fs::directory_iterator(folder.path())) {
      int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ssize_t n;
      while ((n = ::read(fd, buf.data(), buf.size())) > 0) total += static_cast<size_t>(n);
      ::close(fd);
    }
  }
  return total;
}

// cat of every file, a thousand at a time, into /dev/null.
bool cat_all(const std::vector<fs::path>& all) {
  bool ok = true;
  for (size_t i = 0; i < all.size(); i += 1000) {
    process::Command cat("/bin/cat");
    for (size_t j = i; j < std::min(all.size(), i + 1000); ++j) cat.args.push_back(all[j].string());
    cat.out = process::Stdio::Null;
    auto ran = process::run(cat);
    if (!ran) return false;
    ok = ok && ran->status.success();
  }
  return ok;
}

struct Counts {
  size_t recordings = 0, metas = 0, notes = 0, transcripts = 0, turns = 0, others = 0, failures = 0;
};

// Reads every record of one recording folder, as loading the library does.
void read_folder(const fs::path& folder, Counts& c) {
  {
    ++c.recordings;
    auto m = files::read<Meta>(folder / "meta.json");
    m ? ++c.metas : ++c.failures;

    std::optional<Json> corrections;
    if (auto raw = files::read_optional<Json>(folder / "corrections.json"); raw && *raw) corrections = **raw;
    // As loading does: a note.json is looked up only when reading it fails.
    if (note::read(folder / "note.json", corrections))
      ++c.notes;
    else if (files::has_metadata(folder / "note.json"))
      ++c.failures;
    auto t = files::read_optional<library::Transcript>(folder / "transcript.json");
    if (t && *t) {
      ++c.transcripts;
      c.turns += (*t)->turns.size();
    } else if (!t) {
      ++c.failures;
    }
    auto s = files::read_optional<UserState>(folder / "state.json");
    auto k = files::read_optional<CalendarLink>(folder / "calendar.json");
    auto a = files::read_optional<library::Analysis>(folder / "analysis.json");
    c.others += (s && *s) + (k && *k) + (a && *a);
    c.failures += !s + !k + !a;
  }
}

Counts read_records(const fs::path& data) {
  Counts c;
  for (const auto& entry : fs::directory_iterator(data)) read_folder(entry.path(), c);
  return c;
}

// The same, the folders shared out over several threads.
size_t read_records_parallel(const fs::path& data, unsigned threads) {
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(data)) folders.push_back(entry.path());
  std::vector<Counts> counts(threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      for (size_t i = t; i < folders.size(); i += threads) read_folder(folders[i], counts[t]);
    });
  for (auto& th : pool) th.join();
  size_t failures = 0;
  for (const auto& c : counts) failures += c.failures;
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  auto [count, root, kept] = bench::library_args(argc, argv, "bench_read_library");
  fs::path data = root / "data";
  auto made = std::chrono::steady_clock::now();
  bench::LibraryStats stats = bench::make_or_reuse(data, count);
  std::printf("library: %zu recordings, %zu files, %.1f MB (made in %.2f s) in %s\n", stats.recordings, stats.files,
              static_cast<double>(stats.bytes) / 1e6, seconds_since(made), data.c_str());

  // Warm the page cache, then take the best of several rounds of each.
  plain_read(data);
  const int rounds = 5;
  Best plain, cat, records, parallel;
  const unsigned threads = 4;
  Counts counts;
  size_t plain_bytes = 0;
  for (int r = 0; r < rounds; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    double c0 = thread_cpu();
    plain_bytes = plain_read(data);
    plain.take(seconds_since(t0), thread_cpu() - c0);

    t0 = std::chrono::steady_clock::now();
    c0 = children_cpu();
    if (!cat_all(stats.all_files)) std::fprintf(stderr, "cat failed\n");
    cat.take(seconds_since(t0), children_cpu() - c0);

    t0 = std::chrono::steady_clock::now();
    c0 = thread_cpu();
    counts = read_records(data);
    records.take(seconds_since(t0), thread_cpu() - c0);

    t0 = std::chrono::steady_clock::now();
    if (read_records_parallel(data, threads) != 0) std::fprintf(stderr, "parallel reading failed\n");
    parallel.take(seconds_since(t0), 0);
  }

  std::printf("read back: %zu metas, %zu notes, %zu transcripts (%zu turns), %zu other records, %zu failures\n",
              counts.metas, counts.notes, counts.transcripts, counts.turns, counts.others, counts.failures);
  std::printf("best of %d rounds            wall      cpu\n", rounds);
  std::printf("plain read (%.1f MB)   %7.3f s %7.3f s\n", static_cast<double>(plain_bytes) / 1e6, plain.wall,
              plain.cpu);
  std::printf("cat of all files         %7.3f s %7.3f s\n", cat.wall, cat.cpu);
  std::printf("reading all records      %7.3f s %7.3f s\n", records.wall, records.cpu);
  std::printf("records, %u threads      %7.3f s\n", threads, parallel.wall);
  std::printf("records / plain read     %7.2fx  %7.2fx   (goal: within 2x)\n", records.wall / plain.wall,
              records.cpu / plain.cpu);
  std::printf("records / cat            %7.2fx  %7.2fx\n", records.wall / cat.wall, records.cpu / cat.cpu);

  if (!kept) fs::remove_all(root);
  return counts.failures == 0 ? 0 : 1;
}
