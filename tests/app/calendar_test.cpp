// The calendar pop-over's logic and the settings window's calendar part:
// filling Note.events through Note.calendar_opened, picks through
// Note.menu_picked (and a write that fails), the automatic matching, the
// access buttons, and the settings part in a second window of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <QQmlEngine>
#include <chrono>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/presenters/calendar.h"
#include "core/files.h"
#include "app/presenters/calendar_settings.h"
#include "core/json.h"
#include "tests/app/support/app_fixture.h"

namespace fs = std::filesystem;
using StoreAccess = platform::CalendarAccess;
using platform::FakeCalendarStore;

namespace {

constexpr std::int64_t kMin = 60 * 1000;
// kMeeting: 2026-12-30T09:30:00+01:00, 1860.5 s long.
constexpr std::int64_t kMeetingStart = 1798619400LL * 1000;

class Zone {
 public:
  Zone() {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  ~Zone() {
    unsetenv("TZ");
    tzset();
  }
};

EventInfo event(std::string id, std::string title, std::int64_t from_min, std::int64_t to_min) {
  EventInfo e;
  e.id = std::move(id);
  e.title = std::move(title);
  e.start = kMeetingStart + from_min * kMin;
  e.end = kMeetingStart + to_min * kMin;
  return e;
}

// A fake store with one calendar around kMeeting: a candidate, a smaller
// overlap, an all-day event and one on an excluded calendar.
FakeCalendarStore& fake(Shell& s) {
  auto store = std::make_unique<FakeCalendarStore>();
  store->choices = {{"work", "Work", "me@example.com"}, {"home", "Home", ""}};
  store->sources = {"me@example.com"};
  EventInfo sync = event("work/sync", "Weekly <b>sync</b>", 0, 30);
  sync.attendees = {{"Me", "me@example.com", false, false}, {"Ann", "ann@example.com", false, false}};
  EventInfo day = event("work/day", "Holiday", -600, 840);
  day.all_day = true;
  store->all = {{"work", event("work/late", "Late chat", 25, 60)},
                {"work", sync},
                {"work", day},
                {"home", event("home/x", "At home", 0, 30)}};
  FakeCalendarStore& f = *store;
  s.c().calendars.write()->store = std::move(store);
  return f;
}

std::vector<std::string> titles(RowList* rows) {
  std::vector<std::string> out;
  for (int i = 0; i < rows->count(); ++i) out.push_back(rows->row<CalendarEvent>(i).title.toStdString());
  return out;
}

std::string toast(Shell& s) { return s.g().find<Toast>()->text.toStdString(); }

// The calendars are read off the main thread: waits until what was asked
// has landed.
void landed(Shell& s) { s.c().presenter<CalendarPresenter>().finish_reads(); }

Json read_json(const fs::path& p) { return Json::parse(slurp(p)); }

}  // namespace

TEST(CalendarPopover, OpeningFillsTheEventsOfTheRecordingShown) {
  Zone zone;
  Shell s(false, R"({"excludedCalendars": ["home"]})");
  fake(s);
  s.list().select(std::string(kMeeting));
  Note* n = s.g().find<Note>();
  emit n->calendar_opened();
  landed(s);
  EXPECT_EQ(n->calendar_access, 1);
  // The candidate first, then the smaller overlap; not the all-day event nor
  // the excluded calendar's.
  EXPECT_EQ(titles(n->events), (std::vector<std::string>{"Weekly <b>sync</b>", "Late chat"}));
  CalendarEvent first = n->events->row<CalendarEvent>(0);
  EXPECT_EQ(first.id, "event=work/sync");
  EXPECT_EQ(first.detail, "09:30–10:00 · 2 attendees");
  EXPECT_FALSE(first.linked);
  EXPECT_EQ(s.c().events.read()->size(), 2u);
  // The attendee whose address is an account is me.
  EXPECT_TRUE(s.c().events.read()->front().attendees[0].is_me);

  // No selection: an empty list whatever the access.
  s.list().select(std::nullopt);
  emit n->calendar_opened();
  landed(s);
  EXPECT_EQ(n->events->count(), 0);
  // A recording without recorded_at: empty too.
  s.list().select(std::string(kMeeting));
  s.c().view.write()->find(kMeeting)->meta.recorded_at.reset();
  emit n->calendar_opened();
  landed(s);
  EXPECT_EQ(n->events->count(), 0);
}

TEST(CalendarPopover, APickLinksTheOfferedEventAndAFailedWriteKeepsTheOldLink) {
  Zone zone;
  Shell s;
  fake(s);
  s.list().select(std::string(kMeeting));
  Note* n = s.g().find<Note>();
  emit n->calendar_opened();
  landed(s);
  fs::path file = s.library() / kMeeting / "calendar.json";

  emit n->menu_picked("calendar", "event=work/sync");
  Json link = read_json(file);
  EXPECT_EQ(link["event_id"], "work/sync");
  EXPECT_EQ(link["chosen_by"], "user");
  EXPECT_EQ(link["start"], "2026-12-30T08:30:00Z");
  EXPECT_EQ(link["attendees"], Json::parse(R"([{"email": "me@example.com", "name": "Me"},
                                               {"email": "ann@example.com", "name": "Ann"}])"));
  // The note shows it, and the pop-over ticks it next time.
  EXPECT_EQ(s.c().view.read()->find(kMeeting)->calendar->title, "Weekly <b>sync</b>");
  emit n->calendar_opened();
  landed(s);
  EXPECT_TRUE(n->events->row<CalendarEvent>(0).linked);
  EXPECT_FALSE(n->events->row<CalendarEvent>(1).linked);

  // An id the pop-over did not offer changes nothing.
  std::string before = slurp(file);
  emit n->menu_picked("calendar", "event=work/nope");
  EXPECT_EQ(slurp(file), before);

  // A write that cannot be made: a toast that stays, the old link kept in
  // memory and on disk; for an event and for "No event" alike.
  files::testing::refuse_writes(s.library() / kMeeting / "calendar.json");
  for (const char* value : {"event=work/late", "none"}) {
    SCOPED_TRACE(value);
    PUT(s.g().find<Toast>(), text, QString());
    testing::internal::CaptureStderr();
    emit n->menu_picked("calendar", value);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(toast(s), testing::StartsWith("Could not save: "));
    EXPECT_FALSE(s.g().find<Toast>()->good);
    EXPECT_THAT(said, testing::HasSubstr("Could not save: "));
    EXPECT_EQ(slurp(file), before);
    EXPECT_EQ(s.c().view.read()->find(kMeeting)->calendar->event_id, "work/sync");
  }
}

TEST(CalendarPopover, SnapshotOverrideListsOnlyTheLinkedEvent) {
  Zone zone;
  Shell s(true);
  FakeCalendarStore& f = fake(s);
  s.list().select(std::string(kMeeting));
  auto& p = s.c().presenter<CalendarPresenter>();
  Note* n = s.g().find<Note>();
  struct Case {
    const char* word;
    int access;
  };
  for (const Case& c : {Case{"unknown", 0}, Case{"granted", 1}, Case{"refused", 2}, Case{"none", 3}, Case{"", 1}}) {
    p.show_calendar_access(c.word);
    emit n->calendar_opened();
  landed(s);
    EXPECT_EQ(n->calendar_access, c.access) << c.word;
  }
  p.show_calendar_access("granted");
  emit n->calendar_opened();
  landed(s);
  EXPECT_EQ(n->events->count(), 0);  // no link yet, and the store is not asked
  int asked = f.queries;
  s.c().view.write()->find(kMeeting)->calendar =
      *CalendarLink::parse(R"({"event_id": "e1", "title": "Linked", "start": "2026-12-30T08:30:00Z",
                               "end": "2026-12-30T09:00:00Z", "attendees": [{}, {}, {}], "chosen_by": "auto"})");
  emit n->calendar_opened();
  landed(s);
  EXPECT_EQ(titles(n->events), std::vector<std::string>{"Linked"});
  EXPECT_TRUE(n->events->row<CalendarEvent>(0).linked);
  EXPECT_EQ(n->events->row<CalendarEvent>(0).detail, "09:30–10:00 · 3 attendees");
  EXPECT_EQ(f.queries, asked);
  // In snapshot mode a pick changes the link in memory only.
  emit n->menu_picked("calendar", "event=e1");
  EXPECT_FALSE(fs::exists(s.library() / kMeeting / "calendar.json"));
  // "Allow Calendar Access" does nothing in snapshot mode.
  p.calendar_button("Allow Calendar Access");
  EXPECT_EQ(f.queries, asked);
}

TEST(CalendarMatching, EachEligibleRecordingIsTriedOncePerRun) {
  Zone zone;
  Shell s;
  FakeCalendarStore& f = fake(s);
  auto& p = s.c().presenter<CalendarPresenter>();
  {
    auto v = s.c().view.write();
    v->find(kMemo)->calendar = CalendarLink{};  // the no-event form
    v->find(kWaiting)->meta.duration.reset();   // no duration: not matched
  }
  // kRunning: 2026-12-31T09:00:00+01:00, 600 s, and a calendar.json that cannot be written.
  f.all.push_back({"work", event("work/run", "Run", 1410, 1420)});
  files::testing::refuse_writes(s.library() / kRunning / "calendar.json");
  // The automatic link is written beside it first, then put in its place.
  files::testing::refuse_writes(s.library() / kRunning / ".calendar.json.auto");
  testing::internal::CaptureStderr();
  p.match_calendar();
  landed(s);
  std::string said = testing::internal::GetCapturedStderr();
  Json link = read_json(s.library() / kMeeting / "calendar.json");
  EXPECT_EQ(link["event_id"], "work/sync");
  EXPECT_EQ(link["chosen_by"], "auto");
  EXPECT_FALSE(fs::exists(s.library() / kMemo / "calendar.json"));
  EXPECT_FALSE(fs::exists(s.library() / kWaiting / "calendar.json"));

  // A recording whose write failed is not tried again in this run.
  EXPECT_THAT(said, testing::HasSubstr("Could not write calendar.json for " + std::string(kRunning)));
  int asked = f.queries;
  p.match_calendar();
  landed(s);
  EXPECT_EQ(f.queries, asked);
  EXPECT_FALSE(fs::exists(s.library() / kRunning / "calendar.json"));

  // Without access nothing is asked.
  Shell other;
  FakeCalendarStore& g = fake(other);
  g.access_value = StoreAccess::Refused;
  other.c().presenter<CalendarPresenter>().match_calendar();
  landed(other);
  EXPECT_EQ(g.queries, 0);
  EXPECT_FALSE(fs::exists(other.library() / kMeeting / "calendar.json"));
}

TEST(CalendarPopover, AllowRefillsAndMatchesAndTheFolderButtonOpensTheFolder) {
  Zone zone;
  Shell s;
  FakeCalendarStore& f = fake(s);
  f.access_value = StoreAccess::NotAsked;
  s.list().select(std::string(kMeeting));
  Note* n = s.g().find<Note>();
  emit n->calendar_opened();
  landed(s);
  EXPECT_EQ(n->calendar_access, 0);
  EXPECT_EQ(n->events->count(), 0);
  f.access_value = StoreAccess::Granted;
  emit n->calendar_button("Allow Calendar Access");
  landed(s);
  EXPECT_EQ(n->calendar_access, 1);
  EXPECT_EQ(n->events->count(), 3);
  EXPECT_TRUE(fs::exists(s.library() / kMeeting / "calendar.json"));  // matched

  // The folder button makes the folder when missing and opens it.
  std::vector<std::string> opened;
  s.c().presenter<CalendarPresenter>().open_folder = [&](const std::string& f) { opened.push_back(f); };
  f.where = s.dir() / "home/calendars";
  emit n->calendar_button("Open System Settings");
  EXPECT_TRUE(fs::is_directory(f.where));
  EXPECT_EQ(opened, std::vector<std::string>{f.where.string()});
  emit n->calendar_button("Something else");
  EXPECT_EQ(opened.size(), 1u);
}

TEST(CalendarSettings, TheCalendarPartFillsItsOwnWindowAndWritesTwoKeys) {
  Zone zone;
  Shell s(false, R"({"excludedCalendars": ["home"], "myEmails": "Me@Example.com"})");
  FakeCalendarStore& f = fake(s);
  f.choices.push_back({"aaa", "Zed", ""});
  QQmlEngine engine;
  auto window = std::make_unique<presenters::Window>(Globals{&engine});
  window->add(std::make_unique<CalendarSettingsPresenter>(s.c()));
  auto added = s.c().add_window(std::move(window));
  ASSERT_TRUE(added) << added.error().full();
  SettingsData* d = Globals{&engine}.find<SettingsData>();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d, s.g().find<SettingsData>());
  s.c().refresh(**added);
  landed(s);
  s.c().refresh(**added);
  EXPECT_EQ(d->calendar_access, 1);
  EXPECT_EQ(d->my_emails, "Me@Example.com");
  ASSERT_EQ(d->calendars->count(), 3);
  // By account, then title; on unless excluded.
  std::vector<std::pair<std::string, bool>> rows;
  for (int i = 0; i < d->calendars->count(); ++i) {
    CalendarRow r = d->calendars->row<CalendarRow>(i);
    rows.push_back({r.id.toStdString(), r.on});
  }
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, bool>>{{"home", false}, {"aaa", true}, {"work", true}}));
  // The main window's refresh leaves this window alone.
  s.c().view.write()->prefs.set("myEmails", "changed");
  s.c().show();
  EXPECT_EQ(d->my_emails, "Me@Example.com");

  emit d->calendar_toggled("work", false);
  Json saved = read_json(s.dir() / "settings.json");
  EXPECT_EQ(saved["excludedCalendars"], Json::parse(R"(["home", "work"])"));
  EXPECT_FALSE(d->calendars->row<CalendarRow>(2).on);
  emit d->calendar_toggled("work", true);
  emit d->calendar_toggled("home", true);
  EXPECT_EQ(read_json(s.dir() / "settings.json")["excludedCalendars"], Json::array());

  emit d->my_emails_edited("B@x.com; a@Y.com");
  EXPECT_EQ(read_json(s.dir() / "settings.json")["myEmails"], "b@x.com, a@y.com");
  EXPECT_EQ(d->my_emails, "b@x.com, a@y.com");

  // A save that fails is a toast of this window; the main window's stays empty.
  fs::remove(s.dir() / "settings.json");
  fs::create_directories(s.dir() / "settings.json");
  testing::internal::CaptureStderr();
  emit d->my_emails_edited("c@z.com");
  testing::internal::GetCapturedStderr();
  EXPECT_THAT(Globals{&engine}.find<Toast>()->text.toStdString(),
              testing::StartsWith("Could not save the preferences: "));
  EXPECT_EQ(toast(s), "");
  // The form shows what the file holds, not the list asked for.
  EXPECT_EQ(d->my_emails, "b@x.com, a@y.com");

  // Allow goes through the main window's pop-over logic and refreshes here.
  // (A refresh within 2 s of the last look shows that look: a fresh one.)
  f.access_value = StoreAccess::NotAsked;
  s.c().presenter<CalendarPresenter>().look(true);
  landed(s);
  s.c().refresh(**added);
  EXPECT_EQ(d->calendars->count(), 0);
  f.access_value = StoreAccess::Granted;
  emit d->calendar_allow();
  landed(s);
  s.c().refresh(**added);
  EXPECT_EQ(d->calendar_access, 1);
  EXPECT_EQ(d->calendars->count(), 3);

  // The snapshot override empties the list.
  s.c().presenter<CalendarPresenter>().show_calendar_access("refused");
  s.c().refresh(**added);
  landed(s);
  s.c().refresh(**added);
  EXPECT_EQ(d->calendar_access, 2);
  EXPECT_EQ(d->calendars->count(), 0);
}

TEST(CalendarPopover, TheCalendarFilesOfTheHomeFolderEndToEnd) {
  Zone zone;
  Shell s;
  fs::create_directories(s.dir() / "home");
  fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/platform/fixtures/calendars", s.dir() / "home/calendars",
           fs::copy_options::recursive);
  // The settings window, opened first, reads the folder itself.
  QQmlEngine engine;
  auto window = std::make_unique<presenters::Window>(Globals{&engine});
  window->add(std::make_unique<CalendarSettingsPresenter>(s.c()));
  auto added = s.c().add_window(std::move(window));
  ASSERT_TRUE(added);
  testing::internal::CaptureStderr();
  s.c().refresh(**added);
  landed(s);
  s.c().refresh(**added);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(said, testing::HasSubstr("broken.ics"));
  SettingsData* d = Globals{&engine}.find<SettingsData>();
  EXPECT_EQ(d->calendar_access, 1);
  ASSERT_EQ(d->calendars->count(), 3);
  EXPECT_EQ(d->calendars->row<CalendarRow>(0).title, "Personal");
  EXPECT_EQ(d->calendars->row<CalendarRow>(1).account, "anna@example.com");

  s.list().select(std::string(kMeeting));
  Note* n = s.g().find<Note>();
  testing::internal::CaptureStderr();
  emit n->calendar_opened();
  landed(s);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the bad file is told once
  EXPECT_EQ(n->calendar_access, 1);
  // The 8-hour workshop covers the whole call; the weekly sync at 09:30 in
  // Berlin half of it; the retro and the untitled event a little. The
  // all-day holiday and the offsite of 8 hours and 1 second are not offered.
  EXPECT_EQ(titles(n->events), (std::vector<std::string>{"Workshop day", "Weekly sync", "Retro", "Untitled event"}));
  EXPECT_EQ(n->events->row<CalendarEvent>(1).detail, "09:30–10:00 · 4 attendees");
  EXPECT_EQ(n->calendar_folder.toStdString(), (s.dir() / "home/calendars").string());

  emit n->menu_picked("calendar", "event=anna@example.com/work.ics/standup");
  EXPECT_EQ(slurp(s.library() / kMeeting / "calendar.json"),
            "{\n"
            "  \"attendees\" : [\n"
            "    {\n      \"email\" : \"anna@example.com\",\n      \"name\" : \"Anna\"\n    },\n"
            "    {\n      \"email\" : \"ben@example.com\",\n      \"name\" : \"Ben\"\n    },\n"
            "    {\n      \"email\" : \"carla@example.org\"\n    },\n"
            "    {\n      \"name\" : \"Room 4\"\n    }\n"
            "  ],\n"
            "  \"calendar\" : \"Work\",\n"
            "  \"chosen_by\" : \"user\",\n"
            "  \"end\" : \"2026-12-30T09:00:00Z\",\n"
            "  \"event_id\" : \"anna@example.com/work.ics/standup\",\n"
            "  \"organizer\" : \"boss@example.com\",\n"
            "  \"recurring\" : true,\n"
            "  \"start\" : \"2026-12-30T08:30:00Z\",\n"
            "  \"title\" : \"Weekly sync\"\n"
            "}");
}

// The matching never writes over a link the user made, of either form: not
// one it finds at the start, nor one the user picks while the read runs.
TEST(CalendarMatching, AUserLinkOfEitherFormIsLeftByteForByte) {
  Zone zone;
  struct Case {
    const char* name;
    Json link;
    bool while_reading;
  };
  Json to_event = Json::parse(R"({"event_id": "work/late", "title": "Late chat", "start": "2026-12-30T08:55:00Z",
                                  "end": "2026-12-30T09:30:00Z", "attendees": [], "chosen_by": "user",
                                  "recurring": false})");
  Json no_event = Json::parse(R"({"attendees": [], "chosen_by": "user"})");
  for (const Case& c : {Case{"an event", to_event, false}, Case{"no event", no_event, false},
                        Case{"an event, while reading", to_event, true},
                        Case{"no event, while reading", no_event, true}}) {
    SCOPED_TRACE(c.name);
    Shell s;
    FakeCalendarStore& f = fake(s);
    f.all.push_back({"work", event("work/run", "Run", 1410, 1420)});
    auto& p = s.c().presenter<CalendarPresenter>();
    fs::path file = s.library() / kMeeting / "calendar.json";
    auto link_by_user = [&] {
      auto v = s.c().view.write();
      ASSERT_TRUE(calendar::set_link(*v->find(kMeeting), c.link));
    };
    if (!c.while_reading) link_by_user();
    p.match_calendar();
    if (c.while_reading) link_by_user();
    std::string before = slurp(file);
    landed(s);
    EXPECT_EQ(slurp(file), before);
    std::optional<std::string> kept = c.link.contains("event_id") ? std::optional<std::string>("work/late") : std::nullopt;
    EXPECT_EQ(s.c().view.read()->find(kMeeting)->calendar->event_id, kept);
    // The read did match: the other recording got its event.
    EXPECT_EQ(read_json(s.library() / kRunning / "calendar.json")["event_id"], "work/run");
  }
}

namespace {

// A store whose look waits until the test lets it go.
class HeldStore final : public platform::CalendarStore {
 public:
  std::promise<void> go;
  std::shared_future<void> gone = go.get_future().share();
  void refresh() override { gone.wait_for(std::chrono::seconds(20)); }
  StoreAccess access() const override { return StoreAccess::Granted; }
  std::vector<CalendarChoice> calendars() const override { return {{"work", "Work", ""}}; }
  std::vector<EventInfo> events(std::int64_t, std::int64_t, const std::vector<std::string>&,
                                const std::set<std::string>&) override {
    return {event("work/sync", "Weekly sync", 0, 30)};
  }
  std::vector<std::string> source_titles() const override { return {}; }
  std::filesystem::path folder() const override { return "/calendars"; }
};

}  // namespace

// A read that takes long keeps nothing waiting: the pop-over opens, the
// matching starts and the window refreshes at once; what the read finds
// lands afterwards.
TEST(CalendarPopover, NothingWaitsForACalendarRead) {
  Zone zone;
  Shell s;
  auto held = std::make_shared<HeldStore>();
  s.c().calendars.write()->store = held;
  s.list().select(std::string(kMeeting));
  Note* n = s.g().find<Note>();
  auto began = std::chrono::steady_clock::now();
  emit n->calendar_opened();
  s.c().presenter<CalendarPresenter>().match_calendar();
  s.c().show();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
  EXPECT_EQ(n->events->count(), 0);
  EXPECT_FALSE(fs::exists(s.library() / kMeeting / "calendar.json"));
  held->go.set_value();
  landed(s);
  EXPECT_EQ(n->calendar_access, 1);
  EXPECT_EQ(titles(n->events), std::vector<std::string>{"Weekly sync"});
  EXPECT_EQ(read_json(s.library() / kMeeting / "calendar.json")["event_id"], "work/sync");
}

// The links are written by the read, off the main thread: once its Job has
// ended, and before the main thread has taken its answer, calendar.json is
// on disk and the recording in memory still has no link; the main thread
// then only takes it.
TEST(CalendarMatching, TheLinksAreWrittenByTheReadNotByTheMainThread) {
  Zone zone;
  Shell s;
  fake(s);
  auto& p = s.c().presenter<CalendarPresenter>();
  p.match_calendar();
  s.c().calendars.read()->reading->wait();
  EXPECT_EQ(read_json(s.library() / kMeeting / "calendar.json")["event_id"], "work/sync");
  EXPECT_FALSE(s.c().view.read()->find(kMeeting)->calendar);
  landed(s);
  ASSERT_TRUE(s.c().view.read()->find(kMeeting)->calendar);
  EXPECT_EQ(s.c().view.read()->find(kMeeting)->calendar->event_id, "work/sync");
}

// The exports of Outlook, Google and Apple over a library of calls made
// during their events, read in Tokyo: each call is linked to its event at
// the event's real moment, across each change of offset; the call on the
// Monday the Google series leaves out is not linked.
TEST(CalendarMatching, TheExportsOfOutlookGoogleAndAppleAreLinkedAtTheirRealMoments) {
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  TempDir lib;
  struct Case {
    const char* id;
    const char* at;
    double duration;
    const char* title;  // none: no link
    const char* start;
  };
  const std::vector<Case> cases = {
      {"20260120-140200", "2026-01-20T14:02:00+01:00", 3300, "Budget review", "2026-01-20T13:00:00Z"},
      {"20260325-090000", "2026-03-25T09:00:00+01:00", 1800, "Team sync", "2026-03-25T08:00:00Z"},
      {"20260401-090100", "2026-04-01T09:01:00+02:00", 1500, "Team sync", "2026-04-01T07:00:00Z"},
      {"20260210-083500", "2026-02-10T08:35:00+01:00", 2400, "Dentist", "2026-02-10T07:30:00Z"},
      {"20261012-100000", "2026-10-12T10:00:00+02:00", 3600, "Planning", "2026-10-12T08:00:00Z"},
      {"20261026-100000", "2026-10-26T10:00:00+01:00", 3000, "Planning", "2026-10-26T09:00:00Z"},
      {"20261021-140000", "2026-10-21T14:00:00+02:00", 3000, "Planning", "2026-10-21T12:00:00Z"},
      {"20261019-100000", "2026-10-19T10:00:00+02:00", 3000, nullptr, nullptr},
      {"20260302-100000", "2026-03-02T10:00:00-05:00", 900, "Standup", "2026-03-02T15:00:00Z"},
      {"20260309-100000", "2026-03-09T10:00:00-04:00", 900, "Standup", "2026-03-09T14:00:00Z"},
      {"20260720-150000", "2026-07-20T15:00:00-04:00", 5400, "Book club", "2026-07-20T19:00:00Z"},
  };
  for (const Case& c : cases)
    lib.write(std::string(c.id) + "/meta.json",
              Json{{"id", c.id}, {"title", "Call"}, {"recorded_at", c.at}, {"duration", c.duration},
                   {"source", "call"}, {"status", "done"}, {"kind", "conversation"}}
                  .dump(1));
  Shell s(false, "{}", lib.path());
  fs::create_directories(s.dir() / "home/calendars");
  for (const char* name : {"outlook.ics", "google.ics", "apple.ics"})
    fs::copy_file(fs::path(KAVRO_SOURCE_DIR) / "tests/platform/fixtures/exports" / name,
                  s.dir() / "home/calendars" / name);
  testing::internal::CaptureStderr();
  s.c().presenter<CalendarPresenter>().match_calendar();
  landed(s);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    fs::path file = s.library() / c.id / "calendar.json";
    if (!c.title) {
      EXPECT_FALSE(fs::exists(file));
      continue;
    }
    Json link = read_json(file);
    EXPECT_EQ(link["title"], c.title);
    EXPECT_EQ(link["start"], c.start);
    EXPECT_EQ(link["chosen_by"], "auto");
    const Recording* r = s.c().view.read()->find(c.id);
    ASSERT_TRUE(r && r->calendar);
    EXPECT_EQ(r->calendar->title, c.title);
  }
  unsetenv("TZ");
  tzset();
}
