// The updater's screens: the sidebar's update box, the menu's "Check for
// Updates…" item and the update sheet.
#pragma once

#include <string>

#include "app/presenters/presenter.h"

class UpdaterPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  // The update box's button: the update sheet for the release found.
  void update_clicked();
  // The menu's "Check for Updates…" and a click on an update notification.
  void check_for_updates();
  // Announces the version in the sidebar's update box.
  void show_update(const std::string& version);
  // Keeps the platform menu's "Check for Updates…" item in place.
  void keep_update_item();
};
