// The calendars for the whole run: the store, made over the calendars folder
// on first use (a test hands its own), and the recordings already offered to
// the automatic matching in this run. Access is never asked for at start-up.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/prefs.h"
#include "app/model/recording.h"
#include "platform/calendar_store.h"

struct Calendars {
  std::unique_ptr<platform::CalendarStore> store;
  std::set<std::string> tried;
  std::optional<std::chrono::steady_clock::time_point> looked;

  // The store; the calendars folder of the home folder unless one was given.
  platform::CalendarStore& get();
  // Looks at the calendars afresh: at once, or (soon false) unless looked
  // at in the last 2 seconds, for refreshes that come often.
  void look(bool soon = true);
  platform::CalendarAccess access() { return get().access(); }
  // The events around a recording: from 3 hours before its start to 3 hours
  // after its end, of the calendars not excluded; none without access or a
  // start.
  std::vector<EventInfo> events_around(const Recording& r, const Prefs& prefs);
  // The recording's candidates, best first.
  std::vector<EventInfo> candidates(const Recording& r, const Prefs& prefs);
  // The addresses of myEmails and, with access, the accounts that are mail
  // addresses.
  std::set<std::string> my_emails(const std::string& text);
  // Every calendar, by account and title.
  std::vector<CalendarChoice> calendars();
};
