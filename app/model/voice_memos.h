// The memos folder (Sound Recorder's): every audio file in it as a
// VoiceMemo, with the date and length its database knows (else the length
// read from the audio), and the small texts built on a memo.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/job.h"

struct Recording;

namespace voice_memos {

// A local date and time, no zone.
struct When {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  long nanos = 0;
  auto operator<=>(const When&) const = default;
};

}  // namespace voice_memos

struct VoiceMemo {
  std::optional<double> duration;  // seconds, from the database or the audio
  std::filesystem::path path;
  std::uint64_t size = 0;          // 0 when unreadable
  voice_memos::When recorded;
  bool local = false;              // the audio is on this computer (size > 0)
  bool regular = false;            // links followed, a regular file (no FIFO, no device)
  std::string source;              // source_path of a file that is no link, found by the listing
  bool operator==(const VoiceMemo&) const = default;
};

enum class MemosProblem { Unreadable = 0, Missing = 1 };

namespace voice_memos {

// Sound Recorder's folder, $XDG_DATA_HOME/org.gnome.SoundRecorder (else
// ~/.local/share/…); none without a home. Whether it exists is not looked at.
std::optional<std::filesystem::path> folder();

// The lengths of the audio files the database does not know, read from the
// audio itself (ffprobe) once per path, size and modification time, on a
// helper thread: a lookup never waits for a reading.
class Lengths {
 public:
  struct Key {
    std::filesystem::path path;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // ns
    auto operator<=>(const Key&) const = default;
  };
  // The length read for the key; none while unread or when it does not read.
  std::optional<double> find(const Key& k) const;
  bool known(const Key& k) const { return known_.contains(k); }
  // Has these read, unless they are known or asked for already.
  void want(const std::vector<Key>& keys);
  // Takes a finished reading in and starts the next one; true when lengths
  // came in.
  bool take();
  bool reading() const { return reader_.has_value(); }
  // Waits for the readings under way (tests, benchmarks).
  void settle();

  // The reader of one file: its length in seconds, none when it has none.
  std::function<std::optional<double>(const std::filesystem::path&)> read = probe;
  // At most this many files are read at once.
  std::size_t at_once = 4;

  // ffprobe of the file, local files only, killed after 10 s.
  static std::optional<double> probe(const std::filesystem::path& file);

 private:
  void start();
  std::map<Key, std::optional<double>> known_;
  std::set<Key> asked_;
  std::vector<Key> queued_;
  std::optional<Job<std::vector<std::pair<Key, std::optional<double>>>>> reader_;
};


// The longest length a memo may have, from the database or the audio: a
// week. A length past it, negative or not finite is no length.
inline constexpr double kLongest = 7 * 24 * 3600.0;
bool plausible_length(double seconds);

// CloudRecordings.db's rows: file name -> (recorded, seconds).
using Rows = std::map<std::string, std::pair<When, double>>;

// What one read of the database may cost; past any of it the database is
// left out whole.
struct Bounds {
  std::size_t rows = std::size_t(1) << 20;
  std::size_t name_bytes = 4096;              // a ZPATH's text
  std::chrono::milliseconds time{10'000};     // SQLite's own work included
};

// The folder's CloudRecordings.db, read by SQLite through the file opened
// here, once it is known as a regular file: no rows when there is none, or
// it (or the database library) does not read; an error naming it when it
// is no regular file (a FIFO, a device, a link), not a table of rows (a
// view) or past a bound. Blocking: never on the main thread.
Result<Rows> database(const std::filesystem::path& folder, const Bounds& bounds = {});
// Called as each database() begins, on the thread that reads (tests).
inline std::function<void()> on_read;

// The folder's database read on a helper thread each time the file changed
// (its inode, kind, size or times); a lookup never waits for a read. A
// database left out reads as no rows, and is said once per reason.
class Database {
 public:
  // The rows of the database as it is now; none while they are being read
  // (a read is started then).
  const Rows* rows(const std::filesystem::path& folder);
  // Takes a finished read in; true when one came in.
  bool take();
  bool reading() const { return reader_.has_value(); }
  // Waits for the read under way (tests, benchmarks).
  void settle();

  Bounds bounds;
  // Where a database left out is said: the error stream.
  std::function<void(const std::string&)> say;

  struct Key {
    std::filesystem::path file;
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::uint32_t mode = 0;
    std::int64_t modified = 0, changed = 0;  // ns
    auto operator<=>(const Key&) const = default;
  };

 private:
  std::optional<Key> key_;  // what rows_ were read from
  Rows rows_;
  std::optional<Key> reading_;
  std::optional<Job<Result<Rows>>> reader_;
  std::set<std::string> said_;
};

// The audio files of the folder, newest first (stable for equal moments),
// with the database's `rows` (none: the database is not read, as for a
// count). A file the rows do not know (or give no length) takes its length
// from `lengths` when it has one, and is asked of it otherwise.
std::expected<std::vector<VoiceMemo>, MemosProblem> list(const std::filesystem::path& folder,
                                                         Lengths* lengths = nullptr, const Rows* rows = nullptr);

// Seconds since 2001-01-01 00:00:00 UTC as local time.
When from_reference(double seconds);
// The date and time at the start of a file stem ("20240105 123456 …").
std::optional<When> timestamp(std::string_view stem);
// "Fri 5 Jan · 14:03", with the year when it is not `year`.
std::string when(const When& d, int year);
// "46 s · too short to pick up on its own", "the file is empty".
std::string detail(const VoiceMemo& m, std::uint64_t min_minutes);
// The text under which a file is known in the library: its real path, or
// the path as given when it is gone.
std::string source_path(const std::filesystem::path& p);
// The same for a listed memo, without a look at the disk when it is no link.
std::string source_path(const VoiceMemo& m);
// The identifier base of a file stem.
std::string base(std::string_view stem);
bool is_in_library(const VoiceMemo& m, std::span<const Recording> recordings);

// The library's sources and the identifiers of recordings without one, for
// testing many memos against a large library.
struct Known {
  explicit Known(std::span<const Recording> recordings);
  bool holds(const VoiceMemo& m) const;
  std::set<std::string> sources, bare_ids;
};

}  // namespace voice_memos
