/*
 * Drives a call from the button press to the saved file in line. record() leads past the consent
 * notice to start_call(), which starts the recorder and a timer; each tick_call() then moves the
 * recorder on, turns its events into toasts, notifications and queued files, and redraws through
 * show_call(). The timer runs until the recorder is Idle again. On quitting, calls::QuitRecorder
 * takes the timer's place and ticks the recorder itself until the call is saved or has failed.
 */
#include "app/presenters/calls.h"

#include <chrono>
#include <set>
#include <thread>

#include <QCoreApplication>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/save_prefs.h"
#include "app/model/calls.h"
#include "app/notifications.h"
#include "app/tray.h"
#include "core/meta.h"
#include "platform/audio/audio.h"
#include "record/side.h"

using record::RecorderState;

namespace {

// Lets show(), which runs on each tick of a call, leave the tray's list alone while nothing in it
// changed; a different order counts as a change.
bool same_rows(RowList* a, RowList* b) {
  if (a->count() != b->count()) return false;
  for (int i = 0; i < a->count(); ++i)
    if (!(a->row<MenuEntry>(i) == b->row<MenuEntry>(i))) return false;
  return true;
}

}  // namespace

Result<> CallsPresenter::connect(Globals& g) {
  auto* calls = TRY(presenters::global<Calls>(g));
  auto weak = self(this);
  QObject::connect(calls, &Calls::record, calls, presenters::bind(weak, &CallsPresenter::record));
  QObject::connect(calls, &Calls::list_mics, calls, presenters::bind(self(this), &CallsPresenter::list_mics));
  QObject::connect(calls, &Calls::stop, calls, presenters::bind(self(this), &CallsPresenter::stop));
  QObject::connect(calls, &Calls::mic_picked, calls, presenters::bind(self(this), &CallsPresenter::mic_picked));
  QObject::connect(calls, &Calls::notice_answered, calls,
                   presenters::bind(self(this), &CallsPresenter::notice_answered));
  QObject::connect(&c.keep_up_with_call, &QTimer::timeout, presenters::bind(weak, &CallsPresenter::tick_call));
  c.on_quit = presenters::bind(weak, &CallsPresenter::before_quit);

  // The menu bar's record choice records or stops. The tray's menu: open
  // brings the window forward, record brings it forward and records, the
  // microphone choice goes on as the live panel's, quit ends the event loop.
  using menus::Menu;
  using menus::on;
  using menus::Pick;
  // Any state but Recording goes to record(), which does nothing unless the recorder is Idle, so a
  // press while a call is still starting has no effect.
  TRY(menus().add(Menu::App, {{"record", on(weak, [](CallsPresenter& p) {
                                  if (p.c.calls.read()->recorder->state() == RecorderState::Recording)
                                    p.stop();
                                  else
                                    p.record();
                                })}}));
  // One "mic=" is cut off here and mic_picked() looks for another: mic=mic=usb arrives as mic=usb
  // and saves usb, while a rest without the prefix clears the saved choice.
  return menus().add(Menu::Tray, {
      {"open", on(weak, [](CallsPresenter& p) { p.c.bring_forward(); })},
      {"record", on(weak, [](CallsPresenter& p) {
         p.c.bring_forward();
         p.record();
       })},
      {"stop", on(weak, &CallsPresenter::stop)},
      {"mic=", [calls](const Pick& p) { emit calls->mic_picked(q(p.id.substr(4))); }, menus::Entry::Prefix},
      {"quit", [](const Pick&) { QCoreApplication::quit(); }},
  });
}

void CallsPresenter::show(const presenters::State& s, Globals& g) {
  Calls* calls = g.find<Calls>();
  if (s.calls.demo != CallsState::kNoDemo) {
    std::optional<record::RecorderWarning> kind;
    // Numbers up to 3 are taken as RecorderWarning values; a higher demo shows the panel with no
    // warning. The branch returns before the recorder and the tray are touched.
    if (s.calls.demo <= 3) kind = static_cast<record::RecorderWarning>(s.calls.demo);
    PUT(calls, active, true);
    PUT(calls, status, QString("Recording"));
    PUT(calls, elapsed, QString("12:34"));
    PUT(calls, mic_level, qreal(0.55f));
    PUT(calls, mac_level, qreal(s.calls.demo == CallsState::kDemoNoWarning ? 0.8f : 0.0f));
    PUT(calls, warning, q(calls::warning_texts(kind).panel));
    PUT(calls, recording, true);
    PUT(calls, mic_name, QString("MacBook Pro Microphone"));
    return;
  }
  const record::Recorder& r = *s.calls.recorder;
  RecorderState state = r.state();
  auto texts = calls::warning_texts(r.warning());
  const record::Session* session = r.session();
  double seconds = session ? side::now() - session->start() : 0;
  bool recording = state == RecorderState::Recording && session;
  std::string elapsed = recording ? calls::elapsed(seconds) : std::string();

  if (c.tray.read()->has_value()) {
    TrayData* tray = g.find<TrayData>();
    if (!same_rows(tray->mics, calls->mics)) {
      QVariantList rows;
      for (int i = 0; i < calls->mics->count(); ++i) rows.push_back(QVariant::fromValue(calls->mics->row<MenuEntry>(i)));
      tray->mics->set(rows);
    }
    bool was = tray->recording;
    PUT(tray, recording, recording);
    PUT(tray, can_record, state == RecorderState::Idle);
    PUT(tray, status, q(calls::tray_status(state)));
    PUT(tray, warning, q(texts.tray));
    // The picture is drawn when the elapsed text changes, a call starts or ends, or nothing was
    // drawn yet, not on every 66 ms tick (about 15 a second). !drawn_recording_ asks whether the
    // optional is empty: a stored false counts as drawn.
    if (q(elapsed) != tray->elapsed || was != recording || !drawn_recording_) {
      drawn_recording_ = recording;
      PUT(tray, elapsed, q(elapsed));
      c.tray.read()->value().painter->draw(recording, std::max(r.mic_level(), r.mac_level()), recording ? seconds : 0);
    }
  }

  PUT(calls, active, state != RecorderState::Idle);
  PUT(calls, status, q(calls::status(state)));
  PUT(calls, elapsed, session ? q(calls::elapsed(seconds)) : QString());
  PUT(calls, mic_level, qreal(static_cast<float>(r.mic_level())));
  PUT(calls, mac_level, qreal(static_cast<float>(r.mac_level())));
  PUT(calls, warning, q(texts.panel));
  PUT(calls, recording, state == RecorderState::Recording);
  if (state == RecorderState::Idle) {
    PUT(calls, mic_name, QString());
  } else if (calls->mic_name.isEmpty()) {
    // The inputs are listed only while the name is empty, not on each tick; mic_picked() empties
    // it to have it looked up again.
    auto inputs = c.snapshot ? calls::sample_inputs() : mic::inputs();
    PUT(calls, mic_name, q(calls::mic_name(inputs, calls::chosen(s.view.prefs.values, inputs))));
  }
}

void CallsPresenter::list_mics() {
  auto inputs = c.snapshot ? calls::sample_inputs() : mic::inputs();
  std::optional<std::string> chosen = calls::chosen(c.view.read()->prefs.values, inputs);
  c.g().find<Calls>()->mics->set(menu_rows(calls::mic_menu(inputs, chosen)));
}

void CallsPresenter::stop() {
  c.calls.write()->recorder->stop();
  show_call();
}

void CallsPresenter::mic_picked(const std::string& key) {
  presenters::save_prefs(c, [&](Prefs& p) {
    if (key.starts_with("mic="))
      p.set("inputDevice", key.substr(4));
    else if (p.values.contains("inputDevice"))
      p = Prefs::from_values(calls::without(p.values, "inputDevice"));
  });
  PUT(c.g().find<Calls>(), mic_name, QString());
  auto choice = picked_mic();
  {
    auto k = c.calls.write();
    if (auto* s = k->recorder->session(); s && s->choice() != choice) s->choose_mic(choice, side::now());
  }
  show_call();
}

void CallsPresenter::notice_answered(bool yes) {
  PUT(c.g().find<Calls>(), notice_visible, false);
  if (!yes) return;
  // Saved before record() is called again, since record() checks it and would otherwise show the
  // notice once more.
  presenters::save_prefs(c, [](Prefs& p) { p.set("callNoticeSeen", true); });
  record();
}

void CallsPresenter::heartbeat() {
  std::optional<Result<mix::Recovered>> recovered;
  {
    // Takes the result once and clears the job under the guard, so later beats don't queue the
    // same calls again; the queueing below runs without the guard.
    auto k = c.calls.write();
    if (k->recovery && k->recovery->finished()) {
      recovered = k->recovery->take();
      k->recovery.reset();
    }
  }
  if (recovered && *recovered && !(*recovered)->done.empty()) {
    Controller::Files files;
    for (const auto& [path, duration] : (*recovered)->done) files.emplace_back(path, duration);
    if (auto queued = c.enqueue(files); !queued) c.say(fmt::format("{:#}", queued.error()));
  }
  if (c.calls.read()->recorder->state() == RecorderState::Idle && c.tray.read()->has_value()) {
    list_mics();
    show_call();
  }
}

void CallsPresenter::record() {
  if (c.snapshot) return;
  // A second press while a call starts or records ends here. Without consent the notice is shown
  // and record() returns; a yes comes back through notice_answered().
  if (c.calls.read()->recorder->state() != RecorderState::Idle) return;
  if (!calls::notice_seen(c.view.read()->prefs.values)) {
    PUT(c.g().find<Calls>(), notice_visible, true);
    return;
  }
  start_call();
}

void CallsPresenter::start_call() {
  auto choice = picked_mic();
  c.calls.write()->recorder->start(std::move(choice));
  if (!c.keep_up_with_call.isActive()) c.keep_up_with_call.start(66);
  show_call();
}

void CallsPresenter::tick_call() {
  RecorderState before;
  std::vector<record::Event> events;
  {
    auto k = c.calls.write();
    // The state is taken on both sides of tick() to catch the step from Starting to Recording. The
    // events are only collected here and handled after the guard has ended.
    before = k->recorder->state();
    events = k->recorder->tick();
  }
  RecorderState now = c.calls.read()->recorder->state();
  // A microphone picked while the call started: the session that arrived
  // still has the old one.
  if (before == RecorderState::Starting && now == RecorderState::Recording) {
    auto choice = picked_mic();
    auto k = c.calls.write();
    if (auto* s = k->recorder->session(); s && s->choice() != choice) s->choose_mic(choice, side::now());
  }
  for (auto& e : events) {
    if (auto* m = std::get_if<record::Event::Message>(&e.what)) {
      c.say(m->text);
    } else if (auto* w = std::get_if<record::Event::Warning>(&e.what)) {
      auto texts = calls::warning_texts(w->kind);
      notifications::post(texts.title, texts.panel, {}, c.snapshot);
    } else if (auto* f = std::get_if<record::Event::StopFailed>(&e.what)) {
      c.say(fmt::format("The recording couldn't be saved: {}", f->text));
    } else if (auto* r = std::get_if<record::Event::Recorded>(&e.what)) {
      auto queued = c.put_files_in_line({{r->path, r->duration}});
      std::optional<std::string> error;
      if (!queued) error = fmt::format("{:#}", queued.error());
      if (auto toast = calls::saved_toast(error, r->missing, r->warnings)) c.say(*toast);
    }
  }
  if (now == RecorderState::Idle) c.keep_up_with_call.stop();
  show_call();
}

void CallsPresenter::show_call() {
  // A call starting or ending also turns the player's controls off or on.
  if (audio::playback_held() != shown_held_) {
    // Stored before c.show(), so the full refresh happens once per change; the other ticks redraw
    // this presenter alone.
    shown_held_ = audio::playback_held();
    c.show();
    return;
  }
  c.show_only<CallsPresenter>();
}

std::optional<std::string> CallsPresenter::picked_mic() const {
  auto inputs = mic::inputs();
  return calls::chosen(c.view.read()->prefs.values, inputs);
}

void CallsPresenter::recover_calls() {
  // The source paths of recordings already loaded go to the recovery, so it can tell those calls
  // from the ones left over. heartbeat() collects the result.
  std::set<std::string> queued;
  for (const Recording& r : c.view.read()->recordings)
    if (r.meta.source_path) queued.emplace(*r.meta.source_path);
  auto k = c.calls.write();
  k->recovery = Job<mix::Recovered>::start(
      [folder = k->folder, encoder = k->encoder, queued = std::move(queued)] { return mix::recover(folder, queued, encoder); });
}

void CallsPresenter::before_quit() {
  std::shared_ptr<quit_guard::Recorder> stand_in;
  quit_guard::PutInLine put_in_line;
  {
    // The guard ends with this block because QuitRecorder::stop() takes c.calls for writing. The
    // copied shared_ptr keeps the recorder it holds alive afterwards.
    auto k = c.calls.read();
    stand_in = k->quit_recorder;
    put_in_line = k->put_in_line;
  }
  calls::QuitRecorder recorder(c);
  // Captures recorder by reference because duration is filled only once stop() has run; the lambda
  // must not outlive this function.
  if (!put_in_line)
    put_in_line = [this, &recorder](const std::filesystem::path& saved) { return c.enqueue({{saved, recorder.duration}}); };
  quit_guard::before_quit(stand_in ? stand_in.get() : &recorder, put_in_line);
}

namespace calls {

// Any state but Idle counts, so a call that is still starting holds up the quit as well.
bool QuitRecorder::recording() const { return c_.calls.read()->recorder->state() != RecorderState::Idle; }

Result<std::filesystem::path> QuitRecorder::stop() {
  // With the timer stopped, the loop below alone takes the recorder's events; it keeps the guard
  // until the outcome is known.
  c_.keep_up_with_call.stop();
  auto k = c_.calls.write();
  record::Recorder& r = *k->recorder;
  std::optional<Result<std::filesystem::path>> saved;
  while (!saved) {
    // While the call is still Starting the loop only ticks; once it is Recording, it is stopped
    // and the ticks go on until the save is reported.
    if (r.state() == RecorderState::Recording) r.stop();
    for (auto& e : r.tick()) {
      if (auto* done = std::get_if<record::Event::Recorded>(&e.what)) {
        duration = done->duration;
        saved = done->path;
      } else if (auto* f = std::get_if<record::Event::StopFailed>(&e.what)) {
        saved = Error(f->text);
      } else if (auto* m = std::get_if<record::Event::Message>(&e.what); m && r.state() == RecorderState::Idle) {
        // Idle along with a message means the call ended without a saved file, so the message is
        // given as the reason.
        saved = Error(m->text);
      }
    }
    // Ends the loop when the recorder is Idle and no event told how; without it the quit would
    // wait forever.
    if (!saved && r.state() == RecorderState::Idle) saved = Error("the recording had already ended");
    if (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return *saved;
}

}  // namespace calls
