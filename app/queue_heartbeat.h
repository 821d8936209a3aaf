// The queue's part of the one-second heartbeat and of the change handling,
// as functions over the Queue and the loaded recordings, so whoever owns the
// timer (the Controller, a test, a benchmark) drives them.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/queue.h"

struct Prefs;
struct Recording;

namespace queue_heartbeat {

// The queue steps of one tick, in order: lock retry (and start once the
// lock turns ours), run end, late stops, interrupted runs back in line,
// folders added or removed, meta.json rewrites, then `memos` while the lock
// is ours. Everything found, merged.
queue::Changed queue_steps(Queue& q, std::span<const Recording> recordings,
                           const std::function<queue::Changed()>& memos = {});

// Copies the lock holder's label (none unless another program holds it)
// into `running`; true when that changed it.
bool follow_runner(const Queue& q, std::optional<std::string>& running);

// Chooses the next recording and launches it, when the models are ready,
// the lock is ours and nothing runs: the marked one ahead of the line (also
// while paused), else the first waiting one unless paused.
queue::Changed launch_next(Queue& q, std::span<const Recording> recordings, const Prefs& prefs, bool models_ready);

// Recordings whose meta.json did not read after their run read "failed"
// with the reader's error, in memory only.
void show_unreadable(const Queue& q, std::vector<Recording>& recordings);

// Runs the queue follows whose command has not written yet read
// "processing", in memory only: shown as the run in progress, with Stop.
// True when one changed.
bool show_followed(const Queue& q, std::vector<Recording>& recordings);

// Files the recordings of these ids that are done and not filed yet by the
// folders' rules (app/model/folder_rules.h), in list order.
Result<> file_ended(const std::filesystem::path& library, std::vector<Recording>& recordings,
                    const std::set<std::string>& ids, const std::vector<std::string>& names);

// The notification body for a finished run: "Processing failed at {}." or
// "Ready" with the note's counts; none for any other run state.
std::optional<std::string> announcement(const Recording& r);

}  // namespace queue_heartbeat
