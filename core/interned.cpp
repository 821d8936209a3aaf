#include "core/interned.h"

#include <mutex>
#include <set>
#include <vector>

const std::string* interned(std::string_view text) {
  // Each thread looks in its own few first, without the lock.
  thread_local std::vector<const std::string*> known;
  for (const std::string* value : known)
    if (*value == text) return value;
  static std::mutex guard;
  static std::set<std::string, std::less<>> values;
  std::lock_guard lock(guard);
  auto at = values.find(text);
  if (at == values.end()) at = values.emplace(text).first;
  if (known.size() < 32) known.push_back(&*at);
  return &*at;
}
