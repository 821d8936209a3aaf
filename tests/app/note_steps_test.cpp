// The note screen's snapshot steps, run through the built program on the
// note fixture library with a stand-in pipeline command beside it: the
// doubts report, fixes and their undo, corrections and their undo, and the
// failures they report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/json.h"
#include "tests/app/support/run_app.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr const char* kTalk = "20261230-100000";
// Records each run's arguments, one line per run.
constexpr const char* kRecorder = "#!/bin/sh\necho \"$@\" >> \"$KAVRO_HOME/render.txt\"\n";

struct Steps {
  TempDir dir;
  fs::path talk = dir / "data" / kTalk;

  AppRun run(const std::string& steps, const std::string& kavro = kRecorder) {
    if (!fs::exists(dir / "data"))
      fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/note/fixtures/library", dir / "data", fs::copy_options::recursive);
    fs::path app = app_beside(dir, kavro);
    return run_beside(dir, app, steps);
  }
  std::string file(const fs::path& p) { return slurp(p); }
};

}  // namespace

TEST(NoteSteps, TheDoubtsReportSplitsFixesFromWarnings) {
  Steps s;
  AppRun out = s.run("doubts");
  ASSERT_EQ(out.code, 0) << out.err;
  EXPECT_THAT(out.out, HasSubstr("== 20261230-100000 Point devis avec le client | fixes 3 | warnings 1 of 4\n"
                                 "   FIX Spelling [\"Kavrot\"] \u2192 Kavro term | \n"
                                 "   FIX Speaker(\"S3\") [\"J\u00e9r\u00f4me\"] \u2192 J\u00e9r\u00f4me person | "
                                 "pr\u00e9nom d'un participant, peut-\u00eatre J\u00e9r\u00f4me\n"
                                 "   FIX Spelling [\"Bartholom\u00e9\"] \u2192 Bartholomew person | "
                                 "Bartholomew (coll\u00e8gue)\n"
                                 "   WARN La date de livraison n'est pas claire.\n"));
  // A recording without a note has nothing to split.
  EXPECT_THAT(out.out, HasSubstr("== 20261231-083000 "));
  EXPECT_THAT(out.out, HasSubstr("| fixes 0 | warnings 0 of 0\n"));
}

TEST(NoteSteps, FixesAreAppliedIgnoredAndUndone) {
  Steps s;
  AppRun out = s.run("select:20261230-100000;fix:spelling|kavro;fix:spelling|bartholomew=+2;fix:speaker|S3=0;doubts");
  ASSERT_EQ(out.code, 0) << out.err;
  EXPECT_THAT(s.file(s.dir / "data/dictionary.yml"), HasSubstr("Kavrot"));
  EXPECT_THAT(s.file(s.dir / "data/dictionary-ignored.json"), HasSubstr("bartholom\u00e9"));
  Json speakers = Json::parse(s.file(s.talk / "speakers.json"));
  EXPECT_EQ(speakers["S3"]["name"], "J\u00e9r\u00f4me");
  // The entry re-renders every processed recording with a transcript, the
  // selected one first; the speaker only its recording.
  EXPECT_THAT(s.file(s.dir / "render.txt"), HasSubstr("--render --id 20261230-100000\n"));
  // The stand-in does not rewrite the transcript, so the speaker is not
  // settled yet and its fix stays offered; the others are gone.
  EXPECT_THAT(out.out, HasSubstr("Point devis avec le client | fixes 1 | warnings 1 of 4\n   FIX Speaker"));
  EXPECT_THAT(out.err, Not(HasSubstr("Could not")));

  // Undo puts the speaker's name back to none; a fix whose button number
  // does not read presses the first button.
  out = s.run("select:20261230-100000;undofix;fix:spelling|nothing=x;undofix");
  ASSERT_EQ(out.code, 0) << out.err;
  EXPECT_THAT(s.file(s.dir / "data/dictionary.yml"), HasSubstr("Kavrot"));  // undo lives in one run only
  out = s.run("select:20261230-100000;fix:speaker|S3;undofix");
  EXPECT_TRUE(Json::parse(s.file(s.talk / "speakers.json"))["S3"]["name"].is_null())
      << s.file(s.talk / "speakers.json");
}

TEST(NoteSteps, CorrectionsAreStoredUndoneAndRemembered) {
  Steps s;
  AppRun out = s.run(
      "select:20261230-100000;replace:Kavrot=Kavro;undocorrect;replace:lundi=mardi=term;replace:nothing;"
      "correct:devis=Devis;correctit:La date de livraison n'est pas claire.;section:actions;end;said;shot:note");
  ASSERT_EQ(out.code, 0) << out.err;
  // Two replacements stored; one without a right part is no step at all.
  std::size_t stored = 0;
  for (auto at = out.out.find("corrected: true\n"); at != std::string::npos; at = out.out.find("corrected: true\n", at + 1))
    ++stored;
  EXPECT_EQ(stored, 2u) << out.out;
  EXPECT_THAT(out.out, Not(HasSubstr("corrected: false")));
  EXPECT_EQ(Json::parse(s.file(s.talk / "corrections.json")), Json::parse(R"([{"from": "lundi", "to": "mardi"}])"));
  EXPECT_THAT(s.file(s.dir / "data/dictionary.yml"), HasSubstr("lundi"));
  EXPECT_TRUE(fs::exists(s.dir / "app-note-0.png"));
  EXPECT_THAT(out.err, Not(HasSubstr("Could not")));
}

TEST(NoteSteps, FailuresAreReported) {
  Steps s;
  fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/note/fixtures/library", s.dir / "data", fs::copy_options::recursive);
  spit(s.talk / "corrections.json", "[{\"from\": 1}]");
  AppRun out = s.run("select:20261230-100000;replace:Kavrot=Kavro;fix:speaker|S3",
                     "#!/bin/sh\necho 'the render broke' >&2\nexit 1\n");
  ASSERT_EQ(out.code, 0) << out.err;
  EXPECT_THAT(out.out, HasSubstr("corrected: false\n"));
  EXPECT_THAT(out.err, HasSubstr("Could not save the correction: "));
  EXPECT_EQ(s.file(s.talk / "corrections.json"), "[{\"from\": 1}]");
  EXPECT_THAT(out.err, HasSubstr("Could not update the transcript: the render broke\n"));
}
