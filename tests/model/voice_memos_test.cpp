// The Voice Memos listing over a real folder and a CloudRecordings.db made
// here, and the texts built on a memo.
#include "app/model/voice_memos.h"

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <variant>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/model/recording.h"
#include "core/job.h"
#include "core/meta.h"
#include "core/path_key.h"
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
  if (paths::home().empty()) { EXPECT_EQ(voice_memos::folder(), std::nullopt); }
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
  auto rows = voice_memos::database(f);
  ASSERT_TRUE(rows) << rows.error().full();
  auto listed = voice_memos::list(f, nullptr, &*rows);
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
  auto rows = voice_memos::database(dir / "R");
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->size(), 0u);
  auto memos = voice_memos::list(dir / "R", nullptr, &*rows);
  ASSERT_TRUE(memos);
  ASSERT_EQ(memos->size(), 1u);
  EXPECT_EQ(memos->at(0).recorded, (When{2024, 1, 5, 12, 34, 56, 0}));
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
      {120, 1, 2, "2 min"},  // exactly the minimum is long enough
      {119.4, 1, 2, "2 min · too short to pick up on its own"},
      {60, 1, 0, "1 min"},   {59.4, 1, 0, "59 s"},
  };
  for (const auto& c : cases) {
    VoiceMemo m;
    m.duration = c.duration;
    m.size = c.size;
    m.local = c.size > 0;
    m.regular = true;
    EXPECT_EQ(voice_memos::detail(m, c.min), c.text) << c.duration.value_or(-1) << " s, min " << c.min;
  }
  // A FIFO or a link to a device is greyed with its reason, whatever its row says.
  VoiceMemo device{
      .duration = 100, .path = {}, .size = 9, .recorded = {}, .local = true, .regular = false, .source = {}};
  EXPECT_EQ(voice_memos::detail(device, 1), "not a regular file");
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

namespace {

// A database of the folder, made by the test's SQL.
std::function<void(const fs::path&)> made(std::string text) {
  return [text](const fs::path& db) { sql(db, text); };
}

std::string rows_sql(int n, std::string_view name = "m") {
  return fmt::format(
      "create table ZCLOUDRECORDING (ZPATH, ZDATE, ZDURATION);"
      "with recursive r(n) as (select 1 union all select n + 1 from r where n < {}) "
      "insert into ZCLOUDRECORDING select '{}' || n, n, 60 from r;",
      n, name);
}

}  // namespace

// Only a regular file is opened (the name's kind, then the opened file's),
// and a read past its bounds of rows, name length or time is refused whole
// with a reason naming the file; a file that is no database has no rows
// and no message. None of them blocks.
TEST(VoiceMemos, TheDatabaseIsReadOnlyFromARegularFileWithinItsBounds) {
  using namespace std::chrono_literals;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::variant<std::size_t, const char*> read;  // rows, or why it is left out
    voice_memos::Bounds bounds{.rows = 3, .name_bytes = 10, .time = 300ms};
  } cases[] = {
      {"none", [](const fs::path&) {}, 0u},
      {"not a database", [](const fs::path& db) { spit(db, "this is not a database"); }, 0u},
      {"another layout", made("create table OTHER (x);"), 0u},
      {"rows at the bound", made(rows_sql(3)), 3u},
      {"a row past the bound", made(rows_sql(4)), "it holds more than 3 rows"},
      {"a name at the bound", made(rows_sql(1, "123456789")), 1u},
      {"a name past the bound", made(rows_sql(1, "1234567890")), "a name in it is longer than 10 bytes"},
      {"a FIFO", [](const fs::path& db) { ASSERT_EQ(::mkfifo(db.c_str(), 0644), 0); }, "it is not a regular file"},
      {"a link to a device", [](const fs::path& db) { fs::create_symlink("/dev/zero", db); },
       "it is not a regular file"},
      {"a link to a database",
       [](const fs::path& db) {
         sql(db.parent_path().parent_path() / "elsewhere.db", rows_sql(1));
         fs::create_symlink(db.parent_path().parent_path() / "elsewhere.db", db);
       },
       "it is not a regular file"},
      {"a folder", [](const fs::path& db) { fs::create_directories(db); }, "it is not a regular file"},
      {"an endless view",
       made(memos_fixture::kEndlessView),
       "ZCLOUDRECORDING is a view, not a table"},
      {"a view of large rows",
       made("create view zcloudrecording as with recursive r(n) as (select 1 union all select n + 1 from r"
            " where n < 100000) select printf('%.*c', 1000000, 'x') as ZPATH, 1 as ZDATE, 1 as ZDURATION from r;"),
       "ZCLOUDRECORDING is a view, not a table"},
      {"a virtual table", made("create virtual table ZCLOUDRECORDING using fts5(ZPATH, ZDATE, ZDURATION);"),
       "ZCLOUDRECORDING is a virtual table, not a table"},
      {"a column slow to make",
       // Some ms a row, made again for each row (it depends on the row).
       // (added once the rows are in, which are then written at once).
       made("create table ZCLOUDRECORDING (ZPATH, ZDURATION);"
            "with recursive r(n) as (select 1 union all select n + 1 from r where n < 5000) "
            "insert into ZCLOUDRECORDING select 'm' || n, n from r;"
            "alter table ZCLOUDRECORDING add column ZDATE as"
            " (length(replace(printf('%.*c', 500000 + ZDURATION, 'x'), 'x', 'y')));"),
       "reading it took longer than 0.3 s", {.rows = 1 << 20, .name_bytes = 10, .time = 300ms}},
      {"a value past 1 MiB",
       made("create table ZCLOUDRECORDING (ZPATH as (replace(printf('%.*c', 900000, 'x'), 'x', 'yy')), ZDATE, ZDURATION);"
            "insert into ZCLOUDRECORDING (ZDATE, ZDURATION) values (1, 1);"),
       "a value in it is longer than 1 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::path folder = dir / "org.gnome.SoundRecorder";
    fs::create_directories(folder);
    c.make(folder / "CloudRecordings.db");
    auto job = Job<Result<voice_memos::Rows>>::start([&] { return voice_memos::database(folder, c.bounds); });
    auto began = std::chrono::steady_clock::now();
    while (!job.finished() && std::chrono::steady_clock::now() - began < 5s) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(job.finished()) << "the read blocks";
    auto read = *job.take();
    if (auto* rows = std::get_if<std::size_t>(&c.read)) {
      ASSERT_TRUE(read) << read.error().full();
      EXPECT_EQ(read->size(), *rows);
    } else {
      ASSERT_FALSE(read) << read->size() << " rows";
      EXPECT_EQ(read.error().message(), fmt::format("Left out the database {}: {}",
                                                    (folder / "CloudRecordings.db").string(),
                                                    std::get<const char*>(c.read)));
    }
  }
}

TEST(VoiceMemos, AMillionShortRowsStillRead) {
  TempDir dir;
  sql(dir / "CloudRecordings.db", rows_sql(1'000'000, "20270101 090000 memo "));
  auto read = voice_memos::database(dir.path());
  ASSERT_TRUE(read) << read.error().full();
  EXPECT_EQ(read->size(), 1'000'000u);
}

// The intake and the add sheet ask voice_memos::Database: it reads on a
// helper thread, once per change of the file, and says a database left
// out once.
TEST(VoiceMemos, TheDatabaseIsReadOnAHelperThreadOncePerChange) {
  TempDir dir;
  fs::path db = dir / "CloudRecordings.db";
  voice_memos::Database d;
  std::vector<std::string> said;
  d.say = [&](const std::string& line) { said.push_back(line); };
  // Each read's thread, written before the Job that made it is taken.
  std::mutex mutex;
  std::vector<std::thread::id> readers;
  voice_memos::on_read = [&] {
    std::lock_guard lock(mutex);
    readers.push_back(std::this_thread::get_id());
  };
  struct Unhook {
    ~Unhook() { voice_memos::on_read = nullptr; }
  } unhook;
  auto reads = [&] {
    std::lock_guard lock(mutex);
    for (auto id : readers) EXPECT_NE(id, std::this_thread::get_id()) << "read on the calling thread";
    return readers.size();
  };
  ASSERT_NE(d.rows(dir.path()), nullptr);  // no database: no rows, at once
  EXPECT_TRUE(d.rows(dir.path())->empty());
  sql(db, rows_sql(2));
  EXPECT_EQ(d.rows(dir.path()), nullptr);
  d.settle();
  ASSERT_NE(d.rows(dir.path()), nullptr);
  EXPECT_EQ(d.rows(dir.path())->size(), 2u);
  EXPECT_FALSE(d.reading());  // unchanged: not read again
  EXPECT_EQ(reads(), 1u);
  sql(db, "insert into ZCLOUDRECORDING values ('m3', 3, 60);");
  EXPECT_EQ(d.rows(dir.path()), nullptr);
  d.settle();
  EXPECT_EQ(d.rows(dir.path())->size(), 3u);
  d.rows(dir.path());
  d.settle();
  EXPECT_EQ(reads(), 2u);
  fs::remove(db);
  ASSERT_EQ(::mkfifo(db.c_str(), 0644), 0);
  for (int i = 0; i < 3; ++i) {
    d.rows(dir.path());
    d.settle();
  }
  ASSERT_NE(d.rows(dir.path()), nullptr);
  EXPECT_TRUE(d.rows(dir.path())->empty());
  EXPECT_EQ(reads(), 3u);
  EXPECT_THAT(said, ::testing::ElementsAre(fmt::format("Left out the database {}: it is not a regular file", db.string())));
}

// A length past a week from the database is no length: the audio's own
// is asked for instead, and a week is still a length.
TEST(VoiceMemos, ALengthPastAWeekIsNoLength) {
  TempDir dir;
  spit(dir / "long.ogg", "a");
  spit(dir / "week.ogg", "b");
  voice_memos::Rows rows{{"long.ogg", {When{2027, 1, 1}, 1e300}}, {"week.ogg", {When{2027, 1, 1}, voice_memos::kLongest}}};
  voice_memos::Lengths lengths;
  lengths.read = [](const fs::path&) { return std::optional<double>(61); };
  auto first = voice_memos::list(dir.path(), &lengths, &rows);
  ASSERT_TRUE(first);
  lengths.settle();
  auto memos = voice_memos::list(dir.path(), &lengths, &rows);
  ASSERT_TRUE(memos);
  ASSERT_THAT(names(*memos), ::testing::UnorderedElementsAre("long.ogg", "week.ogg"));
  for (const VoiceMemo& m : *memos) {
    EXPECT_EQ(m.recorded, (When{2027, 1, 1})) << m.path;
    EXPECT_EQ(m.duration, m.path.filename() == "long.ogg" ? 61 : voice_memos::kLongest) << m.path;
  }
  EXPECT_FALSE(voice_memos::plausible_length(voice_memos::kLongest + 1));
  EXPECT_FALSE(voice_memos::plausible_length(-1));
  EXPECT_TRUE(voice_memos::plausible_length(0));
}

// A name that is not UTF-8 keeps its bytes in its key (escaped), so two
// such names are two memos; a UTF-8 name keeps its plain key, and a key
// stored before with the bytes replaced still counts as known.
TEST(VoiceMemos, ANameThatIsNotUtf8KeepsItsBytesInItsKey) {
  TempDir dir;
  fs::path a = dir.write("20270101 050000 \xff\xfe bad.ogg", "a");
  fs::path b = dir.write("20270101 050000 \xfe\xff bad.ogg", "b");
  fs::path c = dir.write("20270101 050000 Été\\x.ogg", "c");
  std::string real = fs::canonical(dir.path()).string() + "/20270101 050000 ";
  EXPECT_EQ(voice_memos::source_path(a), real + "\\xFF\\xFE bad.ogg");
  EXPECT_EQ(voice_memos::source_path(b), real + "\\xFE\\xFF bad.ogg");
  EXPECT_EQ(voice_memos::source_path(c), real + "Été\\x.ogg");  // as before
  EXPECT_EQ(meta::resolved(a), voice_memos::source_path(a));  // what the queue stores
  EXPECT_EQ(path_key::file(voice_memos::source_path(a)), a);
  EXPECT_EQ(path_key::file(voice_memos::source_path(c)), c);
  auto rec = [](std::string source) {
    Recording r;
    r.meta.id = "20270101-050000";
    r.meta.source_path = std::move(source);
    return r;
  };
  VoiceMemo ma{.duration = {}, .path = a, .recorded = {}, .source = {}};
  VoiceMemo mb{.duration = {}, .path = b, .recorded = {}, .source = {}};
  std::vector<Recording> taken_a{rec(voice_memos::source_path(a))};
  EXPECT_TRUE(voice_memos::is_in_library(ma, taken_a));
  EXPECT_FALSE(voice_memos::is_in_library(mb, taken_a));
  // Taken before, under the key with the bytes replaced: both read as known,
  // so neither is taken again.
  std::vector<Recording> before{rec(real + "\xef\xbf\xbd\xef\xbf\xbd bad.ogg")};
  EXPECT_TRUE(voice_memos::is_in_library(ma, before));
  EXPECT_TRUE(voice_memos::is_in_library(mb, before));
}
