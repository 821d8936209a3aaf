// Matching recordings to events: the candidates' rule as a table, the
// pop-over's order, the link written to calendar.json, the addresses, the
// excluded calendars and the pop-over's detail line.
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/model/calendar.h"
#include "core/files.h"
#include "core/state_file.h"
#include "tests/support/temp_dir.h"

namespace {

// Event times are milliseconds since the epoch while recording lengths are seconds, so a minute is
// 60,000 here but 60 in a length argument.
constexpr std::int64_t kMin = 60 * 1000;

EventInfo event(std::string id, std::int64_t start, std::int64_t end, bool all_day = false) {
  EventInfo e;
  e.id = std::move(id);
  e.title = e.id;
  e.start = start;
  e.end = end;
  e.all_day = all_day;
  return e;
}

std::vector<std::string> ids(const std::vector<EventInfo>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.id);
  return out;
}

}  // namespace

// Each row goes alone through candidates() with a recording that starts at 0. A timed event of at
// most 8 hours qualifies when the overlap is at least half of the shorter of event and recording;
// the rows with a length of 0 on either side expect nothing.
TEST(Matching, CandidatesByTheShorterHalf) {
  // The recording starts at 0; lengths in seconds, event times in minutes.
  struct Case {
    const char* what;
    double length;
    std::int64_t from, to;  // minutes
    bool all_day;
    bool candidate;
  };
  // First row: -35 to 25 against 0 to 40 shares 25 minutes, and half of the shorter, the
  // recording, is 20, hence a candidate. Third row: 31 to 91 against 0 to 60 shares 29, one short
  // of the 30 needed.
  const Case cases[] = {
      {"60-min event covering 25 of a 40-min call", 40 * 60, -35, 25, false, true},
      {"10-min event inside a 2-hour recording", 2 * 3600, 50, 60, false, true},
      {"60-min event covering 29 of a 60-min call", 60 * 60, 31, 91, false, false},
      {"exactly half", 60 * 60, 30, 90, false, true},
      {"an all-day event, however it overlaps", 60 * 60, -600, 840, true, false},
      {"exactly 8 hours", 60 * 60, -60, 420, false, true},
      {"8 hours and 1 second", 60 * 60, -60, 420, false, false},  // end moved below
      {"a recording of length 0", 0, -10, 10, false, false},
      {"an event of length 0", 60 * 60, 10, 10, false, false},
      {"touching the end", 60 * 60, 60, 120, false, false},
  };
  for (const Case& c : cases) {
    EventInfo e = event(c.what, c.from * kMin, c.to * kMin, c.all_day);
    // The table counts whole minutes, so the second over 480 minutes is added here. The row is
    // found by its text: if the two strings drift apart, the event stays at exactly 8 hours and
    // the row fails.
    if (std::string_view(c.what) == "8 hours and 1 second") e.end += 1000;
    auto got = calendar::candidates({e}, 0, c.length);
    EXPECT_EQ(got.size(), c.candidate ? 1u : 0u) << c.what;
  }
}

// offered() puts the candidates first and then other timed events that overlap. In the input best
// stands third although it overlaps most, while tie-a and tie-b share 30 minutes each and must
// keep their order, which an unstable sort would not promise.
TEST(Matching, LargerOverlapFirstTiesKeepTheirOrderThenTheOthers) {
  // A 60-min recording from 0.
  std::vector<EventInfo> around = {
      event("tie-a", 0, 30 * kMin),          // 30 min
      event("small", 50 * kMin, 120 * kMin),  // 10 min of 60: listed, not a candidate
      event("best", -10 * kMin, 70 * kMin),   // 60 min
      event("tie-b", 30 * kMin, 60 * kMin),   // 30 min
      event("touch", 60 * kMin, 90 * kMin),   // 0: not listed
      event("day", -600 * kMin, 900 * kMin, true),
      event("long", -60 * kMin, 481 * kMin),  // over 8 hours: never listed
  };
  EXPECT_EQ(ids(calendar::candidates(around, 0, 3600)), (std::vector<std::string>{"best", "tie-a", "tie-b"}));
  EXPECT_EQ(ids(calendar::offered(around, 0, 3600)), (std::vector<std::string>{"best", "tie-a", "tie-b", "small"}));
}

// The length comes from the duration if there is one, else from the end of the transcript, else it
// is 3600 seconds.
TEST(Matching, LengthAndEnd) {
  Recording r;
  EXPECT_EQ(calendar::length_of(r), 3600);
  r.transcript = library::Transcript{};
  r.transcript->turns.push_back(library::Turn{});
  r.transcript->turns.back().end = 95.5;
  EXPECT_EQ(calendar::length_of(r), 95.5);
  // A duration of 0 is a known value, not a missing one, so it beats the transcript's 95.5.
  r.meta.duration = 0;
  EXPECT_EQ(calendar::length_of(r), 0);
  // Cut toward zero to whole milliseconds.
  EXPECT_EQ(calendar::end_of(1000, 1.9999), 1000 + 1999);
  EXPECT_FALSE(calendar::start_of(r));
  r.meta.recorded_at = "2026-12-30T09:30:00.250+01:00";
  EXPECT_EQ(calendar::start_of(r), std::int64_t{1798619400} * 1000 + 250);
}

TEST(Matching, TheLinkAsCalendarJsonHasIt) {
  // The detail line prints local time, so the zone is fixed, and tzset() makes the C library take
  // up the changed variable. The link's own times are in UTC.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  EventInfo e = event("Work/standup", 1798619400LL * 1000 + 999, 1798621200LL * 1000);
  e.title = "Weekly <b>sync</b>";
  e.recurring = true;
  e.organizer = "boss@example.com";
  e.calendar = "Work";
  // The four have a name and an address, an address alone, a name alone, and neither. The flags do
  // not reach the link, and the last still leaves an empty object, so the count stays at four.
  e.attendees = {{"Anna", "anna@example.com", true, false}, {std::nullopt, "ben@example.com", false, true},
                 {"Room 4", std::nullopt, false, false}, {}};
  // 09:30 in Berlin, an hour ahead: 08:30 UTC, fractions dropped.
  // Keys as the state writer puts them: sorted, " : ", no final line break.
  EXPECT_EQ(state_file::render(calendar::link(e, "user")),
            "{\n"
            "  \"attendees\" : [\n"
            "    {\n      \"email\" : \"anna@example.com\",\n      \"name\" : \"Anna\"\n    },\n"
            "    {\n      \"email\" : \"ben@example.com\"\n    },\n"
            "    {\n      \"name\" : \"Room 4\"\n    },\n"
            "    {\n\n    }\n"
            "  ],\n"
            "  \"calendar\" : \"Work\",\n"
            "  \"chosen_by\" : \"user\",\n"
            "  \"end\" : \"2026-12-30T09:00:00Z\",\n"
            "  \"event_id\" : \"Work/standup\",\n"
            "  \"organizer\" : \"boss@example.com\",\n"
            "  \"recurring\" : true,\n"
            "  \"start\" : \"2026-12-30T08:30:00Z\",\n"
            "  \"title\" : \"Weekly <b>sync</b>\"\n"
            "}");
  // The members in the order of the linked form, for a writer that keeps it.
  std::vector<std::string> keys;
  // items() only refers to the object it walks, so the link is held in a variable; before C++23,
  // looping over the items of a temporary would read a destroyed object.
  Json linked = calendar::link(e, "user");
  for (const auto& [k, v] : linked.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"event_id", "title", "start", "end", "attendees", "chosen_by", "recurring",
                                            "organizer", "calendar"}));
  EventInfo bare = event("x", 0, 1000);
  Json auto_link = calendar::link(bare, "auto");
  EXPECT_FALSE(auto_link.contains("organizer"));
  EXPECT_FALSE(auto_link.contains("calendar"));
  EXPECT_EQ(auto_link["chosen_by"], "auto");
  EXPECT_EQ(auto_link["start"], "1970-01-01T00:00:00Z");
  // Rounding goes down, not toward zero: -1 ms belongs to the last second before the epoch.
  EXPECT_EQ(calendar::iso(-1), "1969-12-31T23:59:59Z");

  // The detail line in local time; one attendee singular.
  EXPECT_EQ(calendar_view::detail(e), "09:30–10:00 · 4 attendees");
  e.attendees.resize(1);
  EXPECT_EQ(calendar_view::detail(e), "09:30–10:00 · 1 attendee");
  e.attendees.clear();
  EXPECT_EQ(calendar_view::detail(e), "09:30–10:00 · 0 attendees");
  unsetenv("TZ");
  tzset();
}

TEST(Matching, SetLinkWritesWholeAndKeepsTheOldLinkOnFailure) {
  TempDir dir;
  Recording r;
  r.meta.id = "r1";
  r.folder = dir / "r1";
  std::filesystem::create_directories(r.folder);
  ASSERT_TRUE(calendar::set_link(r, calendar::link(event("a", 0, 1000), "auto")));
  ASSERT_TRUE(r.calendar);
  EXPECT_EQ(r.calendar->event_id, "a");
  // Kept to show that the refused write leaves the file byte for byte as it was.
  std::string before = slurp(r.folder / "calendar.json");
  EXPECT_NE(before.find("\"chosen_by\" : \"auto\""), std::string::npos);
  // The write fails: nothing changes.
  files::testing::refuse_writes(r.folder / "calendar.json");
  EXPECT_FALSE(calendar::set_link(r, calendar::link(event("b", 0, 1000), "user")));
  EXPECT_EQ(r.calendar->event_id, "a");
  EXPECT_EQ(slurp(r.folder / "calendar.json"), before);
}

TEST(Addresses, SplitLowerCasedAndJoined) {
  struct Case {
    const char* text;
    std::set<std::string> set;
    const char* joined;
  };
  // Commas and semicolons separate, a tab does not. Blanks around an address are dropped, and text
  // made of blanks and separators alone gives no address at all.
  const Case cases[] = {
      {"A@x.com;b@Y.com,  c@z.com", {"a@x.com", "b@y.com", "c@z.com"}, "a@x.com, b@y.com, c@z.com"},
      {"Me@Example.com; you@example.com", {"me@example.com", "you@example.com"}, "me@example.com, you@example.com"},
      {"one@x\ttab@y", {"one@x\ttab@y"}, "one@x\ttab@y"},
      {"\n ,;", {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calendar::email_set(c.text), c.set) << c.text;
    EXPECT_EQ(calendar::normalised_emails(c.text), c.joined) << c.text;
  }
}

TEST(ExcludedCalendars, ReadTickedAndWrittenSorted) {
  Json values = Json::parse(R"({"excludedCalendars": ["b", 3, "a", null]})");
  EXPECT_EQ(calendar::excluded(values), (std::set<std::string>{"a", "b"}));
  EXPECT_TRUE(calendar::excluded(Json::parse(R"({"excludedCalendars": "a"})")).empty());
  // The flag says whether the calendar is ticked: false adds its id to the excluded set, true
  // takes it out. Ids differing in case are two ids, and B sorts before b by byte.
  EXPECT_EQ(calendar::excluded_after({"b"}, "B", false), Json::parse(R"(["B", "b"])"));
  // Unticked and ticked again: an empty array, not a missing key.
  Json off = calendar::excluded_after({}, "x", false);
  Json on = calendar::excluded_after(calendar::excluded(Json{{"excludedCalendars", off}}), "x", true);
  EXPECT_EQ(on, Json::array());

  // Sorted by the last member, then by the middle one, capitals before small letters: Work
  // precedes work, and within Work the order is Z, a, b, which gives ids 3, 4, 1, 2.
  std::vector<CalendarChoice> choices = {{"1", "b", "Work"}, {"2", "a", "work"}, {"3", "Z", "Work"}, {"4", "a", "Work"}};
  calendar::sort_choices(choices);
  std::vector<std::string> order;
  for (const auto& c : choices) order.push_back(c.id);
  EXPECT_EQ(order, (std::vector<std::string>{"3", "4", "1", "2"}));
}

// A link becomes an event only with an id and two times that parse; the steps add them one by one,
// and each incomplete form gives nothing.
TEST(LinkedEvent, RebuiltFromCalendarJson) {
  CalendarLink link;
  EXPECT_FALSE(calendar_view::linked(link));  // the no-event form
  link.event_id = "e";
  link.start = "2026-12-30T08:30:00Z";
  EXPECT_FALSE(calendar_view::linked(link));
  link.end = "not a time";
  EXPECT_FALSE(calendar_view::linked(link));
  link.end = "2026-12-30T09:00:00Z";
  link.attendees = {Json::object(), Json::object()};
  auto e = calendar_view::linked(link);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->title, "");
  EXPECT_EQ(e->end - e->start, 30 * kMin);
  EXPECT_EQ(e->attendees.size(), 2u);
}
