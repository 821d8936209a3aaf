#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/snapshot.h"
#include "app/ui/foundation/theme.h"
#include "core/json.h"
#include "tests/app/support/pictures.h"
#include "tests/app/support/run_app.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;

TEST(Snapshot, ScriptStepsAndNumbers) {
  EXPECT_TRUE(snapshot::script(nullptr).empty());
  EXPECT_TRUE(snapshot::script(";;;").empty());
  EXPECT_THAT(snapshot::script("a;; b ;c:x=y"), ElementsAre("a", " b ", "c:x=y"));
  auto [word, arg] = snapshot::split("pick:kind:memo");
  EXPECT_EQ(word, "pick");
  EXPECT_EQ(arg, "kind:memo");
  EXPECT_EQ(snapshot::split("play").second, "");

  EXPECT_EQ(snapshot::size("1200x800"), std::optional(std::pair(1200.f, 800.f)));
  EXPECT_EQ(snapshot::size(" 1200 x 800 "), std::optional(std::pair(1200.f, 800.f)));
  EXPECT_EQ(snapshot::size("1200"), std::nullopt);
  EXPECT_EQ(snapshot::size("wide x800"), std::nullopt);
  EXPECT_EQ(snapshot::size("1200X800"), std::nullopt);

  EXPECT_EQ(snapshot::wait_seconds("2"), 2);
  EXPECT_EQ(snapshot::wait_seconds("0.5"), 0.5);
  EXPECT_EQ(snapshot::wait_seconds("soon"), 1);
  EXPECT_EQ(snapshot::wait_seconds("-3"), 1);
}

namespace {

// Runs kavro-app headless in snapshot mode on a copy of the fixture library.
AppRun shoot(const TempDir& dir, const std::string& steps) {
  fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library", dir / "data", fs::copy_options::recursive);
  return run_app(dir, {"--library", (dir / "data").string()},
                 {{"KAVRO_SNAPSHOT", (dir / "app").string()}, {"KAVRO_STEPS", steps}});
}

QSize picture_size(const fs::path& file) {
  QImage image(QString::fromStdString(file.string()));
  return image.size();
}

QImage picture(const fs::path& file) { return QImage(QString::fromStdString(file.string())); }

// What a picture of the window at scale 2 shows: the sidebar's tint on the
// left, the note column's card on the right, and the screen's heading text
// (the list header's, or My actions' page title lower down).
void expect_window_drawn(const QImage& image, const char* name, QRect heading = QRect(420, 90, 640, 60)) {
  Theme theme;
  ASSERT_FALSE(image.isNull()) << name;
  EXPECT_EQ(QColor(image.pixel(100, 1000)), theme.tint) << name;
  EXPECT_EQ(QColor(image.pixel(2000, 1000)), theme.card) << name;
  EXPECT_GT(dark_pixels(image, heading), 500) << name;
}

}  // namespace

TEST(Snapshot, NoStepsGiveOnePictureAtScaleTwo) {
  TempDir dir;
  AppRun s = shoot(dir, "");
  EXPECT_EQ(s.code, 0) << s.err;
  fs::path file = dir / "app-0.png";
  EXPECT_EQ(s.out, file.string() + ": 2880x1800\n");
  EXPECT_EQ(picture_size(file), QSize(2880, 1800));
  expect_window_drawn(picture(file), "app-0.png");
}

TEST(Snapshot, StepsDriveTheWindowAndTakePictures) {
  TempDir dir;
  AppRun s = shoot(dir, "shot:home;sidebar:actions;tick:a1;size:1200x800;shot:actions; select:x;size:wide;wait:0.2;"
                      "select:20261230-093000;delete;shot:alert");
  EXPECT_EQ(s.code, 0) << s.err;
  EXPECT_EQ(picture_size(dir / "app-home-0.png"), QSize(2880, 1800));
  EXPECT_EQ(picture_size(dir / "app-actions-0.png"), QSize(2400, 1600));
  EXPECT_EQ(picture_size(dir / "app-alert-0.png"), QSize(2400, 1600));
  EXPECT_EQ(picture_size(dir / "app-0.png"), QSize(2400, 1600));
  EXPECT_NE(s.out.find((dir / "app-home-0.png").string() + ": 2880x1800\n"), std::string::npos);
  // The pictures hold the window's drawing, and the alert dims what is under it.
  QImage home = picture(dir / "app-home-0.png");
  expect_window_drawn(home, "app-home-0.png");
  expect_window_drawn(picture(dir / "app-actions-0.png"), "app-actions-0.png", QRect(420, 140, 640, 60));
  QImage alert = picture(dir / "app-alert-0.png");
  EXPECT_LT(qGray(alert.pixel(100, 1000)), qGray(home.pixel(100, 1000)));
  EXPECT_EQ(dark_pixels(alert, QRect(420, 90, 640, 60)), 0);
  EXPECT_NE(s.err.find("step not played:  select\n"), std::string::npos) << s.err;
  // The tick step writes state.json; the delete alert deletes nothing.
  EXPECT_NE(slurp(dir / "data/20261230-093000/state.json").find("\"a1\""), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "data/20261230-093000/meta.json"));
  // No preferences are written in snapshot mode.
  EXPECT_FALSE(fs::exists(dir / "settings.json"));
}

TEST(Snapshot, AnUnwritablePictureIsReportedAndTheScriptGoesOn) {
  TempDir dir;
  AppRun s = shoot(dir, "shot:no-such-folder/x;toast:after");
  EXPECT_EQ(s.code, 0);
  EXPECT_NE(s.err.find("writing " + (dir / "app-no-such-folder/x-0.png").string()), std::string::npos) << s.err;
  EXPECT_TRUE(fs::exists(dir / "app-0.png"));
}

TEST(Snapshot, ConfirmedSpeakerNamesAreSavedAndRendered) {
  // A copy of the program with a stand-in pipeline command beside it, which
  // records how it was run.
  TempDir dir;
  fs::path app = app_beside(dir, "#!/bin/sh\nprintf '%s\\n' \"$@\" \"$KAVRO_HOME\" \"$(pwd)\" > \"$KAVRO_HOME/render.txt\"\n");
  fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library", dir / "data", fs::copy_options::recursive);
  AppRun out = run_beside(dir, app, "select:20261230-093000;confirm:S2=Bart;shot:saved");
  EXPECT_EQ(out.code, 0) << out.err;
  Json saved = Json::parse(slurp(dir / "data/20261230-093000/speakers.json"));
  EXPECT_EQ(saved["S2"]["name"], "Bart");
  EXPECT_EQ(saved["S2"]["evidence"], "confirmé dans l'app");
  EXPECT_EQ(slurp(dir / "render.txt"),
            "--render\n--id\n20261230-093000\n" + dir.path().string() + "\n" + dir.path().string() + "\n");
  EXPECT_EQ(out.err.find("Could not save the speakers"), std::string::npos) << out.err;
}

// The program in snapshot mode on the fixture library with the fixture
// calendars in its home, Berlin time, with the steps.
AppRun run_with_calendars(const TempDir& dir, const std::string& steps) {
  fs::create_directories(dir / "home");
  fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/platform/fixtures/calendars", dir / "home/calendars",
           fs::copy_options::recursive);
  fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library", dir / "data", fs::copy_options::recursive);
  return run_app(dir, {"--library", (dir / "data").string()},
                 {{"KAVRO_SNAPSHOT", (dir / "app").string()}, {"KAVRO_STEPS", steps}, {"TZ", "Europe/Berlin"}});
}

// Opening the calendar pop-over while it is open, also after a pick, draws
// on: the program ends well and its picture is taken.
TEST(Snapshot, TheCalendarPopOverOpensAgainWhileOpen) {
  const char* runs[] = {"select:20261230-093000;menu:calendar;menu:calendar;shot:again",
                        "select:20261230-093000;menu:calendar;pick:calendar:event=e1;menu:calendar;shot:again"};
  for (const char* steps : runs) {
    SCOPED_TRACE(steps);
    TempDir dir;
    AppRun run = run_with_calendars(dir, steps);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_FALSE(picture(dir / "app-again-0.png").isNull());
  }
}

// The calendar steps: `events` lists each recording's events around it from
// the calendars folder, candidates ticked; `calendar` forces the access the
// pop-over shows, which then lists only the linked event.
TEST(Snapshot, TheCalendarStepsListEventsAndForceTheAccess) {
  TempDir dir;
  AppRun run = run_with_calendars(dir, "events;select:20261230-093000;calendar:refused;menu:calendar;shot:refused");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_THAT(run.out, testing::HasSubstr("me: anna@example.com\n"));
  EXPECT_THAT(run.out, testing::HasSubstr("== 20261230-093000 2026-12-30T09:30:00+01:00 1860.5\n"));
  EXPECT_THAT(run.out, testing::HasSubstr("  ✓ 2026-12-30T09:30:00+01:00 2026-12-30T10:00:00+01:00 Weekly sync | me: "
                                          "attends | allDay: false | attendees: Anna <anna@example.com>, Ben "
                                          "<ben@example.com>, <carla@example.org>, Room 4 | own calendar: false\n"));
  EXPECT_THAT(run.out, testing::HasSubstr("    2026-12-30T00:00:00+01:00 2026-12-31T00:00:00+01:00 Holiday | me: - | "
                                          "allDay: true"));
  EXPECT_THAT(run.err, testing::Not(testing::HasSubstr("step not played")));
  EXPECT_FALSE(picture(dir / "app-refused-0.png").isNull());
  // Nothing was linked: snapshot mode matches nothing.
  EXPECT_FALSE(fs::exists(dir / "data/20261230-093000/calendar.json"));
}
