// Times loading a library of N recordings into Recordings and listing it
// for the "all" sidebar entry with a search text, against a plain read of
// the same files' bytes in the same run.
//
//   bench_load_library [count] [--keep folder]
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "app/model/library_list.h"
#include "bench/library_gen.h"

namespace fs = std::filesystem;

namespace {

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Every byte of every file, read whole as the loader does.
size_t read_bytes(const std::vector<fs::path>& all) {
  size_t total = 0;
  std::string buf;
  for (const fs::path& p : all) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    buf.resize(1 << 20);
    ssize_t n;
    while ((n = ::read(fd, buf.data(), buf.size())) > 0) total += size_t(n);
    ::close(fd);
  }
  return total;
}

template <class F>
double best_of(int rounds, F&& f) {
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, since(t0));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  auto [count, root, kept] = bench::library_args(argc, argv, "bench_load_library");
  fs::path data = root / "data";
  std::vector<fs::path> all = bench::make_or_reuse(data, count).all_files;

  read_bytes(all);  // warm the page cache
  const int rounds = 5;
  size_t bytes = 0;
  double plain = best_of(rounds, [&] { bytes = read_bytes(all); });
  std::vector<Recording> recordings;
  // The list of the round before is freed outside the timing, as start-up
  // has nothing to free.
  double load = 1e9;
  for (int i = 0; i < rounds; ++i) {
    recordings.clear();
    recordings.shrink_to_fit();
    auto t0 = std::chrono::steady_clock::now();
    recordings = library::load(data);
    load = std::min(load, since(t0));
  }

  // The first pass of a two-pass read (the transcripts' turns left out).
  double heads = 1e9;
  for (int i = 0; i < rounds; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    auto first = library::load(data, Recording::Pass::Head);
    heads = std::min(heads, since(t0));
  }

  // The same folders one after the other on this thread, for comparison
  // (library::load spreads them over several threads).
  std::vector<fs::path> folders;
  for (const Recording& r : recordings) folders.push_back(r.folder);
  double serial = 1e9;
  for (int i = 0; i < 2; ++i) {
    std::vector<std::optional<Recording>> one;
    one.reserve(folders.size());
    auto t0 = std::chrono::steady_clock::now();
    for (const fs::path& f : folders) one.push_back(Recording::load(f));
    serial = std::min(serial, since(t0));
  }

  // Searches: a word in many titles and turns, a rare one, one found nowhere
  // (every text is looked at), and accents.
  const char* searches[] = {"budget", "Kubernetes migration", "zzqx nowhere", "equipe", "ZÜRICH"};
  std::printf("library: %zu recordings loaded, %zu files, %.1f MB\n", recordings.size(), all.size(), double(bytes) / 1e6);
  std::printf("plain read of the bytes:  %.3f s\n", plain);
  std::printf("library::load:            %.3f s  = %.2fx the plain read (goal: within 2x)\n", load, load / plain);
  std::printf("first pass (no turns):    %.3f s  = %.2fx the plain read\n", heads, heads / plain);
  std::printf("Recording::load, one thread: %.3f s  = %.2fx the plain read\n", serial, serial / plain);
  double worst = 0;
  for (const char* s : searches) {
    library::Refs shown;
    std::vector<library::Section> sections;
    moment::Date today = moment::today();
    double t = best_of(std::getenv("KAVRO_BENCH_SEARCHES") ? std::atoi(std::getenv("KAVRO_BENCH_SEARCHES")) : rounds, [&] {
      shown = library::listed(recordings, library::Sidebar::All, s);
      sections = library::sections(shown, library::Sidebar::All, today);
    });
    worst = std::max(worst, t);
    std::printf("list \"all\" searching %-24s %6.1f ms, %zu shown in %zu sections\n",
                (std::string("\"") + s + "\":").c_str(), t * 1e3, shown.size(), sections.size());
  }
  std::printf("slowest search:           %.1f ms (goal: under 50 ms)\n", worst * 1e3);
  if (std::getenv("KAVRO_BENCH_HEAP")) {
    auto used = [] { return double(mallinfo2().uordblks) / (1 << 20); };
    std::printf("heap in use: %.1f MiB\n", used());
    std::size_t text = 0, held = 0;
    for (const Recording& r : recordings) {
      text += r.folded_transcript.size();
      held += r.folded_transcript.held();
    }
    std::printf("  folded texts: %.1f MiB held for %.1f MiB of text\n", double(held) / (1 << 20),
                double(text) / (1 << 20));
    for (auto& r : recordings) r.folded_transcript.clear();
    std::printf("  without folded texts: %.1f MiB\n", used());
    for (auto& r : recordings) r.note.reset();
    std::printf("  without notes: %.1f MiB\n", used());
    for (auto& r : recordings) r.transcript.reset();
    std::printf("  without speakers: %.1f MiB\n", used());
    for (auto& r : recordings) { r.meta = Meta{}; r.parsed_from = 0; }
    std::printf("  without meta: %.1f MiB\n", used());
    for (auto& r : recordings) { r.state = UserState{}; r.calendar.reset(); }
    std::printf("  without state and calendar: %.1f MiB\n", used());
    recordings = {};
    std::printf("  without recordings: %.1f MiB\n", used());
  }
  if (!kept) fs::remove_all(root);
  return 0;
}
