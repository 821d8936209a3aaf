// The Voice Memos folder: every audio file in it as a VoiceMemo, with the
// date and length its database knows, and the small texts built on a memo.
#pragma once

#include <compare>
#include <cstdint>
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
  std::optional<double> duration;  // seconds, from the database
  std::filesystem::path path;
  std::uint64_t size = 0;          // 0 when unreadable
  voice_memos::When recorded;
  bool local = false;              // the audio is on this computer (size > 0)
  bool operator==(const VoiceMemo&) const = default;
};

enum class MemosProblem { Unreadable = 0, Missing = 1 };

namespace voice_memos {

// $HOME/Library/Group Containers/group.com.apple.VoiceMemos.shared/Recordings;
// none without HOME. Whether it exists is not looked at.
std::optional<std::filesystem::path> folder();

// The audio files of the folder, newest first (stable for equal moments).
std::expected<std::vector<VoiceMemo>, MemosProblem> list(const std::filesystem::path& folder);

// CloudRecordings.db: file name -> (recorded, seconds); empty when it (or
// the database library) does not read.
std::map<std::string, std::pair<When, double>> database(const std::filesystem::path& folder);

// Seconds since 2001-01-01 00:00:00 UTC as local time.
When from_reference(double seconds);
// The date and time at the start of a file stem ("20240105 123456 …").
std::optional<When> timestamp(std::string_view stem);
// "Fri 5 Jan · 14:03", with the year when it is not `year`.
std::string when(const When& d, int year);
// "46 s · too short to pick up on its own", "only in iCloud: …".
std::string detail(const VoiceMemo& m, std::uint64_t min_minutes);
// The text under which a file is known in the library: its real path, or
// the path as given when it is gone.
std::string source_path(const std::filesystem::path& p);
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
