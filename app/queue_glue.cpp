/*
 * Ties the queue to the controller: a timer moves the queue on every second, and the pane's
 * buttons and the list's link change it at the user's wish. Each path collects the touched ids in
 * a Changed while it holds the view and the queue, and hands them on afterwards. The guards from
 * read() and write() are kept in small blocks so that they are gone before queue_changed, reload
 * or show is called.
 */
#include "app/queue_glue.h"

#include "app/controller.h"
#include "app/model/folder_rules.h"
#include "app/model/library_list.h"
#include "app/notify_glue.h"
#include "app/queue_heartbeat.h"

#include <cstdlib>

#include <fmt/format.h>

namespace queue_glue {

// The timer is started last, so no tick comes before Queue::start has tried for the lock and dealt
// with the runs left behind.
void start(const std::shared_ptr<Controller>& c) {
  queue::Changed first;
  {
    auto v = c->view.read();
    first = c->queue.write()->start(v->recordings);
  }
  {
    auto q = c->queue.read();
    auto v = c->view.write();
    queue_heartbeat::follow_runner(*q, v->running);
  }
  c->queue_changed(first);
  // The timer is part of the controller, so a shared pointer in its callback would keep the
  // controller alive for good.
  std::weak_ptr<Controller> weak = c;
  c->start_queue.setInterval(1000);
  QObject::connect(&c->start_queue, &QTimer::timeout, [weak] {
    if (auto me = weak.lock()) tick(*me);
  });
  c->start_queue.start();
}

void tick(Controller& c) {
  // The tick's earlier steps (the Claude set-up watch, calls recovered after
  // a crash, the tray, imports, menus and updates) join here, in that order,
  // as their features land; until then they have nothing to do.
  queue::Changed changed;
  {
    auto v = c.view.read();
    auto q = c.queue.write();
    changed = queue_heartbeat::queue_steps(*q, v->recordings);
  }
  bool runner = false;
  {
    // Follows the steps, so that view->running is set from the queue as they left it.
    auto q = c.queue.read();
    auto v = c.view.write();
    runner = queue_heartbeat::follow_runner(*q, v->running);
  }
  c.queue_changed(changed);
  if (runner) c.show();
}

namespace {

// Announces the finished runs and files those that are done, in list order.
void settle_finished(Controller& c, const std::set<std::string>& finished) {
  if (finished.empty()) return;
  auto v = c.view.write();
  if (v->prefs.notify && !c.snapshot)
    for (const Recording& r : v->recordings)
      if (finished.contains(r.meta.id))
        if (auto body = queue_heartbeat::announcement(r))
          notifications::post(Recording::title(r), *body, {notifications::Kind::Open, r.meta.id});
  // Worked out while the list is whole; once recordings are moved out, their places hold emptied
  // values.
  auto names = library::folders(v->recordings, v->prefs.folders, v->prefs.folder_order);
  // Only the finished ones are filed: they are moved out and back.
  std::vector<Recording> done;
  std::vector<std::size_t> at;
  // With finished recordings at 2 and 5, `at` becomes {2, 5} and done[0] later returns to place 2.
  for (std::size_t i = 0; i < v->recordings.size(); ++i)
    if (finished.contains(v->recordings[i].meta.id)) {
      done.push_back(std::move(v->recordings[i]));
      at.push_back(i);
    }
  if (auto filed = folder_rules::file_finished(c.library, done, names); !filed)
    fmt::print(stderr, "Could not file the finished recordings: {:#}\n", filed.error());
  // Runs after a failed filing too, or the list would keep emptied entries. It goes by index, so
  // file_finished must leave the number and order of `done` as they were.
  for (std::size_t k = 0; k < at.size(); ++k) v->recordings[at[k]] = std::move(done[k]);
}

}  // namespace

// The finished ids are copied and cleared under one guard, so each is settled once, and that
// happens before the next run is started.
void launch(Controller& c, const queue::Changed& came_in) {
  std::set<std::string> finished;
  {
    auto q = c.queue.write();
    finished.insert(q->finished.begin(), q->finished.end());
    q->finished.clear();
  }
  settle_finished(c, finished);
  queue::Changed launched;
  {
    auto v = c.view.read();
    auto q = c.queue.write();
    // The model store answers "ready" while it knows no other state.
    launched = queue_heartbeat::launch_next(*q, v->recordings, v->prefs, !c.models.read()->downloading);
  }
  for (const auto& id : launched.ids) c.reload(id);
  if (!came_in.empty() || !launched.empty()) c.show();
}

namespace {

// The buttons and the link do nothing while KAVRO_SNAPSHOT is present, even empty.
bool snapshot_present() { return std::getenv("KAVRO_SNAPSHOT") != nullptr; }

}  // namespace

// Buttons are told apart by their label text, so a new wording in the interface has to be matched
// here. The action works on a clone, because the list may change once the read guard is gone.
void pane_button(Controller& c, const std::string& label) {
  std::optional<Recording> chosen;
  {
    auto v = c.view.read();
    if (v->selected)
      if (const Recording* r = v->find(*v->selected)) chosen = Recording::clone(*r);
  }
  if (!chosen || snapshot_present()) return;
  queue::Changed changed;
  if (label == "Process Now" || label == "Don't Process" || label == "Stop") {
    auto v = c.view.write();
    auto q = c.queue.write();
    if (label == "Process Now")
      changed = q->process_now(*chosen, v->recordings);
    else if (label == "Stop")
      changed = q->stop(*chosen);
    else
      changed = q->skip(*chosen, v->prefs);
  } else if (label == "Resume" || label == "Try Again") {
    // The present time puts it in line by its age, not at the head as the "0000" of Process Now
    // does.
    queue::set_status(chosen->folder, "waiting", {{"queued_at", queue::iso(moment::now())}, {"error", nullptr}});
    changed.ids.insert(chosen->meta.id);
  } else if (label == "Delete\u2026") {
    c.ask_delete(chosen->meta.id);
    return;
  } else {
    fmt::print(stderr, "{}: not in this app yet.\n", label);
    return;
  }
  c.queue_changed(changed);
}

void pause_link(Controller& c) {
  if (snapshot_present()) return;
  queue::Changed changed;
  {
    auto v = c.view.write();
    auto q = c.queue.write();
    if (q->ours()) {
      // The value before the switch: true means the line resumes and the paused runs go back in,
      // false means that what is running gets interrupted. Without the lock nothing is switched.
      bool paused = v->prefs.queue_paused;
      v->prefs.set("queuePaused", !paused);
      v->prefs.save();
      if (paused)
        changed = q->requeue_paused(v->recordings);
      else
        q->interrupt_runs(v->recordings);
    }
  }
  c.queue_changed(changed);
  c.show();
}

// The interface objects may outlive the controller, so a click after it is gone does nothing. The
// third argument ends the connection together with that object.
void connect(const Globals& g, std::weak_ptr<Controller> weak) {
  QObject::connect(g.processing, &ProcessingData::button, g.processing, [weak](const QString& label) {
    if (auto me = weak.lock()) pane_button(*me, label.toStdString());
  });
  QObject::connect(g.app, &App::list_action_clicked, g.app, [weak] {
    if (auto me = weak.lock()) pause_link(*me);
  });
}

}  // namespace queue_glue
