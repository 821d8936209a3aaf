// The library's processing lock, .queue.lock: one JSON line naming the
// holder's pid and program. Only the program holding it runs pipelines.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace queue {

// The label this program writes into the lock file.
inline constexpr const char* kLabel = "kavro-app";
// The label of a holder that says nothing about itself.
inline constexpr const char* kAnotherApp = "another app";

// The lock file as read back.
struct Holder {
  std::int32_t pid = 0;
  std::string app;
};

struct LockState {
  enum Kind { NotTaken, Ours, HeldBy };
  Kind kind = NotTaken;
  std::string holder;  // the other program's label, for HeldBy
  static LockState ours() { return {Ours, {}}; }
  static LockState held_by(std::string label) { return {HeldBy, std::move(label)}; }
  bool operator==(const LockState&) const = default;
};

// The lock file's content; none when it is not JSON or its pid is not a
// 32-bit whole number. A missing or non-text "app" reads "another app".
std::optional<Holder> holder(std::string_view text);

// Takes .queue.lock of the library for the process `own`. A stale lock is
// taken over atomically: of several programs at once, one holds it. What
// goes wrong is printed, only when it differs from `said` (then kept there).
LockState take_lock(const std::filesystem::path& library, pid_t own, std::string* said = nullptr);

// Removes .queue.lock of the library when it still names `own`; a lock
// another program took over in between stays.
void release_lock(const std::filesystem::path& library, pid_t own);

}  // namespace queue
