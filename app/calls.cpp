/*
 * Runs a call recording from the record button to the queue. record() shows the notice until it
 * has been seen, then start_call starts the recorder and a timer; tick_call polls the recorder,
 * turns its events into messages, notifications and queued files, and stops the timer once it is
 * idle. On a quit, QuitRecorder takes over that polling and waits for the saved file. The helpers
 * in the calls namespace only compute texts, menu rows and preference values from what they are
 * given.
 */
#include "app/calls.h"

#include <chrono>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "app/controller.h"
#include "app/notifications.h"
#include "app/presenters/calls.h"
#include "core/meta.h"
#include "record/mix.h"
#include "record/side.h"

using record::RecorderState;
using record::RecorderWarning;

namespace calls {

WarningTexts warning_texts(std::optional<RecorderWarning> warning) {
  if (!warning) return {};
  switch (*warning) {
    case RecorderWarning::MicNotRecorded:
      return {"Your microphone isn't being recorded. kavro keeps trying to reconnect it.",
              "Your microphone isn't recording", "kavro isn't recording your microphone"};
    case RecorderWarning::MacNotRecorded:
      return {"The Mac's sound isn't being recorded. kavro keeps trying to reconnect it.",
              "The Mac's sound isn't recording", "kavro isn't recording the Mac's sound"};
    case RecorderWarning::MicSilent:
      return {"Your microphone sends no sound at all. A closed MacBook's is off: pick another one.",
              "Your microphone sends no sound", "Your microphone sends no sound"};
    case RecorderWarning::NoMacSound:
      return {"No sound from the Mac. Is the call playing on this Mac?", "No sound from the Mac",
              "kavro can't hear the call"};
  }
  return {};
}

std::string status(RecorderState state) {
  switch (state) {
    case RecorderState::Starting: return "Starting…";
    case RecorderState::Saving: return "Saving…";
    default: return "Recording";
  }
}

std::string tray_status(RecorderState state) {
  switch (state) {
    case RecorderState::Starting: return "Starting…";
    case RecorderState::Saving: return "Saving the recording…";
    default: return "";
  }
}

std::string elapsed(double seconds) { return mix::clock_text(seconds); }

mic::Inputs sample_inputs() { return {{{"built-in", "MacBook Pro Microphone"}}, "MacBook Pro Microphone"}; }

// A saved microphone that is not plugged in counts as no choice, so the system default is used.
// The preference itself is left alone and applies again when the device is back.
std::optional<std::string> chosen(const Json& prefs, const mic::Inputs& inputs) {
  const Json* saved = json::member(prefs, "inputDevice");
  if (!saved || !saved->is_string()) return std::nullopt;
  auto id = saved->get<std::string>();
  for (const auto& i : inputs.list)
    if (i.id == id) return id;
  return std::nullopt;
}

// The first row is a heading with no id. The others carry the id that a pick sends back:
// "default", or "mic=" and the device id. With no choice the default row has the checkmark, since
// an empty optional equals no device id.
std::vector<tray::MicChoice> mic_menu(const mic::Inputs& inputs, const std::optional<std::string>& chosen) {
  std::vector<tray::MicChoice> rows;
  rows.push_back({"", "", "Record with"});
  std::string fallback =
      inputs.default_name ? fmt::format("System Default ({})", *inputs.default_name) : "System Default";
  rows.push_back({"default", chosen ? "" : "checkmark", fallback});
  for (const auto& i : inputs.list) rows.push_back({"mic=" + i.id, i.id == chosen ? "checkmark" : "", i.name});
  return rows;
}

std::string mic_name(const mic::Inputs& inputs, const std::optional<std::string>& chosen) {
  if (chosen)
    for (const auto& i : inputs.list)
      if (i.id == *chosen) return i.name;
  return inputs.default_name.value_or("System Default");
}

// Only a stored true counts; a missing value, a number or a string shows the notice again.
bool notice_seen(const Json& prefs) {
  const Json* seen = json::member(prefs, "callNoticeSeen");
  return seen && seen->is_boolean() && seen->get<bool>();
}

// The last member takes the place of the removed one instead of the rest moving up: a, b, c, d
// without b is built as a, d, c. When the key is itself the last, the others keep their places.
Json without(const Json& prefs, const std::string& key) {
  if (!prefs.is_object() || !prefs.contains(key)) return prefs;
  Json out = Json::object();
  auto last = std::prev(prefs.end());
  for (auto it = prefs.begin(); it != prefs.end(); ++it) {
    // The last member was already put where the removed one stood, so it must not be added a
    // second time.
    if (it == last && it.key() != key) break;
    if (it.key() == key) {
      if (it != last) out[last.key()] = *last;
    } else {
      out[it.key()] = *it;
    }
  }
  return out;
}

std::optional<std::string> saved_toast(const std::optional<std::string>& queue_error,
                                       const std::optional<std::string>& missing,
                                       const std::vector<std::string>& warnings) {
  std::vector<std::string> parts;
  if (queue_error) parts.push_back(*queue_error);
  if (missing) parts.push_back(*missing);
  for (const auto& w : warnings) parts.push_back(w);
  if (parts.empty()) return std::nullopt;
  return fmt::format("{}", fmt::join(parts, " "));
}

// Starting and Saving count as recording too, so a quit also waits for a call in those states.
bool QuitRecorder::recording() const { return c_.calls.read()->recorder->state() != RecorderState::Idle; }

// Blocks until the recording is saved or has failed, ticking the recorder itself. The timer is
// stopped first, because the write guard on the calls is held for the whole wait and tick_call
// would ask for it as well.
Result<std::filesystem::path> QuitRecorder::stop() {
  c_.keep_up_with_call.stop();
  auto k = c_.calls.write();
  record::Recorder& r = *k->recorder;
  std::optional<Result<std::filesystem::path>> saved;
  while (!saved) {
    // A recorder that is still starting cannot be stopped yet; the loop ticks on until it reaches
    // Recording and stops it then.
    if (r.state() == RecorderState::Recording) r.stop();
    for (auto& e : r.tick()) {
      if (auto* done = std::get_if<record::Event::Recorded>(&e.what)) {
        duration = done->duration;
        saved = done->path;
      } else if (auto* f = std::get_if<record::Event::StopFailed>(&e.what)) {
        // A message counts as the outcome only when the recorder is idle after the tick; while it
        // still runs, the wait goes on.
        saved = Error(f->text);
      } else if (auto* m = std::get_if<record::Event::Message>(&e.what); m && r.state() == RecorderState::Idle) {
        saved = Error(m->text);
      }
    }
    // Without this the loop would never end when the recorder goes idle without an event that
    // tells how.
    if (!saved && r.state() == RecorderState::Idle) saved = Error("the recording had already ended");
    if (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return *saved;
}

}  // namespace calls

void Controller::record() {
  if (snapshot) return;
  if (calls.read()->recorder->state() != RecorderState::Idle) return;
  if (!calls::notice_seen(view.read()->prefs.values)) {
    PUT(g().find<Calls>(), notice_visible, true);
    return;
  }
  start_call();
}

void Controller::start_call() {
  auto choice = picked_mic();
  calls.write()->recorder->start(std::move(choice));
  // 66 ms is about 15 ticks a second. A timer that already runs is not restarted.
  if (!keep_up_with_call.isActive()) keep_up_with_call.start(66);
  show_call();
}

void Controller::tick_call() {
  RecorderState before;
  // The events are taken out under the guard and handled after it is released, since the handling
  // below reads the calls again and redraws.
  std::vector<record::Event> events;
  {
    auto k = calls.write();
    before = k->recorder->state();
    events = k->recorder->tick();
  }
  RecorderState now = calls.read()->recorder->state();
  // A microphone picked while the call started: the session that arrived
  // still has the old one.
  if (before == RecorderState::Starting && now == RecorderState::Recording) {
    auto choice = picked_mic();
    auto k = calls.write();
    if (auto* s = k->recorder->session(); s && s->choice() != choice) s->choose_mic(choice, side::now());
  }
  for (auto& e : events) {
    if (auto* m = std::get_if<record::Event::Message>(&e.what)) {
      say(m->text);
    } else if (auto* w = std::get_if<record::Event::Warning>(&e.what)) {
      auto texts = calls::warning_texts(w->kind);
      notifications::post(texts.title, texts.panel, {}, snapshot);
    } else if (auto* f = std::get_if<record::Event::StopFailed>(&e.what)) {
      say(fmt::format("The recording couldn't be saved: {}", f->text));
    } else if (auto* r = std::get_if<record::Event::Recorded>(&e.what)) {
      // The saved call is queued at once. A queueing error, a missing side and the recorder's
      // warnings are joined into one toast, so that none replaces another.
      auto queued = put_files_in_line({{r->path, r->duration}});
      std::optional<std::string> error;
      if (!queued) error = fmt::format("{:#}", queued.error());
      if (auto toast = calls::saved_toast(error, r->missing, r->warnings)) say(*toast);
    }
  }
  if (now == RecorderState::Idle) keep_up_with_call.stop();
  show_call();
}

void Controller::show_call() { show_only<CallsPresenter>(); }

void Controller::list_mics() { presenter<CallsPresenter>().list_mics(); }

std::optional<std::string> Controller::picked_mic() const {
  auto inputs = mic::inputs();
  return calls::chosen(view.read()->prefs.values, inputs);
}

// Files that can be added are queued even when others fail: the change is announced first, then
// the errors are returned as one, joined with "; ".
Result<> Controller::enqueue(const Files& files) {
  std::vector<std::string> errors;
  queue::Changed changed;
  {
    auto v = view.read();
    changed = queue.write()->add(files, v->recordings, &errors);
  }
  queue_changed(changed);
  if (!errors.empty()) return Error(fmt::format("{}", fmt::join(errors, "; ")));
  return {};
}

Result<> Controller::put_files_in_line(const Files& files) {
  if (files.empty()) return {};
  // Only the first file decides the selection, however many are added.
  std::string id = meta::id_for(library, files.front().first);
  auto queued = enqueue(files);
  {
    auto v = view.write();
    v->sidebar = library::Sidebar::Queue;
    v->selected = id;
    v->settle_selection();
  }
  // The view moves to the queue whether or not enqueue succeeded; the caller gets the error
  // afterwards.
  show();
  return queued;
}

void Controller::recover_calls() {
  std::set<std::string> queued;
  for (const Recording& r : view.read()->recordings)
    if (r.meta.source_path) queued.insert(*r.meta.source_path);
  auto k = calls.write();
  // The job gets its own copies of the folder and the encoder and the set of known source paths,
  // so it touches neither the calls nor the view while it runs.
  k->recovery = Job<mix::Recovered>::start(
      [folder = k->folder, encoder = k->encoder, queued = std::move(queued)] { return mix::recover(folder, queued, encoder); });
}
