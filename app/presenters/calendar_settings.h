// The settings window's calendar part: the access state, the calendars to
// use for matching (excludedCalendars) and the user's own addresses
// (myEmails). It fills the window it is registered for and refreshes that
// window after each change.
#pragma once

#include <string>

#include "app/presenters/presenter.h"
#include "core/json.h"

class CalendarSettingsPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  // SettingsData.calendar_access, calendars and my_emails.
  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  // The main window's "Allow Calendar Access", then this window afresh.
  void allow();
  void toggled(const std::string& id, bool on);
  void emails_edited(const std::string& text);

 private:
  // Sets and saves one preference (nothing saved in snapshot mode; a failed
  // save is a toast of this window that stays), then refreshes the window.
  void write(const std::string& key, Json value);
};
