/*
 * Carries out the queue's work for one heartbeat and chooses the next run, over a Queue and
 * recordings that the caller owns. The queue functions gather their findings in a queue::Changed,
 * while show_unreadable and show_followed only rewrite the loaded metadata, so the caller learns
 * what to refresh. Nothing here starts a timer or keeps state between calls.
 */
#include "app/queue_heartbeat.h"

#include <unistd.h>

#include <fmt/format.h>

#include "app/model/folder_rules.h"
#include "app/model/library_list.h"
#include "app/model/prefs.h"
#include "app/model/processing.h"
#include "core/strings.h"
#include "app/model/recording.h"

namespace queue_heartbeat {

queue::Changed queue_steps(Queue& q, std::span<const Recording> recordings,
                           const std::function<queue::Changed()>& memos) {
  queue::Changed out;
  // Tried again on each tick only while another program holds the lock. Once it is ours the kind
  // is no longer HeldBy, so start runs on the tick that gains the lock and not on later ones.
  if (q.lock.kind == queue::LockState::HeldBy) {
    q.lock = queue::take_lock(q.library(), ::getpid(), &q.lock_said);
    if (q.ours()) out.merge(q.start(recordings));
  }
  out.merge(q.reap(recordings));
  out.merge(q.adopted_ended());
  out.merge(q.kill_late(recordings));
  out.merge(q.requeue_paused(recordings));
  if (q.folders_changed()) out.all = true;
  out.merge(q.watch(recordings));
  if (q.ours() && memos) out.merge(memos());
  return out;
}

bool follow_runner(const Queue& q, std::optional<std::string>& running) {
  std::optional<std::string> now;
  if (q.lock.kind == queue::LockState::HeldBy) now = q.lock.holder;
  bool changed = now != running;
  running = std::move(now);
  return changed;
}

queue::Changed launch_next(Queue& q, std::span<const Recording> recordings, const Prefs& prefs, bool models_ready) {
  // These returns come before the mark is taken, so a marked recording stays marked until a launch
  // is possible.
  if (!models_ready || !q.ours() || q.current || q.run || !q.adopted.empty()) return {};
  for (const Recording& r : recordings)
    if (Recording::run_state(r) == RunState::Processing) return {};
  // The mark is spent here even if its recording turns out not to be a candidate. Moving from an
  // optional leaves it engaged, hence the reset.
  std::optional<std::string> marked = std::move(q.process_next);
  q.process_next.reset();
  auto candidates = queue::waiting(recordings);
  std::erase_if(candidates, [&](const Recording* r) { return q.unreadable.contains(r->meta.id); });
  const Recording* chosen = nullptr;
  if (marked)
    for (const Recording* r : candidates)
      if (r->meta.id == *marked) chosen = r;
  if (!chosen && !prefs.queue_paused && !candidates.empty()) chosen = candidates.front();
  if (!chosen) return {};
  return q.launch(*chosen, prefs);
}

void show_unreadable(const Queue& q, std::vector<Recording>& recordings) {
  for (Recording& r : recordings)
    if (auto it = q.unreadable.find(r.meta.id); it != q.unreadable.end()) {
      r.meta.status = "failed";
      r.meta.error = it->second.error;
      r.meta.pid.reset();
    }
}

bool show_followed(const Queue& q, std::vector<Recording>& recordings) {
  bool changed = false;
  for (Recording& r : recordings)
    if (q.adopted.contains(r.meta.id) && r.meta.status == "waiting") {
      r.meta.status = "processing";
      r.meta.pid.reset();
      changed = true;
    }
  return changed;
}

Result<> file_ended(const std::filesystem::path& library, std::vector<Recording>& recordings,
                    const std::set<std::string>& ids, const std::vector<std::string>& names) {
  // Only these are filed: they are moved out and back.
  std::vector<Recording> ended;
  // at[k] is the list position of ended[k], so the filing must keep the size and order of `ended`.
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < recordings.size(); ++i)
    if (ids.contains(recordings[i].meta.id)) {
      ended.push_back(std::move(recordings[i]));
      at.push_back(i);
    }
  auto filed = folder_rules::file_finished(library, ended, names);
  // Done before the result is returned, so the recordings come back to the list even when filing
  // fails.
  for (std::size_t k = 0; k < at.size(); ++k) recordings[at[k]] = std::move(ended[k]);
  return filed;
}

// Zero counts are left out, except a memo's ideas: a memo with two actions ends in " · 2 to do",
// one with none has no such part.
std::optional<std::string> announcement(const Recording& r) {
  RunState state = Recording::run_state(r);
  if (state == RunState::Failed)
    return fmt::format("Processing failed at {}.", strings::ascii_lower(processing::step_title(r)));
  if (state != RunState::Done) return std::nullopt;
  std::string body = "Ready";
  if (r.note && r.note->kind && *r.note->kind == "memo") {
    body += " · " + library::counted(Recording::ideas(r), "idea");
    if (std::size_t all = recording::action_count(r)) body += fmt::format(" · {} to do", all);
  } else if (auto mine = Recording::my_action_count(r)) {
    body += fmt::format(" · {} for you", library::counted(mine, "action"));
  }
  if (auto unsure = Recording::unsure_speakers(r))
    body += fmt::format(" · {} to confirm", library::counted(unsure, "speaker"));
  return body;
}

}  // namespace queue_heartbeat
