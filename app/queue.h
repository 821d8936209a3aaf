// The processing queue: the state machine over the library's lock, the one
// pipeline run at a time, stops, pauses and what the heartbeat watches. Its
// plain parts are in app/model/queue_*.h.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/model/prefs.h"
#include "app/model/queue_changed.h"
#include "app/model/queue_lock.h"
#include "app/model/queue_meta.h"
#include "app/model/queue_noted.h"
#include "app/model/queue_process.h"
#include "app/model/queue_run.h"
#include "app/model/queue_shell.h"
#include "app/model/queue_started.h"
#include "app/model/voice_memos.h"
#include "core/error.h"

struct Recording;

namespace queue {

// Writes a change of the preferences (prefs::write, with its message and
// toast); true when it was written.
using PrefsWriter = std::function<bool(Prefs&, const prefs::Change&)>;
// prefs::write, a failure printed.
bool write_prefs(Prefs& prefs, const prefs::Change& change);

// A stop request waiting for its escalation.
struct Stopping {
  std::string id;
  std::optional<std::int32_t> pid;
  Clock::time_point at;
};

// A recording whose meta.json did not read after its run: out of the line,
// shown failed, until the file changes.
struct Unreadable {
  std::optional<std::filesystem::file_time_type> at;
  std::string error;
};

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
  // Noted runs that another copy left running at the start: the ids of those
  // that ended since, put among the orphans to be filed.
  queue::Changed adopted_ended();
  // Gives the lock up when the file still names this process. Twice is harmless.
  void quit();

  // Entries and status changes.
  // Each failure is printed (unless `print` is false) and kept in `errors`.
  queue::Changed add(const std::vector<std::pair<std::filesystem::path, std::optional<double>>>& files,
                     std::span<const Recording> recordings, std::vector<std::string>* errors = nullptr,
                     bool print = true);
  queue::Changed stop(const Recording& r);
  queue::Changed process_now(const Recording& r, std::span<const Recording> recordings);
  void interrupt_runs(std::span<const Recording> recordings);
  queue::Changed requeue_paused(std::span<const Recording> recordings);
  queue::Changed skip(const Recording& r, Prefs& prefs, const queue::PrefsWriter& save = queue::write_prefs);

  // The runner.
  queue::Changed launch(const Recording& r, const Prefs& prefs);
  queue::Changed reap(std::span<const Recording> recordings);
  queue::Changed kill_late(std::span<const Recording> recordings);

  // The ids whose meta.json changed since the last call.
  queue::Changed watch(std::span<const Recording> recordings);
  // The new memos of Sound Recorder's folder put in line by themselves, at
  // most every 5 s and only while the lock is ours: those noted at their
  // present size for 60 s that are eligible and not in the library yet.
  // Writes autoSince the first time intake is on.
  queue::Changed scan_voice_memos(std::span<const Recording> recordings, Prefs& prefs,
                                  const queue::PrefsWriter& save = queue::write_prefs);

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
  // The lock's problem said last: each is said once, not at every retry.
  std::string lock_said;
  std::set<std::string> stopped;
  std::set<std::string> paused;
  std::map<std::string, std::optional<std::filesystem::file_time_type>> seen;
  std::map<std::string, queue::Unreadable> unreadable;
  // The memos listed, each with its size and when it was first seen at it.
  std::map<std::filesystem::path, std::pair<std::uint64_t, queue::Clock::time_point>> memos_seen;
  std::optional<queue::Clock::time_point> last_scan;
  // Lengths read from the memos' audio, kept for the run.
  voice_memos::Lengths lengths;
  // Sound Recorder's database, read on a helper thread when it changed.
  voice_memos::Database database;
  // The intake's failures said already: each is said once, not every 5 s.
  std::set<std::string> intake_said;
  // The file of noted runs (app/model/queue_noted.h); empty: none is kept.
  std::filesystem::path noted;
  // Noted runs found done and not filed at the start: filed, not announced.
  std::vector<std::string> orphans;
  // Runs still working that a copy now gone launched (noted, or named by
  // the library's .queue.run): followed, filed once they end; nothing else
  // starts meanwhile.
  std::set<std::string> adopted;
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
  // The intake's clock; tests put their own in.
  std::function<queue::Clock::time_point()> clock = [] { return queue::Clock::now(); };
  // The time a stop waits before SIGKILL.
  std::chrono::milliseconds stop_grace = std::chrono::seconds(10);

 private:
  void take_noted(std::span<const Recording> recordings, const std::optional<queue::Started>& left);
  void say_started(const queue::Started& run);
  // The pid of the followed run of this id as .queue.run names it, when that
  // process still started at the time noted there and runs the recording;
  // none otherwise (nothing is signalled then).
  std::optional<std::int32_t> followed_pid(const std::string& id) const;

  std::filesystem::path library_;
  std::size_t folders_;
  std::optional<std::filesystem::file_time_type> library_time_;
};
