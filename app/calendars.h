// The calendars for the whole run: the store, made over the calendars folder
// on first use (a test hands its own), what the last look at it found, the
// recordings already offered to the automatic matching in this run, and the
// one read of the store that runs off the main thread. While a read runs
// the main thread never touches the store: it shows what the last look
// found. Access is never asked for at start-up.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/recording.h"
#include "core/job.h"
#include "platform/calendar_store.h"

namespace calendars {

// A recording as a read needs it: its id, start and length, and its folder
// for the link.
struct Around {
  std::string id;
  std::int64_t start = 0;
  double length = 0;
  std::filesystem::path folder;
};
// None without a start that parses.
std::optional<Around> around(const Recording& r);

// What a read is asked: the pop-over's events for a recording, the best
// candidate of recordings to match, written as their link.
struct Ask {
  std::optional<Around> popover;
  std::vector<Around> match;
  std::set<std::string> excluded;
  std::string my_emails;
};

// What a look found.
struct Seen {
  platform::CalendarAccess access = platform::CalendarAccess::NotAsked;
  std::vector<CalendarChoice> calendars;  // by account, then title
};

struct Answer {
  Seen seen;
  // The pop-over's recording and its events, as offered.
  std::optional<std::pair<std::string, std::vector<EventInfo>>> popover;
  // The recordings matched (with access); the links written, for those that
  // had a candidate and still no calendar.json; the writes that failed.
  std::vector<std::string> tried;
  std::vector<std::pair<std::string, Json>> linked;
  std::vector<std::pair<std::string, Error>> failed;
};

// The addresses of the text and, with access, the accounts that are mail
// addresses.
std::set<std::string> my_emails(platform::CalendarStore& store, const std::string& text);
// The events from 3 hours before the recording's start to 3 hours after its
// end, of the calendars not excluded; none without access.
std::vector<EventInfo> events_around(platform::CalendarStore& store, const Around& r,
                                     const std::set<std::string>& excluded, const std::set<std::string>& me);
// Looks at the store afresh and answers what was asked; writes the links
// (off the main thread, where it runs).
Answer read(platform::CalendarStore& store, const Ask& ask);

}  // namespace calendars

struct Calendars {
  std::shared_ptr<platform::CalendarStore> store;
  std::set<std::string> tried;
  // Recordings matched by one read at most: a pop-over asked meanwhile is
  // answered by the next.
  static constexpr std::size_t kMatchTurn = 64;
  // The last look's findings, and when it was.
  std::optional<calendars::Seen> seen;
  std::optional<std::chrono::steady_clock::time_point> looked;
  // The read that runs, and what was asked meanwhile for the next one.
  std::optional<Job<calendars::Answer>> reading;
  bool want_look = false, want_popover = false, want_match = false;

  // The store; the calendars folder of the home folder unless one was given.
  // Only while no read runs.
  const std::shared_ptr<platform::CalendarStore>& get();
  std::filesystem::path folder() { return get()->folder(); }
  // The access the last look found; not asked before the first.
  platform::CalendarAccess access() const { return seen ? seen->access : platform::CalendarAccess::NotAsked; }
  // Every calendar the last look found, by account and title.
  std::vector<CalendarChoice> calendars() const { return seen ? seen->calendars : std::vector<CalendarChoice>{}; }
  // Whether a look is due: at once, or (soon false) unless looked at in the
  // last 2 seconds, for refreshes that come often.
  bool due(bool soon) const;
};
