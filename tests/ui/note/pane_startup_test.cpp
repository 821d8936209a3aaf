// The note pane inside the real program: kavro-app in snapshot mode at scale 2
// on a copy of the note fixture library, its pictures read back.
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/support/pictures.h"
#include "tests/app/support/run_app.h"

namespace fs = std::filesystem;

namespace {

// Runs the steps and returns the picture the step "shot:<name>" took.
QImage shot(const TempDir& dir, const std::string& steps, const std::string& name) {
  fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/note/fixtures/library", dir / "data", fs::copy_options::recursive);
  AppRun run = run_app(dir, {"--library", (dir / "data").string()},
                       {{"KAVRO_SNAPSHOT", (dir / "app").string()}, {"KAVRO_STEPS", steps}});
  EXPECT_EQ(run.code, 0) << run.err;
  QImage image(QString::fromStdString((dir / ("app-" + name + "-0.png")).string()));
  EXPECT_EQ(image.size(), QSize(2880, 1800)) << run.out << run.err;
  return image;
}

// The 1440 × 900 window at scale 2: the note pane's card spans x 1100 … 2857,
// the transcript column of the conversation starts near x 2000; the
// conversation's turns lie between y 420 and 1200.
const QRect kTurnsLeft(2020, 420, 380, 780);
const QRect kTurnsRight(2400, 420, 450, 780);

}  // namespace

// The first picture after start shows the transcript broken for the column's
// width: long turns reach the right half of the column. Laid out for a width of
// 0, every word would sit on a line of its own at the column's left edge.
TEST(PaneStartup, FirstPictureShowsTheTranscriptWrappedAtTheColumnsWidth) {
  TempDir dir;
  QImage first = shot(dir, "shot:first", "first");
  ASSERT_FALSE(first.isNull());
  EXPECT_GT(dark_pixels(first, kTurnsLeft), 2000);
  EXPECT_GT(dark_pixels(first, kTurnsRight), 1000);
}

// An empty id selects nothing: the pane shows its empty state alone, its title
// centred, without the header or the player bar.
TEST(PaneStartup, NothingSelectedShowsTheEmptyStateAlone) {
  TempDir dir;
  QImage empty = shot(dir, "select:;shot:empty", "empty");
  ASSERT_FALSE(empty.isNull());
  EXPECT_GT(dark_pixels(empty, QRect(1760, 880, 440, 50)), 500);   // "Select a conversation."
  EXPECT_EQ(dark_pixels(empty, QRect(1140, 130, 700, 60)), 0);     // no title
  EXPECT_EQ(dark_pixels(empty, QRect(2020, 370, 380, 480)), 0);    // no transcript
  EXPECT_EQ(dark_pixels(empty, QRect(1150, 1680, 80, 80)), 0);     // no play disc
}
