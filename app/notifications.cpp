#include "app/notifications.h"

#include <algorithm>
#include <memory>

#include "app/presenters/list.h"
#include "app/presenters/updater.h"
#include "app/ui/frame/notifications.h"

namespace notifications {

namespace {
std::unique_ptr<Service>& service() {
  static std::unique_ptr<Service> s;
  return s;
}
}  // namespace

void connect(WeakController weak) {
  auto& s = service();
  if (!s) s = std::make_unique<Service>();
  s->on_click = [weak](const QString& identifier) {
    auto c = weak.lock();
    if (!c) return;
    ClickActions a;
    a.bring_forward = [&] { c->bring_forward(); };
    a.is_loaded = [&](const std::string& id) {
      auto view = c->view.read();
      return std::any_of(view->recordings.begin(), view->recordings.end(),
                         [&](const Recording& r) { return r.meta.id == id; });
    };
    a.open = [&](const std::string& id) { c->presenter<ListPresenter>().open(id, std::nullopt); };
    a.check_for_updates = [&] { c->presenter<UpdaterPresenter>().check_for_updates(); };
    clicked(identifier, a);
  };
}

void post(const std::string& title, const std::string& body, const Target& target, bool snapshot) {
  post(service().get(), title, body, target, snapshot);
}

}  // namespace notifications
