// Stubs of the features that are not built yet. Those a refresh calls stay
// silent; those a user's action reaches say so on the error stream.
#include "app/not_built_yet.h"

#include <cstdio>

#include "app/controller.h"
#include "app/presenters/dictionary.h"
#include "app/presenters/menus.h"
#include "app/presenters/settings_link.h"
#include "app/presenters/updater.h"

void not_built_yet::say(const char* what) {
  std::fprintf(stderr, "not built yet: %s\n", what);
  std::fflush(stderr);
}

void DictionaryPresenter::show(const presenters::State&, Globals&) {}

void UpdaterPresenter::update_clicked() { not_built_yet::say("the update sheet"); }
void Updater::check(bool) { not_built_yet::say("the update check"); }
void MenuPresenter::menu_item_pending(const std::string& id) {
  std::string what = "the menu item " + id;
  not_built_yet::say(what.c_str());
}

namespace presenters {
namespace {

class PendingLink : public SettingsLink {
 public:
  Controller* c = nullptr;
  void open_settings() override {}
  void open_key_field() override {}
  void show_settings() override {}
  void import_now(bool) override {}
  void change_pref(std::string_view key, Json value) override {
    if (!c) return;
    Result<> saved;
    {
      auto v = c->view.write();
      v->prefs.set(key, std::move(value));
      if (auto file = Prefs::file(); file && !c->snapshot) saved = v->prefs.save_to(*file);
    }
    if (!saved) c->say("Could not save the preferences: " + saved.error().full());
    c->show();
  }
};

}  // namespace

SettingsLink& settings_link_pending(Controller& c) {
  static PendingLink link;
  link.c = &c;
  return link;
}

}  // namespace presenters
