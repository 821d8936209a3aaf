// One parallel loop for work over many independent items (recording
// folders, mostly): workers take the next index in turn.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace parallel {

// How many workers to use for count items, giving each at least per_worker
// of them and using at most most (0: as many as the machine has cores).
inline std::size_t workers_for(std::size_t count, std::size_t per_worker, std::size_t most = 0) {
  std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  if (most == 0 || most > cores) most = cores;
  std::size_t wanted = per_worker == 0 ? count : (count + per_worker - 1) / per_worker;
  return std::clamp<std::size_t>(wanted, 1, most);
}

// Calls f(worker, index) for each index below count that next hands this
// worker, until none is left: the loop each of several workers runs.
template <class F>
void take_turns(std::atomic<std::size_t>& next, std::size_t count, std::size_t worker, F& f) {
  for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
       i = next.fetch_add(1, std::memory_order_relaxed))
    f(worker, i);
}

// Calls f(worker, index) once for every index below count, on workers
// threads (this one among them); worker is below workers, and one worker's
// calls never overlap, so per-worker state needs no lock. Returns when
// every call has returned.
template <class F>
void for_each(std::size_t count, std::size_t workers, F&& f) {
  workers = std::clamp<std::size_t>(workers, 1, std::max<std::size_t>(count, 1));
  std::atomic<std::size_t> next{0};
  auto work = [&](std::size_t worker) { take_turns(next, count, worker, f); };
  std::vector<std::jthread> pool;
  pool.reserve(workers - 1);
  for (std::size_t w = 1; w < workers; ++w) pool.emplace_back(work, w);
  work(0);
}

}  // namespace parallel
