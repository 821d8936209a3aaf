// The Controller's side of the queue: starting it with the heartbeat timer,
// one tick, and the launch at the end of a change. The queue presenter's
// part; the logic itself is in queue_heartbeat.
#pragma once

#include <memory>
#include <string>

#include "app/queue.h"

class Controller;
struct Globals;

namespace queue_glue {

// Outside snapshot mode: starts the queue, follows the lock holder, applies
// the first change, then starts the one-second heartbeat.
void start(const std::shared_ptr<Controller>& c);

// One heartbeat.
void tick(Controller& c);

// The launch step of a change; `came_in` is what the change brought.
void launch(Controller& c, const queue::Changed& came_in);

}  // namespace queue_glue

namespace queue_glue {

// Binds the processing pane's buttons and the Import queue's Pause/Resume link.
void connect(const Globals& g, std::weak_ptr<Controller> weak);

// A pane button by its label, for the selected recording.
void pane_button(Controller& c, const std::string& label);

// The Pause/Resume link.
void pause_link(Controller& c);

}  // namespace queue_glue
