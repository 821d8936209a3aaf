// The note header's calendar pop-over: its access state and events for the
// recording shown, its buttons, the pick of an event ("calendar:event=" in
// the menu table), the automatic matching of recordings to events, and the
// snapshot walk's calendar steps.
#pragma once

#include <functional>
#include <string>

#include "app/presenters/presenter.h"
#include "app/presenters/settings_link.h"

class CalendarPresenter : public presenters::Presenter {
 public:
  // The settings window is refreshed through settings after the access
  // changes.
  CalendarPresenter(Controller& c, presenters::SettingsLink& settings) : Presenter(c), settings_(settings) {}

  // The pop-over is filled when it opens, not at each refresh.
  void show(const presenters::State&, Globals&) override {}
  Result<> connect(Globals& g) override;

  // Note.calendar_access, Note.events and the Controller's events for the
  // recording shown.
  void fill_calendar_popover();
  // "Allow Calendar Access" and "Open System Settings" (its key; the button
  // reads "Open Calendars Folder"); other texts do nothing.
  void calendar_button(const std::string& label);
  // Links each recording without a link that has a duration to its best
  // candidate, once per run; nothing in snapshot mode or without access.
  void match_calendar();
  // The event the user picked in the pop-over ("event=<id>"), one of those
  // offered; a failed write is a toast that stays and the old link stays.
  void pick(const std::string& value);

  // The snapshot walk's words: unknown, granted, refused, none (any other
  // word lifts the override).
  void show_calendar_access(const std::string& word);
  // The events of every loaded recording with their roles, on the output.
  void print_events();

  // Opens a folder with the desktop's program; a test puts its own.
  std::function<void(const std::string&)> open_folder;

 private:
  presenters::SettingsLink& settings_;
};

namespace calendar_view {

// The access value the screens show: the snapshot walk's override, else
// the store's, looked at afresh (when look is false, only if not looked at
// in the last 2 seconds).
int access(Controller& c, bool look);
// The calendars folder as the screens name it (~ for the home folder).
std::string folder_text(Controller& c);

}  // namespace calendar_view
