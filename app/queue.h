// The processing queue: the library's lock, the one pipeline run at a time,
// the statuses it writes into meta.json, and what the heartbeat watches.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/process.h"
#include "core/error.h"
#include "core/json.h"
#include "core/moment.h"

struct Prefs;
struct Recording;

namespace queue {

using Clock = std::chrono::steady_clock;

// What a queue operation changed: some recordings, or the whole library.
struct Changed {
  std::set<std::string> ids;
  bool all = false;  // recording folders appeared or vanished: read everything again
  void merge(const Changed& other);
  bool empty() const { return ids.empty() && !all; }
};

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

// The pipeline run in progress.
struct Run {
  std::string id;
  process::Child child;
  std::optional<process::Child> keep_awake;
  std::uintmax_t log_start = 0;  // where this run's output begins in run.log
};

// A stop request waiting for its escalation.
struct Stopping {
  std::string id;
  std::optional<std::int32_t> pid;
  Clock::time_point at;
};

// The login shell's search path, filled once by a thread of its own;
// readers never wait for it.
class ShellPath {
 public:
  // The value once the reader has finished; none before, or when it found none.
  std::optional<std::string> get() const;
  bool filled() const;
  void fill(std::optional<std::string> value);
  // Takes the job of filling; false when another reader has it or it is done.
  bool claim();

 private:
  mutable std::mutex mutex_;
  bool claimed_ = false;
  bool filled_ = false;
  std::optional<std::string> value_;
};

// The lock file's content; none when it is not JSON or its pid is not a
// 32-bit whole number. A missing or non-text "app" reads "another app".
std::optional<Holder> holder(std::string_view text);

// Takes .queue.lock of the library for the process `own`.
LockState take_lock(const std::filesystem::path& library, pid_t own);

// The login shell: $SHELL when set, else the password database's shell,
// else /bin/sh.
std::string login_shell();
// The last line the shell prints for `-ilc "printf '\n%s' "$PATH""`, trimmed;
// none when it fails, answers nothing, or outlasts the limit (then killed).
std::optional<std::string> read_shell_path(const std::string& shell,
                                           std::chrono::milliseconds limit = std::chrono::seconds(5));

// KAVRO_MODELS when set and not empty, else "models" in the program's own
// folder (KAVRO_HOME is not consulted).
std::filesystem::path models_folder();

// A companion program: beside the executable, else <checkout>/target/release
// under the first folder from the executable up, then the fallback folder,
// that holds Cargo.toml.
std::optional<std::filesystem::path> tool(std::string_view name, const std::filesystem::path& exe,
                                          const std::filesystem::path& fallback);

// The last line that is not blank, trimmed.
std::optional<std::string> last_line(std::string_view text);

// RFC 3339, whole seconds, numeric offset.
std::string iso(const moment::Local& t);

// Writes the keys into meta.json (in place or appended).
Result<> update_meta(const std::filesystem::path& folder, const Json& changes);
// The extra keys with "status" set, written; a failure is printed.
void set_status(const std::filesystem::path& folder, std::string_view status, Json extra = Json::object());

// The strings of the JSON array under skippedSources.
std::set<std::string> skipped(const Prefs& prefs);

// The number of sub-folders of the library folder; 0 when it cannot be read.
std::size_t folder_count(const std::filesystem::path& library);
// The modification time of the folder's meta.json.
std::optional<std::filesystem::file_time_type> modified(const std::filesystem::path& folder);

// A process that a signal-0 probe finds (EPERM counts when `eperm`).
bool probe(std::int32_t pid, bool eperm = false);
// The process's command line, none when it cannot be read.
std::optional<std::vector<std::string>> command_line(std::int32_t pid);
// Whether the pid runs the pipeline command for this id (its command line
// says so, or cannot be read while the probe finds it).
bool runs_pipeline(std::int32_t pid, std::string_view id);
// The pid passes the probe and its command line shows the pipeline command
// for this id: only then may it be signalled.
bool is_pipeline(std::int32_t pid, std::string_view id);

// Waiting recordings in launch order: queued_at, then id, byte by byte.
std::vector<const Recording*> waiting(std::span<const Recording> recordings);
// Recordings left "processing" by a run that is gone.
std::vector<const Recording*> interrupted(std::span<const Recording> recordings);

}  // namespace queue

class Queue {
 public:
  Queue(std::filesystem::path library, std::size_t folders);
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;
  ~Queue();

  // Takes the lock and puts recordings of a dead run back at the head of
  // the line; starts the login-path reader once.
  queue::Changed start(std::span<const Recording> recordings);
  // Gives the lock up when the file still names this process. Twice is harmless.
  void quit();

  // Entries and status changes.
  queue::Changed add(const std::vector<std::pair<std::filesystem::path, std::optional<double>>>& files,
                     std::span<const Recording> recordings, std::vector<std::string>* errors = nullptr);
  queue::Changed stop(const Recording& r);
  queue::Changed process_now(const Recording& r, std::span<const Recording> recordings);
  void interrupt_runs(std::span<const Recording> recordings);
  queue::Changed requeue_paused(std::span<const Recording> recordings);
  queue::Changed skip(const Recording& r, Prefs& prefs);

  // The runner.
  queue::Changed launch(const Recording& r, const Prefs& prefs);
  queue::Changed reap(std::span<const Recording> recordings);
  queue::Changed kill_late(std::span<const Recording> recordings);

  // The ids whose meta.json changed since the last call.
  queue::Changed watch(std::span<const Recording> recordings);
  // Set when the library's sub-folders changed since the last call; looks at
  // the folder's own time first and counts only when it moved.
  bool folders_changed();

  const std::filesystem::path& library() const { return library_; }
  std::size_t folders() const { return folders_; }
  bool ours() const { return lock.kind == queue::LockState::Ours; }
  // The folder of an id in the library; none for an id that is no safe name.
  std::optional<std::filesystem::path> folder_of(std::string_view id) const;

  std::vector<std::string> finished;
  std::vector<queue::Stopping> stopping;
  // The run in progress, none when nothing runs; `current` is its id.
  std::optional<queue::Run> run;
  std::optional<std::string> current;
  // The recording to start next, ahead of the line.
  std::optional<std::string> process_next;
  queue::LockState lock;
  std::set<std::string> stopped;
  std::set<std::string> paused;
  std::map<std::string, std::optional<std::filesystem::file_time_type>> seen;
  std::shared_ptr<queue::ShellPath> shell_path = std::make_shared<queue::ShellPath>();

  // How runs are made; tests put their own in.
  // The running executable; empty: /proc/self/exe.
  std::filesystem::path self;
  // The keep-awake tool; empty: none.
  std::string keep_awake = "/usr/bin/systemd-inhibit";
  // The login shell to read the search path from; empty: none is read.
  std::string shell = queue::login_shell();
  // The stored Anthropic key, when the environment has none.
  std::function<std::optional<std::string>()> stored_key = [] { return std::optional<std::string>(); };
  // The time a stop waits before SIGKILL.
  std::chrono::milliseconds stop_grace = std::chrono::seconds(10);

 private:
  Result<queue::Run> start_run(const Recording& r, const Prefs& prefs);
  std::vector<std::pair<std::string, std::string>> run_environment(const std::filesystem::path& home,
                                                                   const Prefs& prefs) const;

  std::filesystem::path library_;
  std::size_t folders_;
  std::optional<std::filesystem::file_time_type> library_time_;
};
