// Times the settings window over a generated library of 10,000 recordings,
// 20 calendars in two accounts, the keys in an in-memory store, offscreen at
// scale 2 with the software renderer: from the first open_settings to the
// window's first frame, and a refresh (show_settings and the relayout it
// causes, to the next frame), one that changes nothing and one that changes
// the form.
//
//   bench_settings_window [--recordings N]
#include "bench/app_bench.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

#include <QApplication>
#include <QQuickWindow>

#include "app/presenters/calendar.h"
#include "app/presenters/settings.h"
#include "platform/secrets.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Twenty one-event calendars, ten in each of two accounts.
void make_calendars(const fs::path& folder) {
  for (int i = 0; i < 20; ++i) {
    fs::path account = folder / (i < 10 ? "work@example.org" : "home@example.org");
    fs::create_directories(account);
    std::string ics = fmt::format(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nX-WR-CALNAME:Calendar {0}\r\n"
        "BEGIN:VEVENT\r\nUID:e{0}\r\nDTSTAMP:20240105T090000Z\r\nDTSTART:20240105T100000Z\r\n"
        "DTEND:20240105T110000Z\r\nSUMMARY:Meeting {0}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        i);
    std::ofstream(account / fmt::format("calendar-{:02}.ics", i), std::ios::binary) << ics;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = app_bench::recordings(argc, argv);
  fs::path root = app_bench::generated("kavro-bench-settings", count);
  fs::path library = root / "data";
  make_calendars(root / "calendars");
  // At scale 2, as the snapshots draw.
  if (!getenv("QT_SCALE_FACTOR")) setenv("QT_SCALE_FACTOR", "2", 1);
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  auto c = app_bench::controller(library);
  c->calendars.write()->store = std::make_unique<platform::IcsStore>(root / "calendars");
  c->presenter<CalendarPresenter>().look(true);
  c->presenter<CalendarPresenter>().finish_reads();
  platform::FakeSecrets keys;
  (void)keys.store(platform::SECRETS_SERVICE, "pocket-api-key", "kavro", "pk-bench");
  c->keys.secrets = &keys;
  c->view.write()->prefs.set("autoImport.pocket", true);

  // The start-up's own deferred work done first: the clock is for the window.
  QEventLoop settle;
  QTimer::singleShot(1000, &settle, &QEventLoop::quit);
  settle.exec();
  auto& settings = c->presenter<SettingsPresenter>();
  auto t = Clock::now();
  settings.open_settings();
  double made = app_bench::ms(Clock::now() - t);
  QQuickWindow* w = c->settings_window.read()->value().window;
  double first = app_bench::next_frame(w, t);
  SettingsData* d = settings.window_globals()->find<SettingsData>();

  // A refresh that changes nothing, and one that changes what the form shows
  // (the minutes text and the Claude panel's rows), each to the next frame.
  std::vector<double> still, changed;
  for (int round = 0; round < 40; ++round) {
    still.push_back(app_bench::to_frame(w, [&] { settings.show_settings(); }));
    changed.push_back(app_bench::to_frame(w, [&] {
      c->view.write()->prefs.set("minMinutes", static_cast<std::uint64_t>(round % 60));
      c->view.write()->prefs.set("claudeConnection", round % 2 ? "api" : "code");
      settings.show_settings();
    }));
  }
  std::vector<double> bare;
  for (int round = 0; round < 40; ++round) {
    auto t0 = Clock::now();
    settings.show_settings();
    bare.push_back(app_bench::ms(Clock::now() - t0));
  }
  auto s = app_bench::spread(still), ch = app_bench::spread(changed), b = app_bench::spread(bare);
  fmt::print("{} recordings, {} calendars listed\n", c->view.read()->recordings.size(), d->calendars->rowCount());
  fmt::print("open_settings to first frame: {:.1f} ms (goal 300 ms), of which open_settings {:.1f} ms\n", first, made);
  fmt::print("refresh, nothing changed, to the next frame: median {:.2f} ms, worst {:.2f} ms (goal 16 ms)\n",
             s.median, s.worst);
  fmt::print("refresh that changes the form, to the next frame: median {:.2f} ms, worst {:.2f} ms (goal 16 ms)\n",
             ch.median, ch.worst);
  fmt::print("show_settings alone: median {:.3f} ms, worst {:.3f} ms\n", b.median, b.worst);
  c.reset();
  fs::remove_all(root);
}
