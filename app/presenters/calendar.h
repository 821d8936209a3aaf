// The note header's calendar pop-over: its access state and events for the
// recording shown, its buttons, the pick of an event ("calendar:event=" in
// the menu table), the automatic matching of recordings to events, and the
// snapshot walk's calendar steps. The calendars are read off the main
// thread (one read at a time); what a read finds lands on the main thread
// and refreshes what asked for it.
#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/calendars.h"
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
  // recording shown, once a read has found them.
  void fill_calendar_popover();
  // "Allow Calendar Access" and "Open System Settings" (its key; the button
  // reads "Open Calendars Folder"); other texts do nothing.
  void calendar_button(const std::string& label);
  // Links each recording without a link that has a duration to its best
  // candidate, once per run, once a read has found them; nothing in snapshot
  // mode or without access. A recording linked meanwhile is left alone.
  void match_calendar();
  // A fresh look at the calendars (soon false: unless looked at in the last
  // 2 seconds); the settings window is refreshed when it lands.
  void look(bool soon);
  // Waits for the read that runs, and those asked for meanwhile, and lands
  // them (the snapshot walk's listing and the tests).
  void finish_reads();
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
  QTimer poll_;
  // The recording whose events the pop-over shows.
  std::optional<std::string> filled_for_;
  // Links taken but not shown yet, and when the screens last were.
  bool unshown_ = false;
  std::chrono::steady_clock::time_point shown_at_{};

  // Starts the read asked for when none runs.
  void read();
  // Takes a finished read's answer into the screens and the links.
  void land(calendars::Answer answer);
  void poll();
  void fill_rows(const std::vector<EventInfo>& events);
};

namespace calendar_view {

// The access value the screens show: the snapshot walk's override, else
// what the last look found; a fresh look is asked for (when look is false,
// only if not looked at in the last 2 seconds).
int access(Controller& c, bool look);
// The calendars folder as the screens name it (~ for the home folder).
std::string folder_text(Controller& c);

}  // namespace calendar_view
