// The processing queue as the shell holds it: the library folder, the lock
// that this process may hold, and the run in progress.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

struct Prefs;

namespace queue {

// What a queue operation changed: some recordings, or the whole library.
struct Changed {
  std::set<std::string> ids;
  bool all = false;
};

// The number of sub-folders of the library folder; 0 when it cannot be read.
std::size_t folder_count(const std::filesystem::path& library);

// KAVRO_MODELS when set and not empty, else "models" in the program's own
// folder (KAVRO_HOME is not consulted).
std::filesystem::path models_folder();

// The strings of the JSON array under skippedSources.
std::set<std::string> skipped(const Prefs& prefs);

}  // namespace queue

class Queue {
 public:
  Queue(std::filesystem::path library, std::size_t folders);
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;
  ~Queue();

  // Gives the lock up: removes .queue.lock when this process took it and the
  // file still names this process. Every failure is ignored; twice is harmless.
  void quit();

  const std::filesystem::path& library() const { return library_; }
  std::size_t folders() const { return folders_; }

  // The recording being run, none when nothing runs.
  std::optional<std::string> current;
  // Set when this process took the lock.
  bool locked = false;

 private:
  std::filesystem::path library_;
  std::size_t folders_;
};
