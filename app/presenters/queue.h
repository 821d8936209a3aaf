// The queue's side of the windowed program: starting it, the one-second
// heartbeat, the launch at the end of every change, the processing pane's
// buttons and the Import queue's Pause/Resume link. The queue's logic itself
// is in app/queue.h and app/queue_heartbeat.h.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/presenters/presenter.h"
#include "app/presenters/settings_link.h"
#include "app/queue.h"

struct Recording;
class AlertPresenter;
class CallsPresenter;
class UpdaterPresenter;
class ClaudePresenter;

class QueuePresenter : public presenters::Presenter {
 public:
  // The presenters it hands work to, registered before it.
  struct Others {
    AlertPresenter& alert;   // the pane's "Delete…"
    CallsPresenter& calls;   // the call's part of each heartbeat
    presenters::SettingsLink& settings;  // shows an import's outcome
    UpdaterPresenter& updater;  // the updates' part, after the imports
    ClaudePresenter& claude;  // the set-up watch at the head of each heartbeat
  };
  QueuePresenter(Controller& c, Others others) : Presenter(c), others_(others) {}

  // The pane and the box are drawn by the note and the list.
  void show(const presenters::State&, Globals&) override {}
  Result<> connect(Globals& g) override;

  // Outside snapshot mode: starts the queue, follows the lock holder,
  // applies the first change, then starts the heartbeat.
  void start();
  // One heartbeat.
  void tick();
  // Copies the lock holder's label into the view; true when that changed it.
  bool follow_runner();
  // The end of every change, once it is read again: the finished runs are
  // announced and filed, then the next recording launched; `came_in` is
  // what the change brought.
  void launch(const queue::Changed& came_in);

  // A pane button by its label, for the selected recording.
  void pane_button(const std::string& label);
  // The Pause/Resume link.
  void pause_link();
  // The row menu's "Process Now".
  queue::Changed process_now(const std::string& id);

 private:
  Others others_;
  // The intake's failed preference write said last.
  std::string intake_said_;
  // One queue operation on a copy of the recording, with the view and the
  // queue borrowed for writing; none when the recording is not loaded.
  using Operation = std::function<queue::Changed(Queue&, const Recording&, view::State&)>;
  std::optional<queue::Changed> with_queue(const std::string& id, const Operation& op);
  void settle_finished();
};
