// The updater's screens and its heartbeat: the sidebar's update box, the
// menu's "Check for Updates…", the update sheet's logic, and the ticks that
// start checks and collect the check, download and install threads.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QTimer>

#include "app/presenters/presenter.h"
#include "app/presenters/settings_link.h"
#include "app/screens.h"

namespace updates {
struct Release;
}

class UpdaterPresenter : public presenters::Presenter {
 public:
  UpdaterPresenter(Controller& c, presenters::SettingsLink& settings) : Presenter(c), settings_(settings) {}

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  // The heartbeat: every second from the queue's, every 150 ms while the
  // sheet follows an install.
  void tick_updates();
  // The update box's button: the update sheet for the release found.
  void update_clicked();
  // The menu's "Check for Updates…" and a click on an update notification.
  void check_for_updates();
  // Opens the update sheet for the release.
  void offer_update(const updates::Release& release);

  // The update sheet's intents.
  void install_from_sheet();
  void follow_install();
  void cancel();
  void later();
  void skip();
  void installs_by_itself_toggled(bool on);

  // Snapshot steps: a version in the update box; the sheet in a stage.
  void show_update(const std::string& version);
  void show_update_sheet(const std::string& stage);
  // Keeps the platform menu's "Check for Updates…" item in place.
  void keep_update_item();

  // The follow-up timer of the sheet, 150 ms while it follows an install.
  const QTimer& install_timer() const { return install_timer_; }

 private:
  // The open update sheet's state, changed in place; false when closed.
  bool change_sheet(const std::function<void(Sheet::Update&)>& edit);
  bool sheet_open() const;
  void open_page();
  // The heartbeat's announcement of a release, once per version.
  void announce();
  // The end of a check the user asked for: the sheet, or a toast.
  void report_asked_check();
  // Ends the program once the new copy waits for it.
  void relaunch();

  presenters::SettingsLink& settings_;
  QTimer install_timer_;
};
