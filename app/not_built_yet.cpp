// Stubs of the features that are not built yet. Those a refresh calls stay
// silent; those a user's action reaches say so on the error stream.
#include "app/not_built_yet.h"

#include <cstdio>

#include "app/controller.h"
#include "app/presenters/dictionary.h"
#include "app/presenters/menus.h"
#include "app/presenters/settings_link.h"

void not_built_yet::say(const char* what) {
  std::fprintf(stderr, "not built yet: %s\n", what);
  std::fflush(stderr);
}

void DictionaryPresenter::show(const presenters::State&, Globals&) {}

void MenuPresenter::menu_item_pending(const std::string& id) {
  std::string what = "the menu item " + id;
  not_built_yet::say(what.c_str());
}

namespace {

// Until the settings window answers for itself: a preference is set and
// saved (a failed save is a toast that stays), and the rest does nothing.
class PendingSettingsLink : public presenters::SettingsLink {
 public:
  Controller* c = nullptr;
  void open_settings() override {}
  void open_key_field() override {}
  void show_settings() override {}
  void import_now(bool) override {}
  void change_pref(std::string_view key, Json value) override {
    Prefs changed = c->view.read()->prefs;
    changed.set(key, std::move(value));
    if (!c->snapshot)
      if (auto file = Prefs::file())
        if (auto saved = changed.save_to(*file); !saved)
          return c->say(fmt::format("The preferences could not be saved: {:#}", saved.error()));
    c->view.write()->prefs = std::move(changed);
    c->show();
  }
};

}  // namespace

presenters::SettingsLink& presenters::settings_link_pending(Controller& c) {
  static PendingSettingsLink link;
  link.c = &c;
  return link;
}
