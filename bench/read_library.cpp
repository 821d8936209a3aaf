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
#include <tuple>
#include <vector>

#include "bench/cpu_time.h"
#include "bench/library_gen.h"
#include "core/process.h"
#include "core/files.h"
#include "core/meta.h"
#include "core/note.h"
#include "core/parallel.h"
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

// plain_read's work shared out over several threads by folder, as the
// threaded records read shares it: how far the machine lets reading scale.
void plain_read_parallel(const fs::path& data, unsigned threads) {
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(data)) folders.push_back(entry.path());
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      std::vector<char> buf(1 << 16);
      for (size_t i = t; i < folders.size(); i += threads)
        for (const auto& file : fs::directory_iterator(folders[i])) {
          int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
          if (fd < 0) continue;
          while (::read(fd, buf.data(), buf.size()) > 0) {
          }
          ::close(fd);
        }
    });
  for (auto& th : pool) th.join();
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

// Where a folder's records are read from: by path within the library (as
// Recording::load reads today), or relative to the folder held open.
struct ByPath {
  const files::Within& library;
  fs::path folder;
  fs::path at(const char* name) const { return folder / name; }
  template <class T>
  Result<T> read(const char* name) const {
    return files::read<T>(at(name), &library);
  }
  template <class T>
  Result<std::optional<T>> read_optional(const char* name) const {
    return files::read_optional<T>(at(name), &library);
  }
  Result<library::Note> note(const std::optional<Json>& corrections) const {
    return note::read(at("note.json"), corrections, &library);
  }
};

struct Held {
  files::OpenFolder folder;
  fs::path at(const char* name) const { return folder.path() / name; }
  template <class T>
  Result<T> read(const char* name) const {
    return files::read<T>(folder, name);
  }
  template <class T>
  Result<std::optional<T>> read_optional(const char* name) const {
    return files::read_optional<T>(folder, name);
  }
  Result<library::Note> note(const std::optional<Json>& corrections) const { return note::read(folder, corrections); }
};

// Reads every record of one recording folder, as loading the library does.
template <class Place>
void read_folder(const Place& in, Counts& c) {
  ++c.recordings;
  auto m = in.template read<Meta>("meta.json");
  m ? ++c.metas : ++c.failures;

  std::optional<Json> corrections;
  if (auto raw = in.template read_optional<Json>("corrections.json"); raw && *raw) corrections = **raw;
  // As loading does: a note.json is looked up only when reading it fails.
  if (in.note(corrections))
    ++c.notes;
  else if (files::has_metadata(in.at("note.json")))
    ++c.failures;
  auto t = in.template read_optional<library::Transcript>("transcript.json");
  if (t && *t) {
    ++c.transcripts;
    c.turns += (*t)->turns.size();
  } else if (!t) {
    ++c.failures;
  }
  auto s = in.template read_optional<UserState>("state.json");
  auto k = in.template read_optional<CalendarLink>("calendar.json");
  auto a = in.template read_optional<library::Analysis>("analysis.json");
  c.others += (s && *s) + (k && *k) + (a && *a);
  c.failures += !s + !k + !a;
}

// Reads the folders [from, size) in steps of `step`, each folder held open
// (held) or by path.
void read_some(const fs::path& data, const std::vector<std::string>& names, size_t from, size_t step, bool held,
               Counts& c) {
  const files::Within library(data);
  const files::OpenFolder root(library);
  for (size_t i = from; i < names.size(); i += step) {
    if (held)
      read_folder(Held{files::OpenFolder(root, names[i])}, c);
    else
      read_folder(ByPath{library, data / names[i]}, c);
  }
}

std::vector<std::string> folder_names(const fs::path& data) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(data)) names.push_back(entry.path().filename().string());
  return names;
}

Counts read_records(const fs::path& data, bool held) {
  Counts c;
  read_some(data, folder_names(data), 0, 1, held, c);
  return c;
}

// The same, the folders shared out over several threads.
size_t read_records_parallel(const fs::path& data, unsigned threads) {
  const std::vector<std::string> names = folder_names(data);
  std::vector<Counts> counts(threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&, t] { read_some(data, names, t, threads, true, counts[t]); });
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
  Best plain, cat, records, by_path, parallel, plain_parallel, loading, plain_loading;
  const unsigned threads = 4;
  // As many as loading the library takes.
  const auto workers = static_cast<unsigned>(parallel::workers_for(stats.recordings, 1, 16));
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
    counts = read_records(data, true);
    records.take(seconds_since(t0), thread_cpu() - c0);

    t0 = std::chrono::steady_clock::now();
    c0 = thread_cpu();
    Counts again = read_records(data, false);
    by_path.take(seconds_since(t0), thread_cpu() - c0);
    if (again.failures != counts.failures || again.turns != counts.turns)
      std::fprintf(stderr, "reading by path read something else\n");

    for (auto [n, records_best, plain_best] :
         {std::tuple{threads, &parallel, &plain_parallel}, std::tuple{workers, &loading, &plain_loading}}) {
      t0 = std::chrono::steady_clock::now();
      if (read_records_parallel(data, n) != 0) std::fprintf(stderr, "parallel reading failed\n");
      records_best->take(seconds_since(t0), 0);
      t0 = std::chrono::steady_clock::now();
      plain_read_parallel(data, n);
      plain_best->take(seconds_since(t0), 0);
    }
  }

  std::printf("read back: %zu metas, %zu notes, %zu transcripts (%zu turns), %zu other records, %zu failures\n",
              counts.metas, counts.notes, counts.transcripts, counts.turns, counts.others, counts.failures);
  std::printf("best of %d rounds            wall      cpu\n", rounds);
  std::printf("plain read (%.1f MB)   %7.3f s %7.3f s\n", static_cast<double>(plain_bytes) / 1e6, plain.wall,
              plain.cpu);
  std::printf("cat of all files         %7.3f s %7.3f s\n", cat.wall, cat.cpu);
  std::printf("reading all records      %7.3f s %7.3f s   (each folder held open)\n", records.wall, records.cpu);
  std::printf("  by path in the library %7.3f s %7.3f s\n", by_path.wall, by_path.cpu);
  std::printf("records, %u threads      %7.3f s\n", threads, parallel.wall);
  std::printf("records / plain read     %7.2fx  %7.2fx   (goal: within 2x)\n", records.wall / plain.wall,
              records.cpu / plain.cpu);
  std::printf("  by path / plain read   %7.2fx  %7.2fx\n", by_path.wall / plain.wall, by_path.cpu / plain.cpu);
  std::printf("%u threads / plain read   %7.2fx            (goal: within 0.6x)\n", threads,
              parallel.wall / plain.wall);
  std::printf("  plain read, %u threads  %7.2fx            (the machine's floor)\n", threads,
              plain_parallel.wall / plain.wall);
  std::printf("%u threads / plain read  %7.2fx            (as many as loading takes; goal: within 0.6x)\n",
              workers, loading.wall / plain.wall);
  std::printf("  plain read, %u threads %7.2fx            (the machine's floor)\n", workers,
              plain_loading.wall / plain.wall);
  std::printf("records / cat            %7.2fx  %7.2fx\n", records.wall / cat.wall, records.cpu / cat.cpu);

  if (!kept) fs::remove_all(root);
  return counts.failures == 0 ? 0 : 1;
}
