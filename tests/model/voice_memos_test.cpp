// The Voice Memos listing over a real folder and a CloudRecordings.db made
// here, and the texts built on a memo.
#include "app/model/voice_memos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/model/recording.h"
#include "core/paths.h"
#include "tests/support/memos_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using voice_memos::When;

namespace {

const bool kZone = [] {
  ::setenv("TZ", "Europe/Paris", 1);
  ::tzset();
  return true;
}();

using memos_fixture::sql;

std::vector<std::string> names(const std::vector<VoiceMemo>& memos) {
  std::vector<std::string> out;
  for (const auto& m : memos) out.push_back(m.path.filename().string());
  return out;
}

}  // namespace

TEST(VoiceMemos, FolderFollowsHome) {
  std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/h?o#m%e", 1);
  EXPECT_EQ(voice_memos::folder(), fs::path("/h?o#m%e/.local/share/org.gnome.SoundRecorder"));
  ::setenv("XDG_DATA_HOME", "/x", 1);
  EXPECT_EQ(voice_memos::folder(), fs::path("/x/org.gnome.SoundRecorder"));
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  // The password database may still know a home.
  if (paths::home().empty()) EXPECT_EQ(voice_memos::folder(), std::nullopt);
  ::setenv("HOME", saved.c_str(), 1);
}

TEST(VoiceMemos, ListsAudioNewestFirstWithTheDatabasesDatesAndLengths) {
  TempDir dir;
  // A "?", "#" and "%" in the path would change a database URI.
  fs::path f = dir / "ho?me#1%20/Recordings";
  spit(f / "20240105 123456.m4a", "a");           // stamp, no row
  spit(f / "x.M4A", "b");                          // row: 2024-03-01
  spit(f / "20230101 000000 cloud.m4a", "");       // empty: no audio here
  spit(f / "plain.ogg", "p");                      // no row, no stamp: its birth
  spit(f / "twice.wav", "c");                      // two rows: the last wins
  spit(f / "20230202-000000 typed.mp3", "d");      // row of wrong types: skipped
  spit(f / "notes.txt", "e");
  fs::create_directories(f / "folder.m4a.d");
  sql(f / "CloudRecordings.db",
      "create table ZCLOUDRECORDING (ZPATH, ZDATE, ZDURATION);"
      "insert into ZCLOUDRECORDING values ('x.M4A', 730987200.0, 45.5);"  // 2024-03-01 12:00 UTC
      "insert into ZCLOUDRECORDING values ('twice.wav', 0, 1);"
      "insert into ZCLOUDRECORDING values ('twice.wav', 757382400.5, 90);"  // 2025-01-01 00:00:00.5 UTC
      "insert into ZCLOUDRECORDING values ('20230202-000000 typed.mp3', 'soon', 'long');"
      "insert into ZCLOUDRECORDING values (null, 1, 1);");
  auto listed = voice_memos::list(f);
  ASSERT_TRUE(listed);
  auto memos = *listed;
  EXPECT_THAT(names(memos), ::testing::ElementsAre("plain.ogg", "twice.wav", "x.M4A", "20240105 123456.m4a",
                                                   "20230202-000000 typed.mp3", "20230101 000000 cloud.m4a"));
  EXPECT_GE(memos[0].recorded.year, 2025);
  EXPECT_EQ(memos[1].recorded, (When{2025, 1, 1, 1, 0, 0, 500000000}));
  EXPECT_EQ(memos[1].duration, 90);
  EXPECT_EQ(memos[2].recorded, (When{2024, 3, 1, 13, 0, 0, 0}));
  EXPECT_EQ(memos[2].duration, 45.5);
  EXPECT_EQ(memos[3].recorded, (When{2024, 1, 5, 12, 34, 56, 0}));
  EXPECT_EQ(memos[3].duration, std::nullopt);
  EXPECT_EQ(memos[4].duration, std::nullopt);
  for (const auto& m : memos) EXPECT_EQ(m.local, m.size > 0) << m.path;
  EXPECT_FALSE(memos[5].local);
}

TEST(VoiceMemos, AGarbageDatabaseOnlyLosesTheLengths) {
  TempDir dir;
  spit(dir / "R/20240105-123456.m4a", "a");
  spit(dir / "R/CloudRecordings.db", "this is not a database");
  auto memos = voice_memos::list(dir / "R");
  ASSERT_TRUE(memos);
  ASSERT_EQ(memos->size(), 1u);
  EXPECT_EQ(memos->at(0).recorded, (When{2024, 1, 5, 12, 34, 56, 0}));
  EXPECT_EQ(voice_memos::database(dir / "R").size(), 0u);
}

TEST(VoiceMemos, AMissingOrUnlistableFolderIsAProblem) {
  TempDir dir;
  EXPECT_EQ(voice_memos::list(dir / "none").error(), MemosProblem::Missing);
  spit(dir / "file", "x");  // exists, cannot be listed (also as root)
  EXPECT_EQ(voice_memos::list(dir / "file").error(), MemosProblem::Unreadable);
}

TEST(VoiceMemos, StampsDatesAndTexts) {
  EXPECT_EQ(voice_memos::timestamp("20240105 123456 x"), (When{2024, 1, 5, 12, 34, 56, 0}));
  EXPECT_EQ(voice_memos::timestamp("20240105_123456"), (When{2024, 1, 5, 12, 34, 56, 0}));
  for (const char* none : {"20241305 123456", "20240105 253456", "20230229 120000", "2024015 123456", "x20240105 123456"})
    EXPECT_EQ(voice_memos::timestamp(none), std::nullopt) << none;
  EXPECT_EQ(voice_memos::from_reference(0), (When{2001, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(voice_memos::from_reference(-0.5).nanos, 0);
  EXPECT_EQ(voice_memos::from_reference(1e300), (When{1970, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(voice_memos::when(When{2024, 1, 5, 14, 3}, 2024), "Fri 5 Jan · 14:03");
  EXPECT_EQ(voice_memos::when(When{2024, 1, 5, 14, 3}, 2026), "Fri 5 Jan 2024 · 14:03");

  struct Case {
    std::optional<double> duration;
    std::uint64_t size, min;
    const char* text;
  } cases[] = {
      {45.5, 1, 0, "46 s"},    {0.3, 1, 0, "1 s"},   {89, 1, 0, "1 min"},
      {90, 1, 0, "2 min"},     {90, 1, 2, "2 min · too short to pick up on its own"},
      {std::nullopt, 1, 2, ""}, {std::nullopt, 0, 2, "the file is empty"},
      {30, 0, 2, "30 s · the file is empty"},
  };
  for (const auto& c : cases) {
    VoiceMemo m;
    m.duration = c.duration;
    m.size = c.size;
    m.local = c.size > 0;
    EXPECT_EQ(voice_memos::detail(m, c.min), c.text);
  }
  EXPECT_EQ(voice_memos::base("Meeting - Q3 - notes"), "Meeting-Q3-notes");
  EXPECT_EQ(voice_memos::base("---"), "recording");
  EXPECT_EQ(voice_memos::base("20240105 123456 x"), "20240105-123456");
  EXPECT_EQ(voice_memos::base("Été_2"), "Été_2");
}

TEST(VoiceMemos, AMemoIsInTheLibraryByItsSourceOrItsIdentifier) {
  TempDir dir;
  spit(dir / "R/20240105 123456.m4a", "a");
  fs::create_symlink(dir / "R", dir / "link");
  VoiceMemo m;
  m.path = dir / "link/20240105 123456.m4a";
  auto rec = [](std::optional<std::string> source, std::string id) {
    Recording r;
    r.meta.source_path = std::move(source);
    r.meta.id = std::move(id);
    return r;
  };
  std::string real = fs::canonical(m.path).string();
  EXPECT_EQ(voice_memos::source_path(m.path), real);
  EXPECT_EQ(voice_memos::source_path(dir / "gone.m4a"), (dir / "gone.m4a").string());
  struct Case {
    const char* what;
    std::vector<Recording> recordings;
    bool in;
  } cases[] = {
      {"empty", {}, false},
      {"same source, other id", {rec(real, "other")}, true},
      {"other source, same id", {rec("/else.m4a", "20240105-123456")}, false},
      {"no source, same id", {rec(std::nullopt, "20240105-123456")}, true},
      {"no source, other id", {rec(std::nullopt, "x")}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(voice_memos::is_in_library(m, c.recordings), c.in) << c.what;
}
