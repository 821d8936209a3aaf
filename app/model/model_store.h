// The speech-model files: the built-in table, the store that checks them on
// disk, and the download that brings missing ones, resumes an interrupted
// file and proves each against its SHA-256 digest before moving it in place.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/error.h"

namespace http {
struct Head;
}

namespace models {

struct ModelFile {
  std::string folder;  // the model key, its sub-folder
  std::string name;    // relative to that sub-folder, "/" between parts
  std::uint64_t size = 0;
  std::string base;    // which base address the file is fetched from
  std::string sha256;  // lowercase hex; empty when not known
};
using Table = std::vector<ModelFile>;

// The compiled-in table, in download order.
const Table& files();
// Reads a table: one entry a line, tab-separated (folder, name, size, base,
// digest or "-"); "#" lines are notes.
Result<Table> parse_table(std::string_view text);

struct Model {
  std::string key;
  std::string name;
};
// The models in the order the set-up screen shows them.
const std::vector<Model>& list();

// The sum of the sizes of the key's entries, or of all with an empty key.
std::uint64_t total(const Table& table, std::string_view key = {});

// A byte count for the screens: "Zero kB", "1 byte", "1.62 GB", with the
// given decimal separator.
std::string bytes(std::uint64_t n, std::string_view separator = ".");

// The file's SHA-256 as lowercase hex.
Result<std::string> sha256(const std::filesystem::path& file);

enum class State { Ready, Downloading, Paused, Failed };

// Shared by the store and its download thread.
struct Progress {
  struct Current {
    std::string key, name;
    std::uint64_t bytes = 0;  // of the file in flight, from its first byte
  };
  struct End {
    std::optional<std::string> failure;  // none: every file in place
  };
  std::mutex mutex;
  std::optional<Current> current;
  std::optional<End> result;
};

// Where the files come from: base name -> address ending in "/".
struct Source {
  std::map<std::string, std::string> bases;
  std::string ca_file;  // a CA bundle instead of the system's (tests)
};

// The first byte an answer's "Content-Range: bytes <first>-<last>/<size or *>"
// names; none without one that reads so.
std::optional<std::uint64_t> range_start(const http::Head& head);

// The whole walk over the table; the first failure ends it.
std::optional<std::string> download(const std::filesystem::path& folder, const Table& table, const Source& source,
                                    Progress& progress, const std::atomic<bool>& cancel);

// Drops the thread without waiting when it goes out of scope.
struct Detached {
  std::thread thread;
  Detached() = default;
  Detached(Detached&&) = default;
  Detached& operator=(Detached&& o) {
    if (thread.joinable()) thread.detach();
    thread = std::move(o.thread);
    return *this;
  }
  ~Detached() {
    if (thread.joinable()) thread.detach();
  }
};

}  // namespace models

struct ModelStore {
  using Clock = std::chrono::steady_clock;

  std::filesystem::path folder;
  models::Table table;
  models::Source source;
  models::State state = models::State::Paused;
  std::string failure;  // with Failed
  std::optional<Clock::time_point> started;
  std::map<std::string, std::uint64_t> received;
  std::uint64_t base = 0;
  std::shared_ptr<models::Progress> progress;
  std::shared_ptr<std::atomic<bool>> cancel;
  bool forced = false;
  // The latest download thread; the next one joins it before it starts.
  models::Detached last;

  // Checks the files on disk: Ready when all are in place or in snapshot
  // mode, else Paused.
  static ModelStore make(std::filesystem::path folder, bool snapshot, models::Table table = models::files(),
                         models::Source source = {});

  // The launch gate of the queue.
  bool ready() const { return state == models::State::Ready && !forced; }

  // From Paused or Failed: a new download thread.
  void start();
  // Stops the running download; its thread ends at its next read.
  void pause();
  void refresh_received();
  std::uint64_t finished_bytes(std::string_view key) const;
  bool is_done(std::string_view key) const;
  std::filesystem::path place(const models::ModelFile& f) const;
  bool in_place(const models::ModelFile& f) const;

  enum class Follow { Idle, Running, Ended };
  // The once-a-second look at the download: its bytes, and its end.
  Follow follow();
};
