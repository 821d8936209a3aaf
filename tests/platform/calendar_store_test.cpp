// The calendars folder read with libical: layout and ids, time zones, all-day
// and floating times, repeating events with excluded and moved occurrences,
// participants, the access values, and which files are parsed again.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/calendar_store.h"
#include "tests/support/hostile_inputs.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using platform::CalendarAccess;
using platform::IcsStore;

namespace {

// A zone five hours behind UTC, so neither UTC nor the events' own zone.
class IcsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "America/New_York", 1);
    tzset();
    fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/platform/fixtures/calendars", dir / "calendars",
             fs::copy_options::recursive);
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  TempDir dir;
};

std::int64_t utc(int y, int mo, int d, int h, int mi, int s = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

std::vector<std::string> all_ids(const IcsStore& s) {
  std::vector<std::string> ids;
  for (const auto& c : s.calendars()) ids.push_back(c.id);
  return ids;
}

const EventInfo* titled(const std::vector<EventInfo>& events, std::string_view title) {
  for (const auto& e : events)
    if (e.title == title) return &e;
  return nullptr;
}

}  // namespace

TEST_F(IcsStoreTest, TheFolderGivesCalendarsAccountsAndOneLineForTheBadFile) {
  IcsStore store(dir / "calendars");
  testing::internal::CaptureStderr();
  store.refresh();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(store.access(), CalendarAccess::Granted);
  EXPECT_EQ(store.calendars(), (std::vector<CalendarChoice>{
                                   {"Personal.ics", "Personal", ""},
                                   {"anna@example.com/team", "Team", "anna@example.com"},
                                   {"anna@example.com/work.ics", "Work", "anna@example.com"},
                               }));
  EXPECT_EQ(store.source_titles(), std::vector<std::string>{"anna@example.com"});
  EXPECT_THAT(said, testing::HasSubstr("broken.ics"));
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

  // Nothing changed: nothing is parsed again and the bad file is not told again.
  std::size_t parsed = store.parses();
  testing::internal::CaptureStderr();
  store.refresh();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(store.parses(), parsed);

  // A file whose size changes is parsed again, and only that one.
  spit(dir / "calendars/anna@example.com/team/retro.ics",
       slurp(dir / "calendars/anna@example.com/team/retro.ics") + "\r\n");
  store.refresh();
  EXPECT_EQ(store.parses(), parsed + 1);
  // A calendar removed from the folder is gone.
  fs::remove(dir / "calendars/Personal.ics");
  store.refresh();
  EXPECT_EQ(all_ids(store), (std::vector<std::string>{"anna@example.com/team", "anna@example.com/work.ics"}));
}

TEST_F(IcsStoreTest, ARepeatingEventInItsZoneWithoutTheExcludedAndWithTheMovedOccurrence) {
  IcsStore store(dir / "calendars");
  store.refresh();
  auto events = store.events(utc(2026, 12, 1, 0, 0), utc(2026, 12, 31, 0, 0), {"anna@example.com/work.ics"},
                             {"anna@example.com"});
  std::vector<std::pair<std::int64_t, std::string>> seen;
  for (const auto& e : events)
    if (e.id == "anna@example.com/work.ics/standup") seen.push_back({e.start, e.title});
  // 09:30 in Berlin, an hour ahead of UTC in December; 16 December excluded;
  // 23 December moved to 11:00.
  EXPECT_EQ(seen, (std::vector<std::pair<std::int64_t, std::string>>{
                      {utc(2026, 12, 2, 8, 30), "Weekly sync"},
                      {utc(2026, 12, 9, 8, 30), "Weekly sync"},
                      {utc(2026, 12, 23, 10, 0), "Weekly sync (moved)"},
                      {utc(2026, 12, 30, 8, 30), "Weekly sync"},
                  }));
  const EventInfo* sync = titled(events, "Weekly sync");
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->end - sync->start, 30 * 60 * 1000);
  EXPECT_TRUE(sync->recurring);
  EXPECT_EQ(sync->calendar, "Work");
  ASSERT_TRUE(titled(events, "Weekly sync (moved)"));
  EXPECT_TRUE(titled(events, "Weekly sync (moved)")->recurring);

  // Participants: the address after mailto: in any case, lower-cased; the
  // name from CN; a declined one; one without an address is never me.
  EXPECT_EQ(sync->organizer, "boss@example.com");
  EXPECT_FALSE(sync->organizer_is_me);
  EXPECT_EQ(sync->attendees, (std::vector<AttendeeInfo>{
                                 {"Anna", "anna@example.com", true, false},
                                 {"Ben", "ben@example.com", false, true},
                                 {std::nullopt, "carla@example.org", false, false},
                                 {"Room 4", std::nullopt, false, false},
                             }));
  // Ordered by start.
  EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                             [](const EventInfo& a, const EventInfo& b) { return a.start < b.start; }));
}

TEST_F(IcsStoreTest, AllDayFloatingUntitledAndTheWindow) {
  IcsStore store(dir / "calendars");
  store.refresh();
  auto day = store.events(utc(2026, 12, 30, 0, 0), utc(2026, 12, 31, 0, 0), {"Personal.ics"}, {});
  const EventInfo* holiday = titled(day, "Holiday");
  ASSERT_NE(holiday, nullptr);
  EXPECT_TRUE(holiday->all_day);
  EXPECT_EQ(holiday->start, utc(2026, 12, 30, 5, 0));  // local midnight in New York
  EXPECT_EQ(holiday->end - holiday->start, 24 * 3600 * 1000);
  // No SUMMARY at all: "Untitled event".
  ASSERT_NE(titled(day, "Untitled event"), nullptr);
  EXPECT_EQ(titled(day, "Untitled event")->start, utc(2026, 12, 30, 9, 0));
  // A floating time is local.
  ASSERT_NE(titled(day, "Lunch"), nullptr);
  EXPECT_EQ(titled(day, "Lunch")->start, utc(2026, 12, 30, 17, 0));

  // Only what overlaps the window: an event that ends where it starts is out.
  auto morning = store.events(utc(2026, 12, 30, 9, 15), utc(2026, 12, 30, 10, 0), {"Personal.ics"}, {});
  EXPECT_EQ(titled(morning, "Untitled event"), nullptr);
  EXPECT_NE(titled(morning, "Holiday"), nullptr);
  // Calendars not asked for give nothing.
  EXPECT_TRUE(store.events(utc(2026, 12, 30, 0, 0), utc(2026, 12, 31, 0, 0), {}, {}).empty());
}

TEST_F(IcsStoreTest, ARuleWithoutEndIsWorkedOutOnlyAsFarAsAsked) {
  spit(dir / "calendars/daily.ics",
       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:daily\r\nDTSTART:20000101T120000Z\r\n"
       "DTEND:20000101T121500Z\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Every day\r\nEND:VEVENT\r\n"
       "BEGIN:VEVENT\r\nUID:often\r\nDTSTART:19700101T000000Z\r\nRRULE:FREQ=SECONDLY\r\nSUMMARY:Often\r\n"
       "END:VEVENT\r\nEND:VCALENDAR\r\n");
  IcsStore store(dir / "calendars");
  store.refresh();
  auto one = store.events(utc(2026, 6, 1, 0, 0), utc(2026, 6, 2, 0, 0), {"daily.ics"}, {});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].title, "Every day");
  EXPECT_EQ(one[0].start, utc(2026, 6, 1, 12, 0));
  // An earlier window after a later one still finds its occurrence.
  auto earlier = store.events(utc(2010, 3, 1, 0, 0), utc(2010, 3, 2, 0, 0), {"daily.ics"}, {});
  ASSERT_EQ(earlier.size(), 1u);
  EXPECT_EQ(earlier[0].start, utc(2010, 3, 1, 12, 0));
}

TEST_F(IcsStoreTest, AccessByWhatTheFolderHolds) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    CalendarAccess access;
  };
  std::vector<Case> cases = {
      {"missing", [](const fs::path&) {}, CalendarAccess::NoCalendar},
      {"empty", [](const fs::path& f) { fs::create_directories(f); }, CalendarAccess::NoCalendar},
      {"only a bad file", [](const fs::path& f) { spit(f / "x.ics", "nothing"); }, CalendarAccess::NoCalendar},
      {"one calendar", [](const fs::path& f) { spit(f / "a.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n"); },
       CalendarAccess::Granted},
      {"a file in its place", [](const fs::path& f) { spit(f, "not a folder"); }, CalendarAccess::Refused},
  };
  if (geteuid() != 0)
    cases.push_back({"unlistable", [](const fs::path& f) {
                       fs::create_directories(f);
                       ::chmod(f.c_str(), 0);
                     },
                     CalendarAccess::Refused});
  for (const Case& c : cases) {
    TempDir d;
    fs::path folder = d / "calendars";
    c.make(folder);
    IcsStore store(folder);
    testing::internal::CaptureStderr();
    store.refresh();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(store.access(), c.access) << c.name;
    ::chmod(folder.c_str(), 0755);
  }
}

TEST_F(IcsStoreTest, AFileLargerThan64MiBIsSkippedWithItsName) {
  fs::path big = dir / "calendars/big.ics";
  spit(big, "BEGIN:VCALENDAR\r\n");
  fs::resize_file(big, (std::uintmax_t{64} << 20) + 1);
  IcsStore store(dir / "calendars");
  testing::internal::CaptureStderr();
  store.refresh();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(said, testing::HasSubstr(big.string() + ": it is larger than 64 MiB"));
  for (const auto& c : store.calendars()) EXPECT_NE(c.id, "big.ics");
}

// Each file asks for unbounded work: a zone rule every second, events every
// minute since 1900, one line the parser reads in quadratic time. Each costs
// at most a moment and one line naming it (or, for the zone, its rule).
TEST_F(IcsStoreTest, HostileFilesCostAMomentAndOneLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* said;
    std::size_t events;  // in 2027-01-01 UTC
  };
  const std::vector<Case> cases = {
      {"zone.ics", hostile::zone_every_second(), "changes more often than time zones do", 1},
      {"minutely.ics", hostile::minutely_events(300), "more work than calendars may take", 0},
      {"long.ics", hostile::long_line(std::size_t{16} << 20), "a line longer than 262144 bytes", 0},
  };
  for (const Case& c : cases) {
    TempDir d;
    spit(d / "calendars" / c.name, c.text);
    IcsStore store(d / "calendars");
    auto began = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    store.refresh();
    std::vector<std::string> ids;
    for (const auto& ch : store.calendars()) ids.push_back(ch.id);
    auto events = store.events(utc(2027, 1, 1, 0, 0), utc(2027, 1, 2, 0, 0), ids, {});
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5)) << c.name;
    EXPECT_THAT(said, testing::HasSubstr(c.name)) << said;
    EXPECT_THAT(said, testing::HasSubstr(c.said)) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(events.size(), c.events) << c.name;
    // Told once: the next look and query say nothing more.
    testing::internal::CaptureStderr();
    store.refresh();
    (void)store.events(utc(2027, 1, 1, 0, 0), utc(2027, 1, 2, 0, 0), ids, {});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
  }
  // The zone is read as one the file does not define: the event's time is local.
  TempDir d;
  spit(d / "calendars/zone.ics", hostile::zone_every_second());
  IcsStore store(d / "calendars");
  testing::internal::CaptureStderr();
  store.refresh();
  auto events = store.events(utc(2027, 1, 1, 0, 0), utc(2027, 1, 2, 0, 0), {"zone.ics"}, {});
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].start, utc(2027, 1, 1, 15, 0));
}

// The bounds on work: a file over its own, and the file that takes all files
// over theirs; the file before it is kept. Occurrences and time both count.
TEST_F(IcsStoreTest, TheWorkOfAFileAndOfAllFilesIsBounded) {
  auto daily = [](const char* uid) {
    return std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:") + uid +
           "\r\nDTSTART:20240101T120000Z\r\nDTEND:20240101T121500Z\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n"
           "END:VCALENDAR\r\n";
  };
  struct Case {
    const char* name;
    platform::IcsBounds bounds;
    std::vector<std::string> kept;
  };
  platform::IcsBounds one_file{.file_occurrences = 500};
  platform::IcsBounds all_files{.file_occurrences = 2000, .all_occurrences = 1500};
  platform::IcsBounds no_time{.file_time = std::chrono::milliseconds(0)};
  const std::vector<Case> cases = {
      {"roomy", {}, {"a.ics", "b.ics"}},
      {"one file", one_file, {}},
      {"all files", all_files, {"a.ics"}},
      {"time", no_time, {}},
  };
  for (const Case& c : cases) {
    TempDir d;
    spit(d / "calendars/a.ics", daily("a"));
    spit(d / "calendars/b.ics", daily("b"));
    IcsStore store(d / "calendars", c.bounds);
    testing::internal::CaptureStderr();
    store.refresh();
    // About 1,100 days from the start.
    auto events = store.events(utc(2027, 1, 1, 0, 0), utc(2027, 1, 2, 0, 0), {"a.ics", "b.ics"}, {});
    std::string said = testing::internal::GetCapturedStderr();
    std::vector<std::string> kept;
    for (const auto& e : events) kept.push_back(e.id.substr(0, e.id.find('/')));
    EXPECT_EQ(kept, c.kept) << c.name << "\n" << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2 - static_cast<long>(c.kept.size())) << c.name << said;
    // A skipped file stays out.
    store.refresh();
    EXPECT_EQ(store.calendars().size(), c.kept.size()) << c.name;
  }
}

// Cancelled events are never offered: a cancelled meeting, a cancelled
// series, and one cancelled occurrence of a series (the others stay).
TEST_F(IcsStoreTest, CancelledEventsAndOccurrencesAreLeftOut) {
  spit(dir / "calendars/cancel.ics",
       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
       "BEGIN:VEVENT\r\nUID:off\r\nDTSTART:20270104T090000Z\r\nDTEND:20270104T100000Z\r\nSTATUS:CANCELLED\r\n"
       "SUMMARY:Called off\r\nEND:VEVENT\r\n"
       "BEGIN:VEVENT\r\nUID:gone\r\nDTSTART:20270101T110000Z\r\nDTEND:20270101T113000Z\r\nRRULE:FREQ=DAILY\r\n"
       "STATUS:CANCELLED\r\nSUMMARY:Gone series\r\nEND:VEVENT\r\n"
       "BEGIN:VEVENT\r\nUID:daily\r\nDTSTART:20270101T090000Z\r\nDTEND:20270101T093000Z\r\nRRULE:FREQ=DAILY\r\n"
       "STATUS:CONFIRMED\r\nSUMMARY:Daily\r\nEND:VEVENT\r\n"
       "BEGIN:VEVENT\r\nUID:daily\r\nRECURRENCE-ID:20270104T090000Z\r\nDTSTART:20270104T090000Z\r\n"
       "DTEND:20270104T093000Z\r\nSTATUS:CANCELLED\r\nSUMMARY:Daily\r\nEND:VEVENT\r\n"
       "END:VCALENDAR\r\n");
  IcsStore store(dir / "calendars");
  store.refresh();
  auto events = store.events(utc(2027, 1, 3, 0, 0), utc(2027, 1, 6, 0, 0), {"cancel.ics"}, {});
  std::vector<std::pair<std::string, std::int64_t>> seen;
  for (const auto& e : events) seen.push_back({e.title, e.start});
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::int64_t>>{
                      {"Daily", utc(2027, 1, 3, 9, 0)},
                      {"Daily", utc(2027, 1, 5, 9, 0)},
                  }));
}

// A repeating event longer than the window's lead that began before the
// window still overlaps it: it is found.
TEST_F(IcsStoreTest, ALongRepeatingEventThatBeganBeforeTheWindowIsFound) {
  spit(dir / "calendars/long.ics",
       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:offsite\r\nDTSTART:20270104T050000Z\r\n"
       "DTEND:20270104T100000Z\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Offsite\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  IcsStore store(dir / "calendars");
  store.refresh();
  // A window from 09:00 (4 hours after the start) to 12:00, a week later.
  auto events = store.events(utc(2027, 1, 11, 9, 0), utc(2027, 1, 11, 12, 0), {"long.ics"}, {});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].start, utc(2027, 1, 11, 5, 0));
  EXPECT_EQ(events[0].end, utc(2027, 1, 11, 10, 0));
}

namespace {

fs::path fixture(const std::string& name) { return fs::path(KAVRO_SOURCE_DIR) / "tests/platform/fixtures" / name; }

struct Seen {
  std::string calendar, title;
  std::int64_t start, end;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << s.calendar << " " << s.title << " " << s.start << "-" << s.end;
}

std::vector<Seen> seen(const std::vector<EventInfo>& events) {
  std::vector<Seen> out;
  for (const EventInfo& e : events) out.push_back({e.calendar.value_or(""), e.title, e.start, e.end});
  return out;
}

// Every event of the exports in 2026, at its real moment: winter and summer
// time, each weekly series over its change of offset (Outlook's ends by an
// UNTIL in UTC and leaves one out; Google's leaves two out and adds two on
// Wednesdays; Apple's crosses the American change, two weeks before the
// European one).
const std::vector<Seen>& exported() {
  static const std::vector<Seen> all = {
      {"Home", "Parent meeting", utc(2026, 1, 15, 14, 0), utc(2026, 1, 15, 15, 0)},
      {"Calendar", "Budget review", utc(2026, 1, 20, 13, 0), utc(2026, 1, 20, 14, 0)},
      {"anna@example.com", "Dentist", utc(2026, 2, 10, 7, 30), utc(2026, 2, 10, 8, 15)},
      {"Home", "Standup", utc(2026, 3, 2, 15, 0), utc(2026, 3, 2, 15, 15)},
      {"Home", "Standup", utc(2026, 3, 9, 14, 0), utc(2026, 3, 9, 14, 15)},
      {"Calendar", "Team sync", utc(2026, 3, 11, 8, 0), utc(2026, 3, 11, 8, 30)},
      {"Home", "Standup", utc(2026, 3, 16, 14, 0), utc(2026, 3, 16, 14, 15)},
      {"Calendar", "Team sync", utc(2026, 3, 18, 8, 0), utc(2026, 3, 18, 8, 30)},
      {"Calendar", "Team sync", utc(2026, 3, 25, 8, 0), utc(2026, 3, 25, 8, 30)},
      {"Calendar", "Team sync", utc(2026, 4, 1, 7, 0), utc(2026, 4, 1, 7, 30)},
      {"Calendar", "Team sync", utc(2026, 4, 15, 7, 0), utc(2026, 4, 15, 7, 30)},
      {"Calendar", "Summer planning", utc(2026, 7, 14, 8, 0), utc(2026, 7, 14, 9, 0)},
      {"Home", "Book club", utc(2026, 7, 20, 19, 0), utc(2026, 7, 20, 20, 30)},
      {"anna@example.com", "Garden party", utc(2026, 8, 22, 14, 0), utc(2026, 8, 22, 17, 0)},
      {"anna@example.com", "Planning", utc(2026, 10, 12, 8, 0), utc(2026, 10, 12, 9, 0)},
      {"anna@example.com", "Planning", utc(2026, 10, 21, 12, 0), utc(2026, 10, 21, 13, 0)},
      {"anna@example.com", "Planning", utc(2026, 10, 26, 9, 0), utc(2026, 10, 26, 10, 0)},
      {"anna@example.com", "Planning", utc(2026, 10, 28, 13, 0), utc(2026, 10, 28, 14, 0)},
      {"anna@example.com", "Planning", utc(2026, 11, 9, 9, 0), utc(2026, 11, 9, 10, 0)},
  };
  return all;
}

// A calendars folder of the three exports (and what the test adds), read
// in Tokyo: no zone of theirs, and no change of its own.
class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    fs::create_directories(dir / "calendars");
    for (const char* name : {"outlook.ics", "google.ics", "apple.ics"})
      fs::copy_file(fixture(std::string("exports/") + name), dir / "calendars" / name);
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  std::vector<EventInfo> year(IcsStore& store) {
    std::vector<std::string> ids;
    for (const auto& c : store.calendars()) ids.push_back(c.id);
    return store.events(utc(2026, 1, 1, 0, 0), utc(2027, 1, 1, 0, 0), ids, {"anna@example.com"});
  }
  TempDir dir;
};

}  // namespace

// The exports beside the hostile zones: a yearly rule after its DTSTART
// (the smallest file that once never ended a read), a rule every minute
// from 1601 and one every second. Each hostile zone costs a line naming its
// file and reads as a zone the file does not define; the exports' zones are
// all kept.
TEST_F(ExportsTest, OutlookGoogleAndAppleEventsAtTheirRealMomentsBesideHostileZones) {
  for (const char* name : {"zone-dtstart-first.ics", "zone-every-minute-1601.ics", "zone-every-second.ics"})
    fs::copy_file(fixture(std::string("hostile/") + name), dir / "calendars" / name);
  IcsStore store(dir / "calendars");
  auto began = std::chrono::steady_clock::now();
  testing::internal::CaptureStderr();
  store.refresh();
  std::vector<EventInfo> events = year(store);
  auto next = store.events(utc(2027, 1, 1, 0, 0), utc(2027, 1, 2, 0, 0), {"zone-every-minute-1601.ics"}, {});
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
  EXPECT_EQ(seen(events), exported());
  EXPECT_THAT(said, testing::HasSubstr("zone-every-minute-1601.ics has a time zone that changes more often"));
  EXPECT_THAT(said, testing::HasSubstr("zone-every-second.ics has a time zone that changes more often"));
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  // 10:00 in the dropped zone is 10:00 in Tokyo.
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].start, utc(2027, 1, 1, 1, 0));
  EXPECT_EQ(store.calendars().size(), 6u);

  // The participants as each program writes them, folded lines and quoted
  // names included.
  const EventInfo* planning = titled(events, "Planning");
  ASSERT_NE(planning, nullptr);
  EXPECT_EQ(planning->organizer, "anna@example.com");
  EXPECT_EQ(planning->attendees, (std::vector<AttendeeInfo>{{"anna@example.com", "anna@example.com", true, false},
                                                            {"Ben Klaus", "ben.klaus@example.org", false, true}}));
  const EventInfo* sync = titled(events, "Team sync");
  ASSERT_NE(sync, nullptr);
  EXPECT_TRUE(sync->recurring);
  EXPECT_EQ(sync->attendees.size(), 2u);
  EXPECT_EQ(sync->attendees[1].name, "Sam Lee");
  EXPECT_EQ(sync->attendees[1].email, "sam.lee@contoso.com");
  const EventInfo* club = titled(events, "Book club");
  ASSERT_NE(club, nullptr);
  EXPECT_EQ(club->organizer, "mia@icloud.com");
  EXPECT_EQ(club->attendees[1].name, "Leo Park");
}

// 200 files of events every minute since 1900 beside the exports, named to
// be read before them: all files together stay within their bound of work,
// every hostile file is skipped with its line, and the exports, which need
// little, are all read.
TEST_F(ExportsTest, TwoHundredCostlyFilesStayWithinTheBoundOfAllFiles) {
  for (int i = 0; i < 200; ++i) spit(dir / "calendars" / fmt::format("a-minutely-{:03}.ics", i), hostile::minutely_events(20));
  IcsStore store(dir / "calendars");
  auto began = std::chrono::steady_clock::now();
  testing::internal::CaptureStderr();
  store.refresh();
  std::vector<EventInfo> events = year(store);
  std::string said = testing::internal::GetCapturedStderr();
  // The bound of all files is 10 s; parsing comes on top.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(12));
  EXPECT_EQ(seen(events), exported());
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 200) << said.substr(0, 2000);
  EXPECT_THAT(said, testing::HasSubstr("a-minutely-199.ics: it asks for more work"));
  // The skipped files cost nothing more: the next look reads the exports alone.
  began = std::chrono::steady_clock::now();
  testing::internal::CaptureStderr();
  store.refresh();
  EXPECT_EQ(seen(year(store)), exported());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
}

// An RDATE in its own zone, in the event's when it names none, in UTC, and
// as a period; read in New York, which is neither zone.
TEST_F(IcsStoreTest, AnRdateWithoutItsOwnZoneTakesTheEvents) {
  spit(dir / "calendars/rdates.ics",
       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:extra\r\n"
       "DTSTART;TZID=Europe/Berlin:20261201T093000\r\nDTEND;TZID=Europe/Berlin:20261201T100000\r\n"
       "RDATE:20261208T093000\r\n"
       "RDATE;TZID=America/New_York:20261215T093000\r\n"
       "RDATE:20261222T093000Z\r\n"
       "RDATE;VALUE=PERIOD;TZID=Asia/Tokyo:20261229T093000/PT30M\r\n"
       "SUMMARY:Extra\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  IcsStore store(dir / "calendars");
  store.refresh();
  std::vector<std::int64_t> starts;
  for (const auto& e : store.events(utc(2026, 12, 1, 0, 0), utc(2027, 1, 1, 0, 0), {"rdates.ics"}, {}))
    starts.push_back(e.start);
  EXPECT_EQ(starts, (std::vector<std::int64_t>{utc(2026, 12, 1, 8, 30), utc(2026, 12, 8, 8, 30),
                                               utc(2026, 12, 15, 14, 30), utc(2026, 12, 22, 9, 30),
                                               utc(2026, 12, 29, 0, 30)}));
}

// A one-event folder's displayname: its text trimmed, else (empty, blank or
// missing) the folder's name.
TEST_F(IcsStoreTest, AnEmptyOrBlankDisplaynameGivesTheFoldersName) {
  struct Case {
    const char* folder;
    std::optional<std::string> displayname;
    const char* title;
  };
  const std::vector<Case> cases = {
      {"named", " Family\n", "Family"},
      {"empty", "", "empty"},
      {"blank", " \t\r\n", "blank"},
      {"missing", std::nullopt, "missing"},
  };
  fs::path account = dir / "calendars/me@example.com";
  for (const Case& c : cases) {
    fs::create_directories(account / c.folder);
    spit(account / c.folder / "one.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
    if (c.displayname) spit(account / c.folder / "displayname", *c.displayname);
  }
  IcsStore store(dir / "calendars");
  testing::internal::CaptureStderr();
  store.refresh();
  testing::internal::GetCapturedStderr();
  for (const Case& c : cases) {
    std::string id = std::string("me@example.com/") + c.folder;
    auto calendars = store.calendars();
    auto found = std::find_if(calendars.begin(), calendars.end(), [&](const auto& ch) { return ch.id == id; });
    ASSERT_NE(found, calendars.end()) << id;
    EXPECT_EQ(found->title, c.title) << id;
  }
}

// The longest line a file may have, line end not counted: at the bound it
// is read, one byte past it the file is skipped.
TEST_F(IcsStoreTest, ALineAtTheLongestIsReadAndOneBytePastItIsNot) {
  constexpr std::size_t kLongest = 4096;
  auto with_line = [](std::size_t length) {
    std::string head = "DESCRIPTION:";
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:long\r\nDTSTART:20270101T100000Z\r\n" + head +
           std::string(length - head.size(), 'x') + "\r\nSUMMARY:Long\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  };
  for (auto [length, read] : {std::pair{kLongest, true}, std::pair{kLongest + 1, false}}) {
    TempDir d;
    spit(d / "calendars/long.ics", with_line(length));
    IcsStore store(d / "calendars", {.longest_line = kLongest});
    testing::internal::CaptureStderr();
    store.refresh();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(store.calendars().size(), read ? 1u : 0u) << length << said;
    EXPECT_EQ(said.empty(), read) << length << said;
  }
}
