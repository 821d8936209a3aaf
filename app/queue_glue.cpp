#include "app/queue_glue.h"

#include "app/controller.h"
#include "app/queue_heartbeat.h"

namespace queue_glue {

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
  std::weak_ptr<Controller> weak = c;
  c->start_queue.setInterval(1000);
  QObject::connect(&c->start_queue, &QTimer::timeout, [weak] {
    if (auto me = weak.lock()) tick(*me);
  });
  c->start_queue.start();
}

void tick(Controller& c) {
  queue::Changed changed;
  {
    auto v = c.view.read();
    auto q = c.queue.write();
    changed = queue_heartbeat::queue_steps(*q, v->recordings);
  }
  bool runner = false;
  {
    auto q = c.queue.read();
    auto v = c.view.write();
    runner = queue_heartbeat::follow_runner(*q, v->running);
  }
  c.queue_changed(changed);
  if (runner) c.show();
}

void launch(Controller& c, const queue::Changed& came_in) {
  queue::Changed launched;
  {
    auto v = c.view.read();
    auto q = c.queue.write();
    q->finished.clear();
    launched = queue_heartbeat::launch_next(*q, v->recordings, v->prefs, !c.models.read()->downloading);
  }
  for (const auto& id : launched.ids) c.reload(id);
  if (!came_in.empty() || !launched.empty()) c.show();
}

}  // namespace queue_glue
