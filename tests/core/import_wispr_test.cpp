#include "core/import_wispr.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/files.h"
#include "core/meta.h"
#include "tests/core/wispr_fixture.h"

namespace fs = std::filesystem;
using importers::Moment;
using namespace std::chrono_literals;

namespace {

using wispr_fixture::Row;

class Wispr : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "XXX-1", 1);
    ::tzset();
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    fs::create_directories(dir / "tmp");
    fs::create_directories(wispr);
  }
  void database(const std::vector<Row>& rows) { wispr_fixture::database(wispr, rows); }
  // upload.ogg of a meeting, last changed `age` before the reference time.
  void audio(const std::string& id, std::chrono::seconds age, const std::string& bytes = "ogg") {
    wispr_fixture::audio(wispr, id, reference - age, bytes);
  }
  Result<Imported> run(bool dry = false) { return importers::wispr(lib, wispr, dry, reference); }
  bool temp_left() const { return !fs::is_empty(dir / "tmp"); }

  TempDir dir;
  fs::path lib = dir / "data";
  fs::path wispr = dir / "home/Library/Application Support/Wispr Flow";
  Moment reference = *importers::read_rfc3339("2025-03-13T12:00:00+00:00");
};

}  // namespace

TEST_F(Wispr, ImportsFinishedMeetingsOnce) {
  database({
      {"m2-later-meeting", "'Weekly', '2025-03-12 11:00:00.500 +01:00', 61234, 'sum', '[\"Ann\",\"Bo\"]', 'not json'"},
      {"m1-first", "null, '2025-03-12 09:15:00 +0000', null, null, null, ''"},
      {"imported", "'x', '2025-03-12 09:00:00 +0000', 1, null, null, null", "'otter', 0, 0, '2025'"},
      {"deleted", "'x', '2025-03-12 09:00:00 +0000', 1, null, null, null", "null, 1, 0, '2025'"},
      {"demo", "'x', '2025-03-12 09:00:00 +0000', 1, null, null, null", "null, 0, 1, '2025'"},
      {"running", "'x', '2025-03-12 09:00:00 +0000', 1, null, null, null", "null, 0, 0, null"},
  });
  for (const char* id : {"m1-first", "m2-later-meeting", "imported", "deleted", "demo", "running"}) audio(id, 1h);
  spit(wispr / "meetings/m2-later-meeting/refined.ndjson",
                 "{\"text\":\"hello\",\"speaker\":1}\r\n{\"text\":null}\n{\"other\":1}\n[1]\n\"s\"\n5\n\n{\"text\":\"x\"} y\n");
  spit(wispr / "meetings/m2-later-meeting/live.ndjson", "{\"text\":\"live\"}\n");

  auto r = run();
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(r->imported, (std::vector<std::string>{"20250312-101500", "20250312-110000"}));
  EXPECT_EQ(r->report, (std::vector<std::string>{"imported  as 20250312-101500", "imported Weekly as 20250312-110000"}));
  EXPECT_FALSE(temp_left());

  auto folder = lib / "imports/wispr";
  EXPECT_EQ(slurp(folder / "20250312-110000-m2-later.ogg"), "ogg");
  Json side = *files::read(folder / "20250312-110000-m2-later.json");
  EXPECT_EQ(files::render(side), files::render(*json::parse(R"({
    "service": "wispr", "id": "m2-later-meeting", "title": "Weekly", "summary": "sum",
    "participants": ["Ann", "Bo"], "speakers": "not json",
    "transcript": [{"text": "hello", "speaker": 1}, {"text": null}]})")));
  Json first = *files::read(folder / "20250312-101500-m1-first.json");
  EXPECT_EQ(first["title"], "");
  EXPECT_TRUE(first["summary"].is_null());
  EXPECT_TRUE(first["participants"].is_null());
  EXPECT_TRUE(first["speakers"].is_null());
  EXPECT_EQ(first["transcript"], Json::array());

  Json m2 = meta::read(lib / "20250312-110000");
  EXPECT_EQ(m2["duration"], 61.2);
  EXPECT_EQ(m2["recorded_at"], "2025-03-12T11:00:00+01:00");
  EXPECT_EQ(m2["source"], "wispr");
  Json m1 = meta::read(lib / "20250312-101500");
  EXPECT_TRUE(m1["title"].is_null());
  EXPECT_TRUE(m1["duration"].is_null());

  // Once imported, passed over silently, even when Wispr's audio is gone.
  fs::remove(wispr / "meetings/m1-first/upload.ogg");
  auto again = run();
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->imported.empty());
  EXPECT_TRUE(again->report.empty());
}

TEST_F(Wispr, AudioMustRestForAMinute) {
  database({{"a59", "'A', '2025-03-12 09:00:00 +0000', 1, null, null, null"},
            {"b60", "'B', '2025-03-12 09:01:00 +0000', 1, null, null, null"},
            {"cfuture", "'C', '2025-03-12 09:02:00 +0000', 1, null, null, null"}});
  audio("a59", 59s);
  audio("b60", 60s);
  audio("cfuture", -5s);
  auto r = run();
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(r->report, (std::vector<std::string>{"A: still being written, next time", "imported B as 20250312-100100",
                                                 "C: still being written, next time"}));
  EXPECT_EQ(r->imported.size(), 1u);
}

TEST_F(Wispr, MeetingsWithoutAudioAreCountedLast) {
  database({{"one", "'One', '2025-03-12 09:00:00 +0000', 1, null, null, null"},
            {"two", "'Two', '2025-03-12 09:01:00 +0000', 1, null, null, null"},
            {"three", "'Three', '2025-03-12 09:02:00 +0000', 1, null, null, null"}});
  audio("two", 59s);
  auto r = run();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->report, (std::vector<std::string>{"Two: still being written, next time",
                                                 "2 older meetings without audio left in Wispr: not imported"}));
  audio("three", 1h);
  audio("two", 1h);
  r = run();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->report.back(), "1 older meeting without audio left in Wispr: not imported");
}

TEST_F(Wispr, DryRunCopiesNothing) {
  database({{"abc", "'Plan', '2025-03-12 09:15:00 +0000', 1000, null, null, null"}});
  audio("abc", 1h);
  auto r = run(true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->report, std::vector<std::string>{"would import Plan (2025-03-12 10:15)"});
  EXPECT_TRUE(r->imported.empty());
  EXPECT_FALSE(fs::exists(lib));
  EXPECT_FALSE(temp_left());
}

TEST_F(Wispr, BadRecordsAreLeftOutAndTheRestIsImported) {
  database({{"bad-date", "'Odd', '12/03/2025', 1, null, null, null"},
            {"..", "'Dots', '2025-03-12 09:00:00 +0000', 1, null, null, null"},
            {"a/b", "'Slash', '2025-03-12 09:00:00 +0000', 1, null, null, null"},
            {"good", "'Good', '2025-03-12 09:15:00 +0000', 1, null, null, null"}});
  audio("good", 1h);
  auto r = run();
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(r->report, (std::vector<std::string>{
                           "Odd: not imported (Wispr's date 12/03/2025: input contains invalid characters)",
                           "Dots: not imported (its identifier cannot name a file)",
                           "Slash: not imported (its identifier cannot name a file)",
                           "imported Good as 20250312-101500"}));
}

TEST_F(Wispr, DatabaseFailures) {
  auto missing = importers::wispr(lib, dir / "nowhere", false, reference);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().full(), "Wispr is not on this computer (" + (dir / "nowhere").string() + "): No such file or directory");

  spit(wispr / "notes.txt", "");
  auto empty = run();
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().full(), "no such table: Meetings");
  EXPECT_FALSE(temp_left());

  database({{"a", "'A', '2025-03-12 09:00:00 +0000', '12 s', null, null, null"}});
  auto typed = run();
  ASSERT_FALSE(typed);
  EXPECT_EQ(typed.error().full(), "Invalid column type Text at index: 3, name: recordedMs");
  EXPECT_FALSE(temp_left());
}

TEST_F(Wispr, DatabaseIsReadFromACopyWithItsLog) {
  // Rows still in the write-ahead log are seen through the copied -wal file.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((wispr / "flow.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "pragma journal_mode=wal; pragma wal_autocheckpoint=0;"
                         "create table Meetings (id, title, createdAt, recordedMs, summary, participantNames, "
                         "speakerMap, importSource, isDeleted, isTourDemo, endedAt);"
                         "insert into Meetings values ('w', 'W', '2025-03-12 09:00:00 +0000', 1, null, null, null, "
                         "null, 0, 0, 'x');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_TRUE(fs::exists(wispr / "flow.sqlite-wal"));
  auto rows = importers::wispr_meetings(wispr / "flow.sqlite");  // sanity: the live file
  ASSERT_TRUE(rows);
  auto r = run(true);
  sqlite3_close(db);
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(r->report, std::vector<std::string>{"1 older meeting without audio left in Wispr: not imported"});
}

TEST_F(Wispr, TranscriptAndJsonTexts) {
  auto m = dir / "meeting";
  spit(m / "refined.ndjson", "");
  spit(m / "live.ndjson", "{\"text\":\"live\"}\n");
  EXPECT_EQ(importers::wispr_transcript(m), Json::array());  // empty refined wins
  fs::remove(m / "refined.ndjson");
  EXPECT_EQ(importers::wispr_transcript(m), *json::parse(R"([{"text":"live"}])"));
  spit(m / "refined.ndjson", "{\"text\":\"\xff\"}\n");  // not UTF-8: live instead
  EXPECT_EQ(importers::wispr_transcript(m), *json::parse(R"([{"text":"live"}])"));
  EXPECT_EQ(importers::wispr_transcript(dir / "none"), Json::array());

  EXPECT_TRUE(importers::parse_json(std::nullopt).is_null());
  EXPECT_TRUE(importers::parse_json("").is_null());
  EXPECT_EQ(importers::parse_json("[\"a\"]"), *json::parse(R"(["a"])"));
  EXPECT_EQ(importers::parse_json("Ann, Bo"), "Ann, Bo");
}
