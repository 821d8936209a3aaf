// Stubs of the features that are not built yet. Those a refresh calls stay
// silent; those a user's action reaches say so on the error stream.
#include "app/not_built_yet.h"

#include <cstdio>

#include "app/controller.h"
#include "app/presenters/menus.h"
#include "app/presenters/updater.h"

void not_built_yet::say(const char* what) {
  std::fprintf(stderr, "not built yet: %s\n", what);
  std::fflush(stderr);
}

void UpdaterPresenter::update_clicked() { not_built_yet::say("the update sheet"); }
void Updater::check(bool) { not_built_yet::say("the update check"); }
void MenuPresenter::menu_item_pending(const std::string& id) {
  std::string what = "the menu item " + id;
  not_built_yet::say(what.c_str());
}
