// Matching recordings to calendar events over a generated library of 10,000
// recordings, 1,000 of them without a link, 5 calendar files of 10,000 events
// each (weekly series over 3 years, in a time zone) and an Outlook export
// with a meeting during every other recording without a link:
//   1. a start: the matching pass started, the calendar pop-over opened at
//      once on the window; the pop-over drawn (goal < 50 ms), its own rows
//      drawn, and the pass to its last link written (parsing included; goal
//      < 1 s);
//   2. filling the calendar pop-over for one recording, to its rows (goal
//      < 20 ms);
//   3. refreshing the settings window's calendar part;
//   4. opening the pop-over on the window, to the frame that draws its rows
//      (goal < 50 ms).
//
//   bench_calendar [--recordings N]
#include "bench/library_gen.h"
#include "bench/note_bench.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QEventLoop>
#include <QTimer>
#include <fmt/format.h>

#include "app/model/calendar.h"
#include "app/presenters/calendar.h"
#include "app/presenters/calendar_settings.h"
#include "app/presenters/list.h"
#include "bench/app_bench.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Waits for the window's next frame.
void next_frame(QQuickWindow* w) {
  QEventLoop frame;
  QObject::connect(w, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
  QTimer::singleShot(5000, &frame, &QEventLoop::quit);
  w->requestUpdate();
  frame.exec();
}

// Weekly series from mid-2024 over 3 years (156 weeks), 30 to 90 minutes,
// three attendees each, 64 series to a calendar: 9,984 events.
void write_calendar(const fs::path& file, int n, std::mt19937& rng) {
  std::ofstream out(file, std::ios::binary);
  out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//kavro bench//EN\r\nX-WR-CALNAME:Calendar " << n << "\r\n";
  for (int s = 0; s < 64; ++s) {
    int day = 1 + static_cast<int>(rng() % 7), hour = 8 + static_cast<int>(rng() % 10);
    int minutes = 30 + 15 * static_cast<int>(rng() % 5);
    out << "BEGIN:VEVENT\r\nUID:series-" << n << "-" << s << "\r\n"
        << fmt::format("DTSTART;TZID=Europe/Berlin:202406{:02}T{:02}0000\r\n", day, hour)
        << fmt::format("DTEND;TZID=Europe/Berlin:202406{:02}T{:02}{:02}00\r\n", day, hour + minutes / 60, minutes % 60)
        << "RRULE:FREQ=WEEKLY;COUNT=156\r\n"
        << "SUMMARY:Meeting " << n << "." << s << "\r\n"
        << "ORGANIZER:mailto:lead" << s << "@example.com\r\n";
    for (int a = 0; a < 3; ++a) out << "ATTENDEE;CN=Person " << a << ":mailto:p" << a << "@example.com\r\n";
    out << "END:VEVENT\r\n";
  }
  out << "END:VCALENDAR\r\n";
}

// Runs the event loop until done holds (at most 10 s); whether it does.
bool until(const std::function<bool()>& done) {
  if (done()) return true;
  QEventLoop loop;
  QTimer check;
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  check.start();
  loop.exec();
  return done();
}

// The Outlook export: a meeting in "W. Europe Standard Time" during each
// recording given (start in UTC ms, length in s).
void write_meetings(const fs::path& file, const std::vector<std::pair<std::int64_t, double>>& during) {
  std::ofstream out(file, std::ios::binary);
  out << "BEGIN:VCALENDAR\r\nMETHOD:PUBLISH\r\nPRODID:Microsoft Exchange Server 2010\r\nVERSION:2.0\r\n"
         "X-WR-CALNAME:Meetings\r\nBEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\nBEGIN:STANDARD\r\n"
         "DTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
         "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\n"
         "DTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
         "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
  auto local = [](std::int64_t ms) {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
  };
  int n = 0;
  for (auto [start, length] : during) {
    std::int64_t end = start + static_cast<std::int64_t>(length * 1000);
    ++n;
    out << "BEGIN:VEVENT\r\nUID:0400000082-meeting-" << n << "\r\nSUMMARY;LANGUAGE=en-US:Meeting " << n << "\r\n"
        << "DTSTART;TZID=W. Europe Standard Time:" << local(start) << "\r\n"
        << "DTEND;TZID=W. Europe Standard Time:" << local(end) << "\r\n"
        << "ORGANIZER;CN=Jonas Weber:mailto:jonas.weber@contoso.com\r\n"
        << "ATTENDEE;ROLE=REQ-PARTICIPANT;PARTSTAT=NEEDS-ACTION;RSVP=TRUE;CN=Anna Berg:mailto:anna@contoso.com\r\n"
        << "STATUS:CONFIRMED\r\nEND:VEVENT\r\n";
  }
  out << "END:VCALENDAR\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = app_bench::recordings(argc, argv);
  fs::path root = fs::temp_directory_path() / fmt::format("kavro-bench-calendar-{}", getpid());
  fs::path library = root / "data";
  note_bench::keep_to(root);
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  bench::LibraryGen(1).make(library, count);
  // All but 1,000 recordings, spread over the year, are linked already (the
  // no-event form).
  std::vector<fs::path> open;
  for (const auto& e : fs::directory_iterator(library))
    if (!fs::exists(e.path() / "calendar.json")) open.push_back(e.path());
  std::sort(open.begin(), open.end());
  std::size_t stride = std::max<std::size_t>(1, open.size() / 1000);
  for (std::size_t i = 0; i < open.size(); ++i)
    if (i % stride != 0 || i / stride >= 1000)
      std::ofstream(open[i] / "calendar.json") << "{\n  \"attendees\" : [\n\n  ],\n  \"chosen_by\" : \"user\"\n}";
  std::mt19937 rng(7);
  fs::create_directories(root / "home/calendars/me@example.com");
  for (int n = 0; n < 5; ++n) write_calendar(root / fmt::format("home/calendars/me@example.com/c{}.ics", n), n, rng);

  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  auto c = app_bench::controller(library);
  std::size_t without = 0;
  for (const Recording& r : c->view.read()->recordings) without += !r.calendar;
  fmt::print("{} recordings, {} without a link; 5 calendars of 9,984 events\n", c->view.read()->recordings.size(),
             without);

  // A meeting during every other recording without a link.
  std::vector<std::pair<std::int64_t, double>> during;
  std::vector<std::string> meeting_ids;
  // Those that are conversations, whose note header has the calendar fact.
  std::vector<std::string> calls;
  {
    std::size_t n = 0;
    for (const Recording& r : c->view.read()->recordings)
      if (calendar::matchable(r) && n++ % 2 == 0)
        if (auto start = calendar::start_of(r)) {
          during.emplace_back(*start, calendar::length_of(r));
          meeting_ids.push_back(r.meta.id);
          if (!r.is_memo() && Recording::run_state(r) == RunState::Done) calls.push_back(r.meta.id);
        }
  }
  write_meetings(root / "home/calendars/me@example.com/meetings.ics", during);
  fmt::print("an Outlook export of {} meetings, one during every other recording without a link\n", during.size());

  auto& p = c->presenter<CalendarPresenter>();
  QQuickWindow* w = c->app->window();
  (void)c->app->show();
  next_frame(w);
  Note* note = c->g().find<Note>();
  QObject* popover = nullptr;
  auto matched = [&] {
    auto cal = c->calendars.read();
    return !cal->reading && !cal->want_match;
  };
  // The start: the matching pass, and at once the pop-over of a recording
  // with a meeting.
  {
    std::string first = calls[calls.size() / 3];
    auto t = Clock::now();
    p.match_calendar();
    c->presenter<ListPresenter>().select(first);
    auto o0 = Clock::now();
    PUT(note, open_menu, QString("calendar"));
    next_frame(w);
    double drawn = ms(Clock::now() - o0);
    popover = w->findChild<QObject*>("calendar_popover");
    bool rows = until([&] { return note->events->count() > 0; });
    next_frame(w);
    double with_rows = ms(Clock::now() - o0);
    fmt::print("first pop-over after the start: drawn in {:.1f} ms (goal 50 ms), its {} rows drawn in {:.0f} ms{}\n",
               drawn, note->events->count(), with_rows, rows ? "" : " (no rows came)");
    until(matched);
    double pass = ms(Clock::now() - t);
    std::size_t still = 0;
    for (const Recording& r : c->view.read()->recordings) still += !r.calendar;
    std::size_t written = 0;
    for (const std::string& id : meeting_ids) written += fs::exists(library / id / "calendar.json");
    fmt::print("start-up matching with parsing and writing: {:.0f} ms, {} linked, {} of the {} meetings' "
               "calendar.json written (goal 1000 ms)\n",
               pass, without - still, written, meeting_ids.size());
    if (popover) QMetaObject::invokeMethod(popover, "close");
    next_frame(w);
  }

  // The pop-over's fill for recordings spread over the library, to its rows.
  std::vector<double> fills;
  std::size_t rows = 0;
  for (std::size_t i = 0; i < 50; ++i) {
    c->view.write()->selected = meeting_ids[i * meeting_ids.size() / 50];
    auto f0 = Clock::now();
    p.fill_calendar_popover();
    p.finish_reads();
    fills.push_back(ms(Clock::now() - f0));
    rows += note->events->count();
  }
  std::sort(fills.begin(), fills.end());
  fmt::print("pop-over fill to its rows ({} rows in 50): median {:.2f} ms, worst {:.2f} ms (goal 20 ms)\n", rows,
             fills[fills.size() / 2], fills.back());

  // The settings window's calendar part, refreshed in a window of its own.
  {
    QQmlEngine engine;
    auto window = std::make_unique<presenters::Window>(Globals{&engine});
    window->add(std::make_unique<CalendarSettingsPresenter>(*c));
    auto added = c->add_window(std::move(window));
    if (!added) return 1;
    std::vector<double> shows;
    for (int i = 0; i < 50; ++i) {
      auto s0 = Clock::now();
      c->refresh(**added);
      shows.push_back(ms(Clock::now() - s0));
    }
    std::sort(shows.begin(), shows.end());
    fmt::print("settings window's calendar part: median {:.2f} ms, worst {:.2f} ms (the window's whole refresh: goal "
               "10 ms)\n",
               shows[shows.size() / 2], shows.back());
  }

  // Opening the pop-over on the window: the fill, its read and the layout,
  // to the frame that draws its rows.
  std::vector<double> opens;
  int shown = 0;
  rows = 0;
  for (int i = 0; i < 10; ++i) {
    c->presenter<ListPresenter>().select(calls[calls.size() / 2 + static_cast<std::size_t>(i)]);
    next_frame(w);
    auto o0 = Clock::now();
    PUT(note, open_menu, QString("calendar"));
    until([&] { return note->events->count() > 0; });
    next_frame(w);
    opens.push_back(ms(Clock::now() - o0));
    shown += popover && popover->property("opened").toBool();
    rows += note->events->count();
    QMetaObject::invokeMethod(popover, "close");
  }
  std::sort(opens.begin(), opens.end());
  fmt::print("pop-over open to the frame of its rows ({} of 10 opened, {} rows): median {:.1f} ms, worst {:.1f} ms "
             "(goal 50 ms)\n",
             shown, rows, opens[opens.size() / 2], opens.back());
  fs::remove_all(root);
  return 0;
}
