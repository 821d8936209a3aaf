// Matching recordings to calendar events over a generated library of 10,000
// recordings, 1,000 of them without a link, and 5 calendar files of 10,000
// events each (weekly series over 3 years, in a time zone):
//   1. the start-up matching pass, parsing the files included (goal < 1 s);
//   2. filling the calendar pop-over for one recording (goal < 20 ms);
//   3. refreshing the settings window's calendar part;
//   4. opening the pop-over on the window, fill and layout to the next frame
//      (goal < 50 ms).
//
//   bench_calendar [--recordings N]
#include "bench/library_gen.h"
#include "bench/note_bench.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <vector>

#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QEventLoop>
#include <QTimer>
#include <fmt/format.h>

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

  auto& p = c->presenter<CalendarPresenter>();
  auto t = Clock::now();
  p.match_calendar();
  double pass = ms(Clock::now() - t);
  std::size_t still = 0;
  for (const Recording& r : c->view.read()->recordings) still += !r.calendar;
  fmt::print("start-up matching with parsing: {:.0f} ms, {} linked (goal 1000 ms)\n", pass, without - still);

  // The pop-over's fill for recordings spread over the library.
  std::vector<double> fills;
  std::vector<std::string> ids;
  for (const Recording& r : c->view.read()->recordings) ids.push_back(r.meta.id);
  for (std::size_t i = 0; i < 50; ++i) {
    c->view.write()->selected = ids[i * ids.size() / 50];
    auto f0 = Clock::now();
    p.fill_calendar_popover();
    fills.push_back(ms(Clock::now() - f0));
  }
  std::sort(fills.begin(), fills.end());
  fmt::print("pop-over fill: median {:.2f} ms, worst {:.2f} ms (goal 20 ms)\n", fills[fills.size() / 2],
             fills.back());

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

  // Opening the pop-over on the window: the fill and the layout, to the next frame.
  QQuickWindow* w = c->app->window();
  (void)c->app->show();
  // Conversations, whose header has the calendar fact.
  std::vector<std::string> calls;
  for (const Recording& r : c->view.read()->recordings)
    if (!r.is_memo() && Recording::run_state(r) == RunState::Done) calls.push_back(r.meta.id);
  std::vector<double> opens;
  int shown = 0;
  for (int i = 0; i < 10; ++i) {
    c->presenter<ListPresenter>().select(calls[calls.size() / 2 + static_cast<std::size_t>(i)]);
    next_frame(w);
    QObject* popover = w->findChild<QObject*>("calendar_popover");
    auto o0 = Clock::now();
    PUT(c->g().find<Note>(), open_menu, QString("calendar"));
    // The frame after the pop-over opened.
    next_frame(w);
    opens.push_back(ms(Clock::now() - o0));
    shown += popover && popover->property("opened").toBool();
    QMetaObject::invokeMethod(popover, "close");
  }
  std::sort(opens.begin(), opens.end());
  fmt::print("pop-over open to its frame ({} of 10 opened, {} rows): median {:.1f} ms, worst {:.1f} ms (goal 50 ms)\n",
             shown, c->g().find<Note>()->events->count(), opens[opens.size() / 2], opens.back());
  fs::remove_all(root);
  return 0;
}
