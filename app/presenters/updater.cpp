#include "app/presenters/updater.h"

#include "app/controller.h"
#include "app/ui/frame/update_item.h"

void UpdaterPresenter::show(const presenters::State& s, Globals& g) {
  const Updater& u = s.updater;
  PUT(g.find<App>(), update_version, q(u.announce ? *u.announce : u.release ? *u.release : std::string()));
}

Result<> UpdaterPresenter::connect(Globals& g) {
  QObject::connect(g.find<App>(), &App::update_clicked, g.find<App>(), presenters::bind(self(this), &UpdaterPresenter::update_clicked));
  return menus().add(menus::Menu::App, {{"updates", menus::on(self(this), &UpdaterPresenter::check_for_updates)}});
}

void UpdaterPresenter::check_for_updates() {
  bool found = false, installed = false;
  {
    auto u = c.updater.read();
    found = u->release.has_value();
    installed = u->installed.has_value();
  }
  if (found) return update_clicked();
  if (!installed) return c.say("This copy of kavro doesn't update itself: it was built from a checkout.");
  auto u = c.updater.write();
  u->report_check = true;
  u->check(true);
}

void UpdaterPresenter::show_update(const std::string& version) {
  c.updater.write()->announce = version.empty() ? std::string("0.4") : version;
  c.show();
}

void UpdaterPresenter::keep_update_item() {
  update_item::keep(c.app->window(), presenters::bind(self(this), &UpdaterPresenter::check_for_updates));
}
