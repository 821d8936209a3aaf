/*
 * Keeps the process's one notification service, which the first listen creates; before that, post
 * hands on a null service.
 */
#include "app/notifications.h"

#include <memory>

namespace notifications {

namespace {
std::unique_ptr<Service>& service() {
  static std::unique_ptr<Service> s;
  return s;
}
}  // namespace

void listen(ClickActions actions) {
  auto& s = service();
  if (!s) s = std::make_unique<Service>();
  // A later listen keeps the service and replaces its click handler.
  s->on_click = [actions = std::move(actions)](const QString& identifier) { clicked(identifier, actions); };
}

void post(const std::string& title, const std::string& body, const Target& target, bool snapshot) {
  post(service().get(), title, body, target, snapshot);
}

}  // namespace notifications
