/*
 * Builds small Wispr databases and meeting folders, imports them and checks the report, the copied
 * audio, the side files and the meetings made. A test calls database() for the rows and audio()
 * for each upload.ogg, then run(), which passes a fixed reference time so that the age of a file
 * does not depend on the real clock. TMPDIR points into the test's own directory, where
 * temp_left() can see whether the importer's temporary files were removed. The last tests also
 * call the row, transcript and JSON readers directly.
 */
#include "core/import_wispr.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/files.h"
#include "core/meta.h"
#include "tests/core/wispr_fixture.h"

namespace fs = std::filesystem;
using importers::Moment;
using namespace std::chrono_literals;

namespace {

using wispr_fixture::Row;

// The process-wide TMPDIR is changed for each test and must be put back, or set to nothing if
// there was none. `dir` is declared before the paths built from it.
class Wispr : public ::testing::Test {
 protected:
  // XXX-1 is a fixed zone one hour east of UTC, the POSIX sign being reversed, so 09:15 UTC gives
  // the stem 20250312-101500.
  void SetUp() override {
    ::setenv("TZ", "XXX-1", 1);
    ::tzset();
    if (const char* t = std::getenv("TMPDIR")) tmpdir_before = t;
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    fs::create_directories(dir / "tmp");
    fs::create_directories(wispr);
  }
  // The next test's folder is made under the TMPDIR found, not this one.
  void TearDown() override {
    if (tmpdir_before)
      ::setenv("TMPDIR", tmpdir_before->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  void database(const std::vector<Row>& rows) { wispr_fixture::database(wispr, rows); }
  // upload.ogg of a meeting, last changed `age` before the reference time.
  void audio(const std::string& id, std::chrono::seconds age, const std::string& bytes = "ogg") {
    // A negative age puts the file's time after the reference, as the test of resting audio needs.
    wispr_fixture::audio(wispr, id, reference - age, bytes);
  }
  Result<Imported> run(bool dry = false) { return importers::wispr(lib, wispr, dry, reference); }
  // Needs dir/tmp to exist, which SetUp sees to; is_empty throws on a missing folder.
  bool temp_left() const { return !fs::is_empty(dir / "tmp"); }

  std::optional<std::string> tmpdir_before;
  TempDir dir;
  fs::path lib = dir / "data";
  fs::path wispr = dir / "home/Library/Application Support/Wispr Flow";
  Moment reference = *importers::read_rfc3339("2025-03-13T12:00:00+00:00");
};

}  // namespace

TEST_F(Wispr, ImportsFinishedMeetingsOnce) {
  // The second text fills title, createdAt, recordedMs, summary, participantNames and speakerMap;
  // the optional third fills importSource, isDeleted, isTourDemo and endedAt. The last four rows
  // each break one condition: imported from elsewhere, deleted, a demo, or not ended.
  database({
      {"m2-later-meeting", "'Weekly', '2025-03-12 11:00:00.500 +01:00', 61234, 'sum', '[\"Ann\",\"Bo\"]', 'not json'"},
      {"m1-first", "null, '2025-03-12 09:15:00 +0000', null, null, null, ''"},
      {"imported", "'x', '2025-03-12 09:00:00 +0000', 1, null, null, null", "'otter', 0, 0, '2025'"},
      {"deleted", "'x', '2025-03-12 09:00:00 +0000', 1, null, null, null", "null, 1, 0, '2025'"},
      {"demo", "'x', '2025-03-12 09:00:00 +0000', 1, null, null, null", "null, 0, 1, '2025'"},
      {"running", "'x', '2025-03-12 09:00:00 +0000', 1, null, null, null", "null, 0, 0, null"},
  });
  // The unwanted meetings get audio as well, so they are passed over for their columns and not for
  // a missing file.
  for (const char* id : {"m1-first", "m2-later-meeting", "imported", "deleted", "demo", "running"}) audio(id, 1h);
  // Two lines survive: a line must be a JSON object with a "text" key, though its value may be
  // null. The object without it, the array, the string, the number, the blank line and the one
  // with trailing characters are dropped. A carriage return at the end does no harm.
  spit(wispr / "meetings/m2-later-meeting/refined.ndjson",
                 "{\"text\":\"hello\",\"speaker\":1}\r\n{\"text\":null}\n{\"other\":1}\n[1]\n\"s\"\n5\n\n{\"text\":\"x\"} y\n");
  spit(wispr / "meetings/m2-later-meeting/live.ndjson", "{\"text\":\"live\"}\n");

  auto r = run();
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(r->imported, (std::vector<std::string>{"20250312-101500", "20250312-110000"}));
  // The later meeting was inserted first, yet the earlier is imported first. Its title is null,
  // which leaves the two spaces in the line.
  EXPECT_EQ(r->report, (std::vector<std::string>{"imported  as 20250312-101500", "imported Weekly as 20250312-110000"}));
  EXPECT_FALSE(temp_left());

  auto folder = lib / "imports/wispr";
  EXPECT_EQ(slurp(folder / "20250312-110000-m2-later.ogg"), "ogg");
  Json side = *files::read(folder / "20250312-110000-m2-later.json");
  // participantNames holds JSON and becomes an array; speakerMap does not parse and is kept as
  // text. The transcript comes from refined.ndjson although live.ndjson is there too.
  EXPECT_EQ(files::render(side), files::render(*json::parse(R"({
    "service": "wispr", "id": "m2-later-meeting", "title": "Weekly", "summary": "sum",
    "participants": ["Ann", "Bo"], "speakers": "not json",
    "transcript": [{"text": "hello", "speaker": 1}, {"text": null}]})")));
  Json first = *files::read(folder / "20250312-101500-m1-first.json");
  // A null title is an empty string in the side file but null in the meeting's own data, checked
  // below.
  EXPECT_EQ(first["title"], "");
  EXPECT_TRUE(first["summary"].is_null());
  EXPECT_TRUE(first["participants"].is_null());
  EXPECT_TRUE(first["speakers"].is_null());
  EXPECT_EQ(first["transcript"], Json::array());

  Json m2 = meta::read(lib / "20250312-110000");
  // Milliseconds become seconds with one decimal: 61234 gives 61.2. The half second of the date is
  // dropped.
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

// The bound is inclusive: 59 seconds is too fresh and 60 is enough. A time 5 seconds ahead of the
// reference counts as still being written, not as old.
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
  // The count covers One and Three. Two has audio, just too fresh, so it gets a line of its own,
  // and the count comes after it although Three has the latest date.
  EXPECT_EQ(r->report, (std::vector<std::string>{"Two: still being written, next time",
                                                 "2 older meetings without audio left in Wispr: not imported"}));
  audio("three", 1h);
  audio("two", 1h);
  r = run();
  ASSERT_TRUE(r);
  // With audio for two of the three, one is left, and the wording turns to the singular.
  EXPECT_EQ(r->report.back(), "1 older meeting without audio left in Wispr: not imported");
}

TEST_F(Wispr, DryRunCopiesNothing) {
  database({{"abc", "'Plan', '2025-03-12 09:15:00 +0000', 1000, null, null, null"}});
  audio("abc", 1h);
  auto r = run(true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->report, std::vector<std::string>{"would import Plan (2025-03-12 10:15)"});
  EXPECT_TRUE(r->imported.empty());
  // A dry run still reads the database through a temporary copy, but must not make the library
  // folder and must clear the copy away.
  EXPECT_FALSE(fs::exists(lib));
  EXPECT_FALSE(temp_left());
}

TEST_F(Wispr, BadRecordsAreLeftOutAndTheRestIsImported) {
  database({{"bad-date", "'Odd', '12/03/2025', 1, null, null, null"},
            // Past the clock's range (fuzzing found its overflow).
            {"far", "'Far', '1121-03-12 11:00:00.500 +01:00', 1, null, null, null"},
            {"..", "'Dots', '2025-03-12 09:00:00 +0000', 1, null, null, null"},
            {"a/b", "'Slash', '2025-03-12 09:00:00 +0000', 1, null, null, null"},
            {"good", "'Good', '2025-03-12 09:15:00 +0000', 1, null, null, null"}});
  // The bad rows have no audio. They are still reported for their date or identifier, so those are
  // checked before the audio is looked for; otherwise they would land in the count of older
  // meetings.
  audio("good", 1h);
  auto r = run();
  ASSERT_TRUE(r) << r.error().full();
  // Lines follow the order of the date texts, not of insertion: "1121" sorts before "12/03", and
  // that before "2025". Dots and Slash share one date.
  EXPECT_EQ(r->report, (std::vector<std::string>{
                           "Far: not imported (Wispr's date 1121-03-12 11:00:00.500 +01:00: input is out of range)",
                           "Odd: not imported (Wispr's date 12/03/2025: input contains invalid characters)",
                           "Dots: not imported (its identifier cannot name a file)",
                           "Slash: not imported (its identifier cannot name a file)",
                           "imported Good as 20250312-101500"}));
}

TEST_F(Wispr, DatabaseFailures) {
  auto missing = importers::wispr(lib, dir / "nowhere", false, reference);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().full(), "Wispr is not on this computer (" + (dir / "nowhere").string() + "): No such file or directory");

  // The folder now exists but holds no flow.sqlite, so the failure shows up when the table is
  // queried. The temporary directory must be empty after a failure too.
  spit(wispr / "notes.txt", "");
  auto empty = run();
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().full(), "no such table: Meetings");
  EXPECT_FALSE(temp_left());
}

// One row that does not read, or whose audio is no file, is left out with
// its cause; the meetings after it still go in.
TEST_F(Wispr, ARowThatDoesNotReadIsLeftOutAndTheOthersGoIn) {
  // "sql:null" puts a null in the id column, as the expected messages show. The other faults are
  // an integer title, a text for recordedMs and, below, audio that is a device. Dates rise row by
  // row, so the report keeps this order.
  database({{"sql:null", "'No id', '2025-03-12 09:00:00 +0000', 1, null, null, null"},
            {"int-title", "42, '2025-03-12 09:05:00 +0000', 1, null, null, null"},
            {"zero", "'Zero', '2025-03-12 09:10:00 +0000', 1, null, null, null"},
            {"good", "'Good', '2025-03-12 09:15:00 +0000', 1, null, null, null"},
            {"typed", "'Typed', '2025-03-12 09:25:00 +0000', '12 s', null, null, null"},
            {"sql:null", "null, '2025-03-12 09:26:00 +0000', 1, null, null, null"}});
  for (const char* id : {"int-title", "good", "typed"}) audio(id, 1h);
  fs::create_directories(wispr / "meetings/zero");
  // /dev/zero never ends, so copying it would not finish. It has to be refused for not being a
  // regular file before any of it is copied.
  fs::create_symlink("/dev/zero", wispr / "meetings/zero/upload.ogg");
  const std::string zero = (wispr / "meetings/zero/upload.ogg").string();
  // The dry run must come first: after a real one Good would be there already and its line would
  // be missing.
  for (bool dry : {true, false}) {
    SCOPED_TRACE(dry ? "dry run" : "run");
    auto r = run(dry);
    ASSERT_TRUE(r) << r.error().full();
    // A row is named by its title, else by its id, else by its place. The first has a title but no
    // id, the second an id but an unusable title, and the sixth neither, so it is "row 6".
    EXPECT_EQ(r->report, (std::vector<std::string>{
                             "No id: not imported (Invalid column type Null at index: 0, name: id)",
                             "int-title: not imported (Invalid column type Integer at index: 1, name: title)",
                             "Zero: not imported (reading " + zero + ": not a regular file)",
                             dry ? "would import Good (2025-03-12 10:15)" : "imported Good as 20250312-101500",
                             "Typed: not imported (Invalid column type Text at index: 3, name: recordedMs)",
                             "row 6: not imported (Invalid column type Null at index: 0, name: id)"}));
    // Good has a report line but no entry here, so positions shift after it: Typed is report[4]
    // but left_out[3].
    ASSERT_EQ(r->left_out.size(), 5u);
    EXPECT_EQ(r->left_out[0].id, std::nullopt);
    EXPECT_EQ(r->left_out[0].name, "No id");
    EXPECT_EQ(r->left_out[0].cause, "Invalid column type Null at index: 0, name: id");
    EXPECT_EQ(r->left_out[2].id, "zero");
    EXPECT_EQ(r->left_out[2].cause, "reading " + zero + ": not a regular file");
    EXPECT_EQ(r->left_out[3].id, "typed");
    EXPECT_EQ(r->left_out[4].name, "row 6");
    EXPECT_EQ(r->imported, dry ? std::vector<std::string>{} : std::vector<std::string>{"20250312-101500"});
    EXPECT_FALSE(temp_left());
  }
}

// Wispr can hold one meeting twice under other dates: the earlier row is
// imported once, in this run and in later ones; another meeting whose id
// only begins the same is not taken for it.
TEST_F(Wispr, OneMeetingUnderTwoDatesIsImportedOnce) {
  // All three ids begin with "twice-th", the eight characters that go into the stem, so the stems
  // differ by date alone. The whole id has to be compared to tell the second row, a repeat, from
  // the third, another meeting.
  database({{"twice-the-same", "'Twice', '2025-03-12 09:20:00 +0000', 1, null, null, null"},
            {"twice-the-same", "'Twice later', '2025-03-12 09:30:00 +0000', 1, null, null, null"},
            {"twice-the-other", "'Other', '2025-03-12 09:40:00 +0000', 1, null, null, null"}});
  audio("twice-the-same", 1h);
  audio("twice-the-other", 1h);
  // A dry run, which writes nothing down, lists it once too.
  auto dry = run(true);
  ASSERT_TRUE(dry) << dry.error().full();
  // Nothing is on disk to compare with yet, so the ids met earlier in the same run must count too.
  EXPECT_EQ(dry->report, (std::vector<std::string>{"would import Twice (2025-03-12 10:20)",
                                                   "would import Other (2025-03-12 10:40)"}));
  auto r = run();
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(r->report, (std::vector<std::string>{"imported Twice as 20250312-102000", "imported Other as 20250312-104000"}));
  const fs::path imports = lib / "imports/wispr";
  // No file has this stem; the meeting is found by its full id under the earlier date.
  EXPECT_TRUE(importers::imported(imports, "20250312-103000-twice-th", "twice-the-same"));
  // Another stem and another full id: sharing the first eight characters is not enough.
  EXPECT_FALSE(importers::imported(imports, "20250312-105000-twice-th", "twice-the-third"));
  EXPECT_TRUE(importers::imported(imports, "20250312-102000-twice-th", "twice-the-third"));  // its own stem
  auto again = run();
  ASSERT_TRUE(again) << again.error().full();
  // The later row of the repeated meeting stays silent as well, though its own stem was never
  // written.
  EXPECT_TRUE(again->report.empty());
  EXPECT_TRUE(again->imported.empty());
}

TEST_F(Wispr, DatabaseIsReadFromACopyWithItsLog) {
  // Rows still in the write-ahead log are seen through the copied -wal file.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((wispr / "flow.sqlite").c_str(), &db), SQLITE_OK);
  // Turning automatic checkpoints off keeps the table and its row in the -wal file. A copy of
  // flow.sqlite by itself would lack them.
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
  // The connection stays open until the import is done: closing the last one makes SQLite move the
  // log into the database and delete the -wal file.
  sqlite3_close(db);
  ASSERT_TRUE(r) << r.error().full();
  // Meeting W has no audio, so this line is the proof that its row was read.
  EXPECT_EQ(r->report, std::vector<std::string>{"1 older meeting without audio left in Wispr: not imported"});
}

TEST_F(Wispr, TranscriptAndJsonTexts) {
  auto m = dir / "meeting";
  spit(m / "refined.ndjson", "");
  spit(m / "live.ndjson", "{\"text\":\"live\"}\n");
  // An empty refined.ndjson still counts as the transcript and gives an empty array; live.ndjson
  // is read when the refined one is missing or, as below, not UTF-8.
  EXPECT_EQ(importers::wispr_transcript(m), Json::array());  // empty refined wins
  fs::remove(m / "refined.ndjson");
  EXPECT_EQ(importers::wispr_transcript(m), *json::parse(R"([{"text":"live"}])"));
  spit(m / "refined.ndjson", "{\"text\":\"\xff\"}\n");  // not UTF-8: live instead
  EXPECT_EQ(importers::wispr_transcript(m), *json::parse(R"([{"text":"live"}])"));
  EXPECT_EQ(importers::wispr_transcript(dir / "none"), Json::array());

  // Absent and empty texts both give null. Text that parses becomes its JSON value, and other text
  // is kept as a plain string, so "Ann, Bo" is not lost.
  EXPECT_TRUE(importers::parse_json(std::nullopt).is_null());
  EXPECT_TRUE(importers::parse_json("").is_null());
  EXPECT_EQ(importers::parse_json("[\"a\"]"), *json::parse(R"(["a"])"));
  EXPECT_EQ(importers::parse_json("Ann, Bo"), "Ann, Bo");
}

// A link planted at the audio's staging name is replaced, never written
// through.
TEST_F(Wispr, TheAudioNeverGoesThroughAPlantedLink) {
  database({{"m1-first", "null, '2025-03-12 09:15:00 +0000', null, null, null, ''"}});
  audio("m1-first", 1h);
  auto folder = lib / "imports/wispr";
  fs::create_directories(folder);
  auto secret = dir.write("outside/bashrc", "keep me");
  // The id has exactly eight characters and goes whole into the stem. The link has to bear the
  // name the import will use for staging, or it would never be met.
  fs::create_symlink(secret, folder / "20250312-101500-m1-first.ogg.part");
  auto r = run();
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(slurp(secret), "keep me");
  // Checked without following links, so a link left at the final name would fail here even if it
  // led to a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "20250312-101500-m1-first.ogg")));
  EXPECT_EQ(slurp(folder / "20250312-101500-m1-first.ogg"), "ogg");
}
