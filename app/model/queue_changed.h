// What every queue operation returns, and the clock the queue's waits use.
#pragma once

#include <chrono>
#include <set>
#include <string>

namespace queue {

using Clock = std::chrono::steady_clock;

// What a queue operation changed: some recordings, or the whole library.
struct Changed {
  std::set<std::string> ids;
  bool all = false;  // recording folders appeared or vanished: read everything again
  void merge(const Changed& other) {
    ids.insert(other.ids.begin(), other.ids.end());
    all = all || other.all;
  }
  bool empty() const { return ids.empty() && !all; }
};

}  // namespace queue
