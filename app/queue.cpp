/*
 * Works through the recordings of one library with one pipeline run at a time, the state of each
 * recording being kept in its meta.json. launch starts a child and fills `run`; reap notices its
 * exit, empties `run` and settles a status the run left open. A run begun by another process is no
 * child of ours, so its id sits in `adopted` and adopted_ended polls the files for its end. stop
 * sends SIGTERM and leaves an entry that kill_late follows up after the grace time. start comes
 * first, since it sets the lock state that the other steps check through ours().
 */
#include "app/queue.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "app/model/prefs.h"
#include "app/model/queue_intake.h"
#include "app/model/recording.h"
#include "core/files.h"
#include "core/json.h"
#include "core/meta.h"
#include "record/calls.h"

namespace fs = std::filesystem;

using queue::Changed;

namespace {

// The pointer leads into the caller's list, so it holds only while that list is not changed; null
// when no recording has the id.
const Recording* find(std::span<const Recording> recordings, std::string_view id) {
  for (const Recording& r : recordings)
    if (r.meta.id == id) return &r;
  return nullptr;
}

// The status alone proves nothing, because a run that crashed leaves "processing" behind. So the
// pid in the file is checked too, together with the id, as the number may have passed to another
// program.
bool live_processing(const Json& meta, std::string_view id) {
  const Json* status = json::member(meta, "status");
  const Json* pid = json::member(meta, "pid");
  return status && status->is_string() && *status == "processing" && pid && pid->is_number_integer() &&
         queue::runs_pipeline(pid->get<std::int32_t>(), id);
}

// A missing pid, a null and a value that is no integer all read as none, so a pid cleared with
// nullptr looks like one never written.
std::optional<std::int32_t> meta_pid(const Json& meta) {
  const Json* pid = json::member(meta, "pid");
  if (!pid || !pid->is_number_integer()) return std::nullopt;
  return pid->get<std::int32_t>();
}

// A missing status or one that is no text comes back empty, which matches none of the states the
// callers compare with.
std::string meta_status(const Json& meta) {
  const Json* status = json::member(meta, "status");
  return status && status->is_string() ? status->get<std::string>() : std::string();
}

}  // namespace

// A KAVRO_SNAPSHOT that is set but empty counts as unset here, unlike in queue_glue.cpp, where its
// presence is enough.
bool queue::write_prefs(Prefs& prefs, const prefs::Change& change) {
  const char* s = std::getenv("KAVRO_SNAPSHOT");
  if (auto written = prefs::write(prefs, change, s && *s); !written) {
    fmt::print(stderr, "{}\n", prefs::could_not_save(written.error()));
    return false;
  }
  return true;
}

// The library's time is kept beside the folder count so that folders_changed can tell when
// counting again is worth it. If the time cannot be read it stays none, and the next
// folders_changed counts.
Queue::Queue(fs::path library, std::size_t folders) : library_(std::move(library)), folders_(folders) {
  std::error_code ec;
  auto t = fs::last_write_time(library_, ec);
  if (!ec) library_time_ = t;
}

Queue::~Queue() { quit(); }

// The name is checked before it is joined, because an id with slashes or dots could lead out of
// the library. The folder returned need not exist.
std::optional<fs::path> Queue::folder_of(std::string_view id) const {
  if (!meta::is_safe_id(id)) return std::nullopt;
  return library_ / fs::path(std::string(id));
}

Changed Queue::start(std::span<const Recording> recordings) {
  // The thread is detached and may outlive this object, so it holds the shared cell and its own
  // copy of the shell's name, not `this`.
  if (!shell.empty() && shell_path->claim()) {
    std::thread([cell = shell_path, sh = shell] { cell->fill(queue::read_shell_path(sh)); }).detach();
  }
  lock = queue::take_lock(library_, ::getpid(), &lock_said);
  Changed out;
  if (!ours()) return out;
  // A run the copy before launched lives on, maybe before its first write:
  // it is followed and filed here, never started again.
  std::optional<queue::Started> left = queue::live_run(library_);
  if (left) {
    adopted.insert(left->id);
    out.ids.insert(left->id);
  }
  // After a takeover the loaded copies may be older than the files: a run of
  // the holder before may have begun or ended since. The file decides.
  for (const Recording& r : recordings) {
    // Judged by the loaded copy, so that only recordings that seem to be in line have their
    // meta.json read.
    if (!r.meta.status || (*r.meta.status != "waiting" && *r.meta.status != "processing")) continue;
    Json meta = meta::read(r.folder);
    std::string status = meta_status(meta);
    // The id goes out for reloading even when the file is left alone, for example when the copy
    // says waiting without a pid and the file says processing with pid 4312.
    if (status != *r.meta.status || meta_pid(meta) != r.meta.pid) out.ids.insert(r.meta.id);
    // A dead run: marked processing, no live process behind it, and not the one live_run found,
    // which may not have written its pid yet.
    if (status == "processing" && !live_processing(meta, r.meta.id) && !(left && left->id == r.meta.id)) {
      // As text, "0000" sorts before any real year, which puts the recording at the head of the
      // line.
      queue::set_status(r.folder, "waiting", {{"queued_at", "0000"}, {"pid", nullptr}});
      out.ids.insert(r.meta.id);
    }
  }
  // Done after the loop, so a dead noted run already reads as waiting and falls among the settled
  // ones.
  if (!noted.empty()) take_noted(recordings, left);
  return out;
}

// Sorts the noted ids three ways: still running goes to `adopted`, done but not filed to
// `orphans`, and the rest leave the noted file at once. The first two stay noted, so they are
// found again if this program ends before they are filed.
void Queue::take_noted(std::span<const Recording> recordings, const std::optional<queue::Started>& left) {
  std::set<std::string> settled;
  for (const std::string& id : queue::noted(noted, library_)) {
    const Recording* r = find(recordings, id);
    // After a takeover the loaded copy may predate the run: the file tells.
    auto folder = r ? std::optional<fs::path>(r->folder) : folder_of(id);
    // Without a folder the empty object has neither status nor pid, so such an id is settled
    // unless live_run names it.
    Json meta = folder ? meta::read(*folder) : Json::object();
    if (live_processing(meta, id) || (left && left->id == id)) {
      adopted.insert(id);  // filed once it ends
      continue;
    }
    // Whether it is filed already can only be told from a loaded recording, so `r` must exist; a
    // folder or filed_by that is set leaves nothing to file.
    if (meta_status(meta) == "done" && r && !r->state->folder && !r->state->filed_by)
      orphans.push_back(id);  // dropped once filed
    else
      settled.insert(id);
  }
  // The third argument of note holds the ids to add and the fourth those to drop; launch uses it
  // the other way round.
  if (!settled.empty())
    if (auto written = queue::note(noted, library_, {}, settled); !written)
      fmt::print(stderr, "Could not update {}: {:#}\n", noted.string(), written.error());
}

// There is no child to wait for, so a run counts as ended once neither live_run nor a live pid in
// its meta.json speaks for it. Either sign keeps it followed, since a run can be named in
// .queue.run before it has written its own status.
Changed Queue::adopted_ended() {
  Changed out;
  if (adopted.empty()) return out;
  std::optional<queue::Started> left = queue::live_run(library_);
  for (auto it = adopted.begin(); it != adopted.end();) {
    auto folder = folder_of(*it);
    if ((left && left->id == *it) || (folder && live_processing(meta::read(*folder), *it))) {
      ++it;
      continue;
    }
    queue::forget_started(library_, *it);
    // Stopped by the user: written so, as the end of a run of ours is.
    if (stopped.erase(*it) > 0 && folder) {
      // Read again now: a run that wrote done or failed before the signal reached it keeps that
      // result.
      std::string now = meta_status(meta::read(*folder));
      if (now == "waiting" || now == "processing")
        queue::set_status(*folder, "stopped", {{"pid", nullptr}, {"error", nullptr}});
    }
    // Filed when done; dropped from the noted runs either way.
    orphans.push_back(*it);
    out.ids.insert(*it);
    it = adopted.erase(it);
  }
  return out;
}

std::optional<std::int32_t> Queue::followed_pid(const std::string& id) const {
  if (!adopted.contains(id)) return std::nullopt;
  auto left = queue::live_run(library_);
  // The note launch makes before the child exists has neither pid nor start time, so a run caught
  // at that point gives none.
  if (!left || left->id != id || !left->pid || !left->since) return std::nullopt;
  // Only that process: started when the file says, running this recording.
  if (queue::start_time(*left->pid) != left->since || !queue::is_pipeline(*left->pid, id)) return std::nullopt;
  return left->pid;
}

// A failed write is printed and the run goes on, but without the note other copies look for.
void Queue::say_started(const queue::Started& run) {
  if (auto written = queue::note_started(library_, run); !written)
    fmt::print(stderr, "Could not note the run of {}: {:#}\n", run.id, written.error());
}

void Queue::quit() {
  // A copy that does not hold the lock must not release the holder's.
  if (!ours()) return;
  lock = {};
  queue::release_lock(library_, ::getpid());
}

// ---- entries ----

Changed Queue::add(const std::vector<std::pair<fs::path, std::optional<double>>>& files,
                   std::span<const Recording> recordings, std::vector<std::string>* errors, bool print) {
  Changed out;
  // Set whatever becomes of the files below: a new folder has no loaded recording yet that an id
  // could point to.
  out.all = true;
  for (const auto& [path, duration] : files) {
    std::string id = meta::id_for(library_, path);
    auto known = std::find_if(recordings.begin(), recordings.end(), [&](const Recording& r) { return r.meta.id == id; });
    if (known != recordings.end()) {
      // Adding a known file again is a retry when it was stopped or has failed. In any other state
      // it is passed over, so a second add does not disturb a run or a finished result.
      RunState s = Recording::run_state(*known);
      if (s != RunState::Stopped && s != RunState::Failed) continue;
    }
    fs::path folder = library_ / id;
    std::error_code ec;
    // An existing folder is no error here, which a retry relies on.
    fs::create_directories(folder, ec);
    auto failed = [&](const std::string& line) {
      if (print) fmt::print(stderr, "{}\n", line);
      if (errors) errors->push_back(line);
    };
    if (ec) {
      failed(fmt::format("Could not add {}: {}", path.string(), ec.message()));
      continue;
    }
    Json changes = queue::entry(id, path, duration, calls::folder(), voice_memos::folder());
    if (auto written = queue::update_meta(folder, changes); !written)
      failed(fmt::format("Could not add {}: {:#}", path.string(), written.error()));
  }
  return out;
}


// Sends the request and returns without waiting for the end. The id in `stopped` tells reap and
// adopted_ended to write "stopped" instead of "failed", and the entry in `stopping` gives
// kill_late its deadline.
Changed Queue::stop(const Recording& r) {
  if (!ours()) return {};
  const std::string& id = r.meta.id;
  stopped.insert(id);
  std::optional<std::int32_t> signalled;
  // The loaded pid may be old, so is_pipeline has to confirm it below before it is signalled. It
  // must be above 0 because kill() takes zero and negative numbers as process groups.
  bool alive = r.meta.status && *r.meta.status == "processing" && r.meta.pid && *r.meta.pid > 0 &&
               queue::probe(*r.meta.pid);
  if (run && run->id == id) {
    // The file may name another process than the child we started. With child 500 and a confirmed
    // pipeline 512 in the file, 512 gets the signal; otherwise the child does.
    if (alive && *r.meta.pid != run->child.pid() && queue::is_pipeline(*r.meta.pid, id)) {
      ::kill(*r.meta.pid, SIGTERM);
      signalled = *r.meta.pid;
    } else {
      run->child.kill(SIGTERM);
      signalled = run->child.pid();
    }
  } else if (alive && queue::is_pipeline(*r.meta.pid, id)) {
    ::kill(*r.meta.pid, SIGTERM);
    signalled = *r.meta.pid;
  } else if (auto followed = followed_pid(id)) {
    ::kill(*followed, SIGTERM);
    signalled = *followed;
  }
  // Queued even when nothing was signalled: kill_late can then still mark a recording that says
  // processing but names no pid.
  stopping.push_back({id, signalled, queue::Clock::now()});
  Changed out;
  out.ids.insert(id);
  return out;
}

// The new place in line is written to disk even without the lock, where the copy that holds it can
// find it. Only the holder goes on to interrupt what is running.
Changed Queue::process_now(const Recording& r, std::span<const Recording> recordings) {
  queue::set_status(r.folder, "waiting", {{"queued_at", "0000"}, {"error", nullptr}});
  if (ours()) {
    // The interrupted run may return to the line with "0000" as well, so the queue time alone
    // would not keep this recording ahead of it.
    process_next = r.meta.id;
    interrupt_runs(recordings);
  }
  Changed out;
  out.ids.insert(r.meta.id);
  return out;
}

// Stops at most two recordings: our own run, and the first one shown as processing if that is a
// different one, as with a run another copy left behind.
void Queue::interrupt_runs(std::span<const Recording> recordings) {
  std::vector<std::string> ids;
  if (run) ids.push_back(run->id);
  for (const Recording& r : recordings)
    if (Recording::run_state(r) == RunState::Processing) {
      if (ids.empty() || ids.front() != r.meta.id) ids.push_back(r.meta.id);
      break;
    }
  for (const auto& id : ids)
    if (const Recording* r = find(recordings, id)) {
      // Kept apart from `stopped`: reap will write the run as stopped, and this mark lets
      // requeue_paused put it back in line.
      paused.insert(id);
      stop(*r);
    }
}

// An id stays in `paused` until its process is gone, so this can be called again and again. After
// that a failed or stopped recording returns to the head of the line, and one that finished as
// done merely loses its mark.
Changed Queue::requeue_paused(std::span<const Recording> recordings) {
  Changed out;
  // Loops over a copy, because the erase below would destroy the very string `id` refers to.
  for (const std::string& id : std::set<std::string>(paused)) {
    const Recording* r = find(recordings, id);
    if (!r) continue;
    // Until reap has cleared `run`, a waiting status written here would be taken for the run's own
    // and turned into "stopped".
    if (run && run->id == id) continue;
    // The loaded copy may be a heartbeat old: the run end writes on disk.
    Json meta = meta::read(r->folder);
    if (live_processing(meta, id)) continue;
    paused.erase(id);
    std::string status = meta_status(meta);
    if (status == "failed" || status == "stopped") {
      queue::set_status(r->folder, "waiting", {{"queued_at", "0000"}, {"error", nullptr}});
      out.ids.insert(id);
    }
  }
  return out;
}

// Refused while a run may still write into the folder. Otherwise a folder with nothing but the
// three names below is removed, while a single other file, say a transcript, keeps it, with the
// status set to stopped.
Changed Queue::skip(const Recording& r, Prefs& prefs, const queue::PrefsWriter& save) {
  if (Recording::run_state(r) == RunState::Processing || (run && run->id == r.meta.id) || adopted.contains(r.meta.id)) {
    fmt::print(stderr, "Could not leave {} out: it is processing.\n", r.meta.id);
    return {};
  }
  // The source is put on the skipped list before the folder goes, so that scan_voice_memos does
  // not bring the same memo back.
  if (r.meta.source_path) {
    Json list = prefs::skipped_with(prefs, std::string(*r.meta.source_path));
    save(prefs, [&](Prefs& p) { p.set("skippedSources", list); });
  }
  auto folder = folder_of(r.meta.id);
  Changed out;
  if (!folder) return out;
  std::error_code ec;
  bool only_ours = true;
  fs::directory_iterator it(*folder, ec), end;
  // A folder that cannot be read is never removed.
  bool readable = !ec;
  for (; readable && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name != "meta.json" && name != "run.log" && name != ".DS_Store") only_ours = false;
  }
  // A failed increment sets ec and ends the loop early; a folder listed only in part must not pass
  // for one that holds our files alone.
  if (ec) readable = false;
  if (readable && only_ours) {
    fs::remove_all(*folder, ec);
    out.all = true;
    return out;
  }
  queue::set_status(*folder, "stopped");
  out.ids.insert(r.meta.id);
  return out;
}

// ---- the runner ----

Changed Queue::launch(const Recording& r, const Prefs& prefs) {
  // Nothing is written until three checks on disk have passed: this recording is not live, the
  // library has no live run, and the status is still waiting. The notes then come before the
  // child, so a crash in between leaves a trace for the next start.
  Changed out;
  out.ids.insert(r.meta.id);
  // The loaded copy may be a heartbeat old, or older after a takeover: a
  // run another copy left behind may still work on it, written or not yet.
  Json meta = meta::read(r.folder);
  if (live_processing(meta, r.meta.id)) {
    adopted.insert(r.meta.id);
    return out;
  }
  if (auto left = queue::live_run(library_)) {
    adopted.insert(left->id);
    return out;
  }
  // The file has the last word: a recording stopped or finished since it was loaded is not
  // started.
  if (meta_status(meta) != "waiting") return out;
  // Noted first: a run that outlives this program is filed at the next start.
  if (!noted.empty())
    if (auto written = queue::note(noted, library_, {r.meta.id}, {}); !written)
      fmt::print(stderr, "Could not note the run of {}: {:#}\n", r.meta.id, written.error());
  // Every copy on the library sees the run from here on, before the lock
  // can pass to one of them.
  queue::Started begun{r.meta.id, ::getpid(), std::nullopt, std::nullopt};
  // Said twice: now without the run's pid, and after the start with the pid and start time that
  // followed_pid needs before anything is signalled.
  say_started(begun);
  queue::Launcher how{library_, self, keep_awake, shell_path->get(), stored_key};
  auto started = queue::start_run(how, r, prefs);
  if (!started) {
    // Taken back at once, or the note would go on naming a run that never began.
    queue::forget_started(library_, r.meta.id);
    queue::set_status(r.folder, "failed", {{"error", fmt::format("{:#}", started.error())}});
    return out;
  }
  begun.pid = started->child.pid();
  // The pid and the start time together tell this process from a later one that was given the same
  // number.
  begun.since = queue::start_time(*begun.pid);
  say_started(begun);
  // The starting point for watch: what was written up to here is not reported again, later writes
  // are.
  seen[r.meta.id] = queue::modified(r.folder);
  current = r.meta.id;
  run = std::move(*started);
  return out;
}

// Does not wait for the pipeline: while the child still runs, try_wait has no status and the
// result is empty.
Changed Queue::reap(std::span<const Recording> recordings) {
  if (!run) return {};
  std::optional<process::ExitStatus> status = run->child.try_wait();
  if (!status) return {};
  // Moving the value out leaves the optional filled, hence the reset. Both members are cleared
  // before the file work, so the early return below cannot leave the queue busy.
  queue::Run ended = std::move(*run);
  run.reset();
  current.reset();
  // A helper already reaped is not killed, since its pid may have gone to another process.
  if (ended.keep_awake && !ended.keep_awake->reaped()) ended.keep_awake->kill_and_wait();
  queue::forget_started(library_, ended.id);
  bool user_stop = stopped.erase(ended.id) > 0;
  // A run the user stopped is neither announced nor filed, so it stays out of `finished`; a failed
  // one goes in.
  if (!user_stop) finished.push_back(ended.id);
  fs::path folder;
  if (const Recording* r = find(recordings, ended.id))
    folder = r->folder;
  else if (auto f = folder_of(ended.id))
    folder = *f;
  Changed out;
  out.ids.insert(ended.id);
  if (folder.empty()) return out;
  // Any other status was written by the run itself and stands. Waiting counts as open too, for a
  // run that died before its first write.
  std::string now = meta_status(meta::read(folder));
  if (now == "waiting" || now == "processing") {
    if (user_stop) {
      queue::set_status(folder, "stopped", {{"pid", nullptr}, {"error", nullptr}});
    } else {
      // With log_start at 900 and a log of 1200 bytes, the last 300 are searched for a line. A log
      // no longer than 900 leaves the exit code as the message.
      std::optional<std::string> error;
      // Only this run's output counts, not its header or earlier runs.
      if (auto log = files::read_text(folder / "run.log"); log && log->size() > ended.log_start)
        error = queue::last_line(std::string_view(*log).substr(ended.log_start));
      if (!error) error = fmt::format("The run ended with code {}.", status->code);
      queue::set_status(folder, "failed", {{"pid", nullptr}, {"error", *error}});
    }
  }
  // A meta.json the reader rejects would leave the copy loaded before this
  // run in line: it stays out until the file changes.
  if (auto problem = queue::meta_problem(folder))
    unreadable[ended.id] = {queue::modified(folder), *problem};
  else
    unreadable.erase(ended.id);
  return out;
}

// Each request is followed up once, when it is old enough. With a grace of 10 s, a stop 9.9 s old
// stays in `stopping`, and one 10 s old is handled and dropped.
Changed Queue::kill_late(std::span<const Recording> recordings) {
  Changed out;
  auto now = queue::Clock::now();
  std::vector<queue::Stopping> young, due;
  for (auto& s : stopping) (now - s.at < stop_grace ? young : due).push_back(std::move(s));
  stopping = std::move(young);
  for (const auto& s : due) {
    const Recording* r = find(recordings, s.id);
    if (!r) continue;
    Json meta = meta::read(r->folder);
    auto pid = meta_pid(meta);
    std::string status = meta_status(meta);
    // Set when the file names no pid, or the one the stop signalled. Another pid means that a
    // newer run has taken over the file, so its status is left alone.
    bool mark = false;
    if (!pid) {
      mark = true;
      // A followed run not yet written: its pid is the one .queue.run names.
      if (s.pid && followed_pid(s.id) == s.pid) ::kill(*s.pid, SIGKILL);
    } else if (s.pid && *s.pid == *pid) {
      mark = true;
      // Our own child is left to the kill through its handle below, which also checks that it was
      // not reaped.
      bool ours_child = run && run->id == s.id && run->child.pid() == *pid;
      if (!ours_child && status == "processing" && queue::is_pipeline(*pid, s.id)) ::kill(*pid, SIGKILL);
    }
    if (run && run->id == s.id && s.pid && run->child.pid() == *s.pid && !run->child.reaped())
      run->child.kill(SIGKILL);
    // A result the run wrote within the grace time, such as done, is kept.
    if (mark && status == "processing") queue::set_status(r->folder, "stopped", {{"pid", nullptr}});
    out.ids.insert(s.id);
  }
  return out;
}

// The first sight of a recording only sets its time; a different time at a later call reports it.
// `seen` is built anew at each call, so a recording that has left the line is dropped at the first
// call that finds it unchanged.
Changed Queue::watch(std::span<const Recording> recordings) {
  Changed out;
  std::map<std::string, std::optional<fs::file_time_type>> next;
  for (const Recording& r : recordings) {
    const std::string& id = r.meta.id;
    bool line = false;
    if (r.meta.status && (*r.meta.status == "waiting" || *r.meta.status == "processing")) {
      RunState s = Recording::run_state(r);
      line = s == RunState::Waiting || s == RunState::Processing;
    }
    bool running = run && run->id == id;
    auto old = seen.find(id);
    // Settled recordings are passed over before the file is looked at, which keeps each beat cheap
    // in a large library.
    if (!line && !running && old == seen.end()) continue;
    auto t = queue::modified(r.folder);
    bool differs = old != seen.end() && old->second != t;
    if (differs) out.ids.insert(id);
    if (line || running || differs) next[id] = t;
  }
  seen = std::move(next);
  // A rejected file is tested again once its time moves. If it is still rejected, the new time and
  // message are kept; otherwise the entry goes. The id is reported either way.
  for (auto it = unreadable.begin(); it != unreadable.end();) {
    auto folder = folder_of(it->first);
    auto t = folder ? queue::modified(*folder) : std::nullopt;
    if (t == it->second.at) {
      ++it;
      continue;
    }
    out.ids.insert(it->first);
    auto problem = folder ? queue::meta_problem(*folder) : std::nullopt;
    if (problem) {
      it->second = {t, *problem};
      ++it;
    } else {
      it = unreadable.erase(it);
    }
  }
  return out;
}

// The folder's time also moves when a plain file is written beside the recordings, so the count
// decides: a new time with still 12 folders gives false. If either time is unknown, the count is
// made anyway.
bool Queue::folders_changed() {
  std::error_code ec;
  auto t = fs::last_write_time(library_, ec);
  std::optional<fs::file_time_type> now;
  if (!ec) now = t;
  if (now && library_time_ && *now == *library_time_) return false;
  library_time_ = now;
  std::size_t count = queue::folder_count(library_);
  if (count == folders_) return false;
  folders_ = count;
  return true;
}

// Sizes are noted before auto_process is looked at, so memos seen while intake was off may have
// their 60 seconds behind them when it is turned on.
Changed Queue::scan_voice_memos(std::span<const Recording> recordings, Prefs& prefs, const queue::PrefsWriter& save) {
  if (!ours()) return {};
  auto now = clock();
  // The cast cuts to whole seconds: after 4.9 s it still returns, after 5 s it goes on.
  if (last_scan && std::chrono::duration_cast<std::chrono::seconds>(now - *last_scan).count() < 5) return {};
  auto folder = voice_memos::folder();
  // Not before the database is read (looked for again at the next beat):
  // its dates and lengths decide.
  const voice_memos::Rows* rows = folder ? database.rows(*folder) : nullptr;
  if (folder && !rows) return {};
  last_scan = now;
  lengths.take();
  if (!folder) return {};
  auto listed = voice_memos::list(*folder, &lengths, rows);
  if (!listed) return {};
  for (const VoiceMemo& m : *listed) {
    // An entry that exists keeps its time, and a new size starts the wait again. A memo that grows
    // from 1000 to 1500 bytes at second 40 is ready from second 100.
    auto [at, fresh] = memos_seen.try_emplace(m.path, m.size, now);
    if (!fresh && at->second.first != m.size) at->second = {m.size, now};
  }
  if (!prefs.auto_process) return {};
  // The starting point must be saved before anything is taken in; if that fails, this scan ends.
  if (!prefs.auto_since) {
    std::string midnight = queue::midnight_text(std::time(nullptr));
    if (!save(prefs, [&](Prefs& p) { p.set("autoSince", midnight); })) return {};
  }
  // Read after the save, which may just have filled it. A text that cannot be read as a time ends
  // the scan.
  auto start = prefs.auto_since ? queue::since(*prefs.auto_since) : std::nullopt;
  if (!start) return {};
  auto skipped = prefs::skipped(prefs);
  std::optional<voice_memos::Known> known;
  std::vector<std::pair<fs::path, std::optional<double>>> files;
  for (auto m = listed->rbegin(); m != listed->rend(); ++m) {
    auto seen_at = memos_seen.find(m->path);
    if (seen_at == memos_seen.end() || seen_at->second.first != m->size ||
        std::chrono::duration_cast<std::chrono::seconds>(now - seen_at->second.second).count() < 60)
      continue;
    if (!queue::is_eligible(*m, *start, prefs.min_minutes, skipped)) continue;
    // Built when the first memo passes the cheaper tests, then used again for the others.
    if (!known) known.emplace(recordings);
    if (known->holds(*m)) continue;
    // Looked at again just before: a file that went or grew meanwhile waits.
    struct stat st;
    if (::lstat(m->path.c_str(), &st) != 0 || std::uint64_t(st.st_size) != m->size) continue;
    files.emplace_back(m->path, m->duration);
  }
  if (files.empty()) return {};
  std::vector<std::string> errors;
  Changed out = add(files, recordings, &errors, false);
  for (const std::string& e : errors)
    if (intake_said.insert(e).second) fmt::print(stderr, "{}\n", e);
  return out;
}
