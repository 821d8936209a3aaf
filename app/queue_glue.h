// The Controller's side of the queue: starting it with the heartbeat timer,
// one tick, and the launch at the end of a change. The queue presenter's
// part; the logic itself is in queue_heartbeat.
#pragma once

#include <memory>

#include "app/queue.h"

class Controller;

namespace queue_glue {

// Outside snapshot mode: starts the queue, follows the lock holder, applies
// the first change, then starts the one-second heartbeat.
void start(const std::shared_ptr<Controller>& c);

// One heartbeat.
void tick(Controller& c);

// The launch step of a change; `came_in` is what the change brought.
void launch(Controller& c, const queue::Changed& came_in);

}  // namespace queue_glue
