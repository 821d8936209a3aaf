// Naming a speaker through the built program with the stand-in pipeline
// command beside it: the names file is written and the recording rendered;
// a render that fails keeps the sheet open over the window.
#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/json.h"
#include "tests/app/support/run_app.h"

namespace fs = std::filesystem;

namespace {

// Runs the program on a copy of the fixture library with the stand-in as its
// pipeline command, the render ending as `render` says, with the steps.
AppRun name_speaker(const TempDir& dir, const std::string& render,
                    const std::string& steps = "select:20261230-093000;confirm:S2=Bart;shot:after") {
  fs::path app = app_beside(dir, "");
  fs::remove(dir / "bin/kavro");
  fs::copy_file(KAVRO_BINARY_DIR "/tests/queue/stand_in/kavro", dir / "bin/kavro");
  fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library", dir / "data", fs::copy_options::recursive);
  process::Command cmd = app_command(dir, {"--library", (dir / "data").string()},
                                     {{"KAVRO_SNAPSHOT", (dir / "app").string()},
                                      {"KAVRO_STEPS", steps},
                                      {"KAVRO_STAND_IN_RENDER", render}});
  cmd.program = app.string();
  auto out = process::run(cmd, {}, std::chrono::seconds(60));
  if (!out) throw std::runtime_error(out.error().full());
  return {out->status.code, out->out, out->err};
}

// The grey of a spot of the sidebar, which the sheet's backdrop dims.
int sidebar_grey(const fs::path& picture) {
  QImage image(QString::fromStdString(picture.string()));
  return image.isNull() ? -1 : qGray(image.pixel(60, 900));
}

}  // namespace

TEST(SpeakersSave, TheNamesAreWrittenAndRenderedOrTheSheetStaysOpen) {
  struct Case {
    const char* render;
    bool saved_message;
    bool open_after;
  } cases[] = {{"ok", false, false}, {"fail_empty", true, true}};
  int closed_grey = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.render);
    TempDir dir;
    AppRun out = name_speaker(dir, c.render);
    EXPECT_EQ(out.code, 0) << out.err;
    Json saved = Json::parse(slurp(dir / "data/20261230-093000/speakers.json"));
    EXPECT_EQ(saved["S2"]["name"], "Bart");
    EXPECT_EQ(fs::exists(dir / "data/20261230-093000/rendered.txt"), !c.saved_message);
    // The names were saved: only the transcript's update failed.
    EXPECT_EQ(out.err.find("Could not update the transcript: ") != std::string::npos, c.saved_message) << out.err;
    EXPECT_EQ(out.err.find("Could not save the speakers"), std::string::npos) << out.err;
    int grey = sidebar_grey(dir / "app-after-0.png");
    ASSERT_GE(grey, 0);
    if (!c.open_after) closed_grey = grey;
    else EXPECT_LT(grey, closed_grey);
  }
}

// A render that failed is owed: the next "Save names" renders again although
// no name changed (S9 has no row), and once it succeeds nothing is owed.
TEST(SpeakersSave, ASecondSaveRendersAgainAfterAFailedRender) {
  TempDir dir;
  // The stand-in fails its first render only.
  AppRun out = name_speaker(dir, "fail_once",
                            "select:20261230-093000;confirm:S2=Bart;confirm:S9=Nobody;confirm:S9=Nobody;shot:after");
  EXPECT_EQ(out.code, 0) << out.err;
  EXPECT_THAT(out.err, testing::HasSubstr("Could not update the transcript: the names file is broken\n"));
  EXPECT_EQ(out.err.find("Could not save the speakers"), std::string::npos) << out.err;
  Json saved = Json::parse(slurp(dir / "data/20261230-093000/speakers.json"));
  EXPECT_EQ(saved["S2"]["name"], "Bart");
  // Rendered by the second save; the third owed nothing.
  EXPECT_EQ(slurp(dir / "data/20261230-093000/rendered.txt"), "rendered\n");
}
