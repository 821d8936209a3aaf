// kavro-app over a calendars folder that holds a hostile calendar file: the
// window draws, the calendar pop-over and the settings window open, in no
// more than twice the time they take over the plain calendars.
#include <chrono>

#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/support/run_app.h"
#include "tests/support/hostile_inputs.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Timed {
  AppRun run;
  Clock::duration took;
};

bool drawn(const fs::path& file) { return !QImage(QString::fromStdString(file.string())).isNull(); }

// The quickest of two runs with the plain calendars, and the hostile file
// (if any) beside them.
Timed start(const std::string& name, const std::string& text) {
  Timed best{{}, Clock::duration::max()};
  for (int i = 0; i < 2; ++i) {
    TempDir dir;
    fs::create_directories(dir / "home");
    fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/platform/fixtures/calendars", dir / "home/calendars",
             fs::copy_options::recursive);
    if (!name.empty()) spit(dir / "home/calendars" / name, text);
    fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library", dir / "data", fs::copy_options::recursive);
    auto began = Clock::now();
    AppRun run = run_app(dir, {"--library", (dir / "data").string()},
                         {{"KAVRO_SNAPSHOT", (dir / "app").string()},
                          {"KAVRO_STEPS", "select:20261230-093000;menu:calendar;shot:calendar;settings;shot:settings"},
                          {"TZ", "Europe/Berlin"}});
    Clock::duration took = Clock::now() - began;
    EXPECT_EQ(run.code, 0) << name << ": " << run.err;
    EXPECT_TRUE(drawn(dir / "app-calendar-0.png")) << name;
    EXPECT_TRUE(drawn(dir / "app-settings-0.png")) << name;
    if (took < best.took) best = {run, took};
  }
  return best;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

TEST(CalendarStart, AHostileCalendarFileKeepsNothingWaiting) {
  Timed plain = start("", "");
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"zone.ics", hostile::zone_every_second()},
      {"minutely.ics", hostile::minutely_events(300)},
      {"long.ics", hostile::long_line(std::size_t{16} << 20)},
  };
  for (const Case& c : cases) {
    Timed hostile = start(c.name, c.text);
    EXPECT_LE(seconds(hostile.took), 2 * seconds(plain.took))
        << c.name << ": " << seconds(hostile.took) << " s against " << seconds(plain.took) << " s\n"
        << hostile.run.err;
  }
}
