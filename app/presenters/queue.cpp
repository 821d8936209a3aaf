/*
 * Drives the recording queue from the window. The one-second timer, the pane's buttons, the row
 * menu and the pause link change the queue or a recording's status, then hand what changed to
 * c.queue_changed. That leads back, through the callback set in connect, to launch, which settles
 * the finished runs and starts the next one; so connect must come before start. The view and the
 * queue are shared with the rest of the program, and their borrows end before c.queue_changed or
 * c.show is called.
 */
#include "app/presenters/queue.h"

#include <set>
#include <vector>

#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/library_list.h"
#include "app/notifications.h"
#include "app/presenters/calls.h"
#include "app/presenters/claude.h"
#include "app/presenters/menus.h"
#include "app/presenters/alert.h"
#include "app/presenters/save_prefs.h"
#include "app/presenters/updater.h"
#include "app/queue_heartbeat.h"

Result<> QueuePresenter::connect(Globals& g) {
  auto* processing = TRY(presenters::global<ProcessingData>(g));
  auto* app = TRY(presenters::global<App>(g));
  QObject::connect(processing, &ProcessingData::button, processing,
                   presenters::bind(self(this), &QueuePresenter::pane_button));
  QObject::connect(app, &App::list_action_clicked, app, presenters::bind(self(this), &QueuePresenter::pause_link));
  // Every queue change the Controller reloads ends in a launch.
  c.on_queue_changed = [me = self(this)](const queue::Changed& changed) {
    if (auto p = me.lock()) p->launch(changed);
  };
  return menus().add(menus::Menu::Row, {{"now", menus::on(self(this), [](QueuePresenter& p, const std::string& id) {
                                            // process_now gives back an empty change in snapshot
                                            // mode; the test here also keeps that empty change
                                            // from reaching queue_changed.
                                            if (!p.c.snapshot) p.c.queue_changed(p.process_now(id));
                                          })}});
}

void QueuePresenter::start() {
  // Set before the first queue_changed, because the launch it ends in reads noted to update that
  // file.
  if (auto file = queue::noted_file()) c.queue.write()->noted = *file;
  queue::Changed first;
  {
    auto v = c.view.read();
    first = c.queue.write()->start(v->recordings);
  }
  follow_runner();
  c.queue_changed(first);
  c.start_queue.setInterval(1000);
  QObject::connect(&c.start_queue, &QTimer::timeout, presenters::bind(self(this), &QueuePresenter::tick));
  c.start_queue.start();
}

void QueuePresenter::tick() {
  // In order: the Claude set-up watch, the calls recovered after a crash
  // and the tray's microphones, the imports, the menus and the updates.
  others_.claude.follow();
  others_.calls.heartbeat();
  Importers::Ticked imported;
  {
    auto v = c.view.read();
    imported = c.importers.write()->tick(c.library, v->prefs);
  }
  // Passed on now instead of being merged into the change below: queue_steps works from the view's
  // recordings, so the imported ones go through queue_changed first.
  if (!imported.ids.empty()) {
    queue::Changed ids;
    ids.ids.insert(imported.ids.begin(), imported.ids.end());
    c.queue_changed(ids);
  }
  if (imported.ended) {
    c.show_only<MenuPresenter>();
    others_.settings.show_settings();
  }
  others_.updater.tick_updates();
  queue::Changed changed;
  {
    auto v = c.view.write();
    auto q = c.queue.write();
    // Handed over as a function, so queue_steps decides when the scan runs. It runs while the view
    // and the queue are borrowed for writing and must not borrow them again, which is why the
    // preferences are passed in.
    auto memos = [&] {
      // autoSince's write fails once in the toast, not every 5 s.
      return q->scan_voice_memos(v->recordings, v->prefs, [&](Prefs& p, const prefs::Change& change) {
        return presenters::save_prefs(c, p, change, nullptr, &intake_said_);
      });
    };
    changed = queue_heartbeat::queue_steps(*q, v->recordings, memos);
  }
  bool runner = follow_runner();
  c.queue_changed(changed);
  // launch refreshes for a queue change or a followed run, so a new lock holder's label alone
  // needs a refresh of its own.
  if (runner) c.show();
}

bool QueuePresenter::follow_runner() {
  auto q = c.queue.read();
  auto v = c.view.write();
  return queue_heartbeat::follow_runner(*q, v->running);
}

// Announces the finished runs and files those that are done, in list order,
// with the noted runs found done at the start (not announced).
void QueuePresenter::settle_finished() {
  // finished is announced; ended adds the orphans, which are filed without a notification. With
  // finished {a} and orphans {b}, ended is {a, b} and b stays unannounced. Both lists on the queue
  // are emptied under the same borrow, so the next call does not announce a run twice.
  std::set<std::string> finished, ended;
  std::filesystem::path noted;
  {
    auto q = c.queue.write();
    finished.insert(q->finished.begin(), q->finished.end());
    q->finished.clear();
    ended = finished;
    ended.insert(q->orphans.begin(), q->orphans.end());
    q->orphans.clear();
    noted = q->noted;
  }
  if (ended.empty()) return;
  auto v = c.view.write();
  if (v->prefs.notify && !c.snapshot)
    for (const Recording& r : v->recordings)
      if (finished.contains(r.meta.id))
        if (auto body = queue_heartbeat::announcement(r))
          notifications::post(Recording::title(r), *body, {notifications::Kind::Open, r.meta.id}, c.snapshot);
  auto names = library::folders(v->recordings, v->prefs.folders, v->prefs.folder_order);
  // A failure to file is printed and does not stop the update of the noted file below.
  if (auto filed = queue_heartbeat::file_ended(c.library, v->recordings, ended, names); !filed)
    fmt::print(stderr, "Could not file the finished recordings: {:#}\n", filed.error());
  if (!noted.empty())
    if (auto written = queue::note(noted, c.library, {}, ended); !written)
      fmt::print(stderr, "Could not update {}: {:#}\n", noted.string(), written.error());
}

void QueuePresenter::launch(const queue::Changed& came_in) {
  {
    auto q = c.queue.read();
    if (!q->unreadable.empty()) queue_heartbeat::show_unreadable(*q, c.view.write()->recordings);
  }
  // Comes before launch_next, which reads the same recordings that the filing is given to work on.
  settle_finished();
  queue::Changed launched;
  {
    auto v = c.view.read();
    auto q = c.queue.write();
    // The model store answers "ready" while it knows no other state.
    launched = queue_heartbeat::launch_next(*q, v->recordings, v->prefs, c.models.read()->ready());
  }
  // Uses reload, not queue_changed, which would end in another launch from inside this one.
  for (const auto& id : launched.ids) c.reload(id);
  bool followed = false;
  {
    auto v = c.view.write();
    followed = queue_heartbeat::show_followed(*c.queue.read(), v->recordings);
  }
  if (!came_in.empty() || !launched.empty() || followed) c.show();
}

std::optional<queue::Changed> QueuePresenter::with_queue(const std::string& id, const Operation& op) {
  auto v = c.view.write();
  const Recording* r = v->find(id);
  if (!r) return std::nullopt;
  // A copy, because op also gets the view for writing: a change to its recordings could leave a
  // reference into them dangling.
  Recording chosen = Recording::clone(*r);
  auto q = c.queue.write();
  return op(*q, chosen, *v);
}

// The buttons are told apart by the text they show, so these labels must stay the same as those
// the pane is filled with.
void QueuePresenter::pane_button(const std::string& label) {
  std::optional<std::string> id = c.view.read()->selected;
  if (!id || c.snapshot) return;
  std::optional<queue::Changed> changed;
  if (label == "Process Now") {
    changed = with_queue(*id, [](Queue& q, const Recording& r, view::State& v) { return q.process_now(r, v.recordings); });
  } else if (label == "Stop") {
    changed = with_queue(*id, [](Queue& q, const Recording& r, view::State&) { return q.stop(r); });
  } else if (label == "Don't Process") {
    changed = with_queue(*id, [this](Queue& q, const Recording& r, view::State& v) {
      return q.skip(r, v.prefs, [this](Prefs& p, const prefs::Change& change) {
        return presenters::save_prefs(c, p, change);
      });
    });
  } else if (label == "Resume" || label == "Try Again") {
    // These two write the status into the recording's folder instead of calling the queue. The
    // folder is copied out so that the view is no longer borrowed during the write, and the id in
    // the change has the recording looked at again.
    std::optional<std::filesystem::path> folder;
    {
      auto v = c.view.read();
      if (const Recording* r = v->find(*id)) folder = r->folder;
    }
    if (!folder) return;
    queue::set_status(*folder, "waiting", {{"queued_at", queue::iso(moment::now())}, {"error", nullptr}});
    changed = queue::Changed{{*id}, false};
  } else if (label == "Delete\u2026") {
    return others_.alert.ask_delete(*id);
  } else {
    fmt::print(stderr, "{}: not in this app yet.\n", label);
    return;
  }
  if (changed) c.queue_changed(*changed);
}

void QueuePresenter::pause_link() {
  if (c.snapshot) return;
  queue::Changed changed;
  {
    auto v = c.view.write();
    auto q = c.queue.write();
    // Holds the state before the click, whatever save_prefs does to v->prefs. Nothing is requeued
    // or interrupted unless this program holds the queue and the preference was written.
    bool paused = v->prefs.queue_paused;
    if (q->ours() && presenters::save_prefs(c, v->prefs, [&](Prefs& p) { p.set("queuePaused", !paused); })) {
      if (paused)
        changed = q->requeue_paused(v->recordings);
      else
        q->interrupt_runs(v->recordings);
    }
  }
  c.queue_changed(changed);
  // Pausing leaves the change empty, and launch does not refresh for an empty change, so the
  // link's new state is shown from here.
  c.show();
}

queue::Changed QueuePresenter::process_now(const std::string& id) {
  if (c.snapshot) return {};
  auto changed = with_queue(id, [](Queue& q, const Recording& r, view::State& v) { return q.process_now(r, v.recordings); });
  return changed.value_or(queue::Changed{});
}
