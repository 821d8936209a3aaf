// The queue's heartbeat over a large library: the main-thread time of one
// tick with nothing to do, and how soon a pipeline's meta.json rewrite is
// read again with the tick running once a second.
//
//   bench_queue_heartbeat [count] [writes]
//
// count defaults to 10000 recordings, writes to 5 rewrites timed.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/model/prefs.h"
#include "app/model/recording.h"
#include "app/queue.h"
#include "app/queue_heartbeat.h"
#include "bench/cpu_time.h"
#include "bench/library_gen.h"
#include "core/meta.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using bench::thread_cpu;

// One tick as the Controller runs it: the queue steps, then the launch
// step's checks (paused, so nothing starts), then reading again what changed.
queue::Changed tick(Queue& q, std::vector<Recording>& recs, const Prefs& prefs) {
  auto changed = queue_heartbeat::queue_steps(q, recs);
  changed.merge(queue_heartbeat::launch_next(q, recs, prefs, true));
  for (const auto& id : changed.ids)
    for (auto& r : recs)
      if (r.meta.id == id)
        if (auto fresh = Recording::load(r.folder)) r = std::move(*fresh);
  return changed;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
  int writes = argc > 2 ? std::atoi(argv[2]) : 5;
  char tmpl[] = "/tmp/kavro-bench-queue-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  fs::path home = tmpl, data = home / "data";
  bench::LibraryGen gen;
  gen.make(data, count);
  // A few in line and one that a pipeline works on.
  std::vector<std::string> ids;
  for (const auto& e : fs::directory_iterator(data)) ids.push_back(e.path().filename().string());
  std::sort(ids.begin(), ids.end());
  for (int i = 0; i < 3; ++i) (void)meta::update(data / ids[i], {{"status", "waiting"}, {"queued_at", "2026"}});
  std::string running = ids[3];
  (void)meta::update(data / running, {{"status", "processing"}, {"step", 2}});

  std::vector<Recording> recs;
  for (const auto& id : ids)
    if (auto r = Recording::load(data / id)) recs.push_back(std::move(*r));
  Queue q(data, queue::folder_count(data));
  q.shell.clear();
  q.keep_awake.clear();
  q.start(recs);
  Prefs prefs;
  prefs.set("queuePaused", true);
  tick(q, recs, prefs);  // the first tick records what it watches

  std::vector<double> cpu;
  for (int i = 0; i < 1000; ++i) {
    double t0 = thread_cpu();
    auto changed = tick(q, recs, prefs);
    cpu.push_back(thread_cpu() - t0);
    if (!changed.empty()) std::fprintf(stderr, "unexpected change on a quiet tick\n");
  }
  std::sort(cpu.begin(), cpu.end());
  std::printf("recordings: %zu\n", recs.size());
  std::printf("quiet tick, main-thread CPU: median %.3f ms, p99 %.3f ms, max %.3f ms\n", cpu[cpu.size() / 2] * 1e3,
              cpu[cpu.size() * 99 / 100] * 1e3, cpu.back() * 1e3);

  // A pipeline rewrites meta.json at random moments; the tick runs every second.
  std::atomic<long long> written_at{0};
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    std::mt19937 rng(7);
    for (int i = 0; i < writes && !stop; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(1300, 2300)(rng)));
      written_at = Clock::now().time_since_epoch().count();
      (void)meta::update(data / running, {{"progress", 0.1 * (i + 1)}});
    }
  });
  std::vector<double> latency;
  auto next = Clock::now();
  while (int(latency.size()) < writes) {
    next += std::chrono::seconds(1);
    std::this_thread::sleep_until(next);
    auto changed = tick(q, recs, prefs);
    if (changed.ids.contains(running)) {
      auto shown = Clock::now().time_since_epoch().count();
      latency.push_back(double(shown - written_at.load()) / 1e9);
    }
  }
  stop = true;
  writer.join();
  std::printf("meta.json rewrite read again after: max %.3f s (%d rewrites:", *std::max_element(latency.begin(), latency.end()), writes);
  for (double l : latency) std::printf(" %.3f", l);
  std::printf(")\n");
  q.quit();
  fs::remove_all(home);
  return 0;
}
