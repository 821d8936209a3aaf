// The user's calendars as plain records: the events of some calendars in a
// time window, the calendars to choose from and whether they can be read.
// On this system they are iCalendar files in a calendars folder; a fake
// serves the tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// One participant of an event.
struct AttendeeInfo {
  std::optional<std::string> name;
  std::optional<std::string> email;  // lower case
  bool is_me = false;
  bool declined = false;
  bool operator==(const AttendeeInfo&) const = default;
};

// One event (one occurrence of a repeating one), times in UTC milliseconds.
struct EventInfo {
  std::string id;
  std::string title;
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool all_day = false;
  bool recurring = false;
  std::optional<std::string> organizer;
  bool organizer_is_me = false;
  std::optional<std::string> calendar;  // the calendar's title
  bool own_calendar = false;
  std::vector<AttendeeInfo> attendees;
  bool operator==(const EventInfo&) const = default;
};

// One calendar offered in the settings.
struct CalendarChoice {
  std::string id;
  std::string title;
  std::string account;
  bool operator==(const CalendarChoice&) const = default;
};

namespace platform {

// Whether the calendars can be read: the screens' numbers.
enum class CalendarAccess { NotAsked = 0, Granted = 1, Refused = 2, NoCalendar = 3 };

class CalendarStore {
 public:
  virtual ~CalendarStore() = default;
  // Looks at the calendars afresh (what changed since the last look); the
  // other calls answer from the last look.
  virtual void refresh() {}
  virtual CalendarAccess access() const = 0;
  // Every calendar, in the store's order.
  virtual std::vector<CalendarChoice> calendars() const = 0;
  // The events of those calendars that overlap [from, to) (milliseconds),
  // ordered by start; an attendee is me when its address is in me.
  virtual std::vector<EventInfo> events(std::int64_t from, std::int64_t to, const std::vector<std::string>& calendar_ids,
                                        const std::set<std::string>& me) = 0;
  // The titles of the accounts the calendars come from.
  virtual std::vector<std::string> source_titles() const = 0;
  // Where the calendars are read from, for the screens' texts.
  virtual std::filesystem::path folder() const = 0;
};

// What reading the calendars may cost: the occurrences made (each event and
// each worked-out occurrence of a repeating one) and the time spent parsing
// and working out, for one file and for all files held together, and the
// longest line a file may have (the parser is quadratic in it).
struct IcsBounds {
  std::size_t file_occurrences = 500000;
  std::size_t all_occurrences = 2000000;
  std::chrono::milliseconds file_time{2000};
  std::chrono::milliseconds all_time{10000};
  std::size_t longest_line = std::size_t{256} << 10;
};

// The calendars folder: a .ics file in it is a calendar without account; a
// subfolder is an account named as its source, holding .ics calendars and
// one-event folders (a folder of .ics files, titled by its displayname
// file). Calendar ids are paths under the folder; event ids the calendar's
// id, "/" and the event's UID. Repeating events are expanded only as far as
// the windows asked for, file by file in turns, so that a costly file never
// takes the share of those that need little. A file is parsed again only
// when its time or size changes; a file that does not parse, is larger than
// 64 MiB, has a line longer than the bound or asks for more work than the
// bounds allow is skipped with one line on the error stream (its work still
// counts for all files in that look). A time zone whose rules change more
// often than real zones do (a few times a year) is dropped: an event in it
// reads as in a zone the file does not define. Cancelled events and
// occurrences are left out.
// Not for use from two threads at once.
class IcsStore final : public CalendarStore {
 public:
  explicit IcsStore(std::filesystem::path folder, IcsBounds bounds = {});
  ~IcsStore() override;

  void refresh() override;
  CalendarAccess access() const override;
  std::vector<CalendarChoice> calendars() const override;
  std::vector<EventInfo> events(std::int64_t from, std::int64_t to, const std::vector<std::string>& calendar_ids,
                                const std::set<std::string>& me) override;
  std::vector<std::string> source_titles() const override;
  std::filesystem::path folder() const override { return folder_; }

  // How many files were parsed since the store was made.
  std::size_t parses() const { return parses_; }

  struct File;
  struct Calendar;

 private:
  std::filesystem::path folder_;
  IcsBounds bounds_;
  CalendarAccess access_ = CalendarAccess::NoCalendar;
  std::vector<std::unique_ptr<Calendar>> calendars_;
  std::map<std::filesystem::path, std::shared_ptr<File>> files_;
  std::size_t parses_ = 0;
  // The work of the files skipped since the look began: it still counts.
  std::pair<std::size_t, std::chrono::nanoseconds> dropped_{0, {}};

  std::shared_ptr<File> file(const std::filesystem::path& path);
  // The occurrences and time of every file held, and of those skipped in
  // this look.
  std::pair<std::size_t, std::chrono::nanoseconds> spent() const;
  // False (and the file skipped, with its line) when it is over a bound.
  bool within(File& f);
  void skip(File& f);
};

// A store in memory for tests: events are filtered by window and calendar.
class FakeCalendarStore final : public CalendarStore {
 public:
  struct Event {
    std::string calendar_id;
    EventInfo info;
  };
  CalendarAccess access_value = CalendarAccess::Granted;
  std::vector<CalendarChoice> choices;
  std::vector<Event> all;
  std::vector<std::string> sources;
  std::filesystem::path where = "/calendars";
  int queries = 0;

  CalendarAccess access() const override { return access_value; }
  std::vector<CalendarChoice> calendars() const override { return choices; }
  std::vector<EventInfo> events(std::int64_t from, std::int64_t to, const std::vector<std::string>& calendar_ids,
                                const std::set<std::string>& me) override;
  std::vector<std::string> source_titles() const override { return sources; }
  std::filesystem::path folder() const override { return where; }
};

}  // namespace platform
