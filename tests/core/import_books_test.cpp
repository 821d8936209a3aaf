/*
 * Checks how imported recordings are named, dated, recognised and queued. The fixture pins the
 * time zone, so 09:15 UTC shows up as 10:15 in names and metadata wherever the tests run. The
 * queueing tests place an audio file under imports/ in a temporary library, call enqueue, then
 * read back what it left on disk: the sidecar beside the audio and the metadata in the folder
 * named by the returned id.
 */
#include "core/import_books.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/files.h"
#include "core/meta.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using importers::Moment;

namespace {

class Books : public ::testing::Test {
 protected:
  // POSIX writes zones west of Greenwich as positive, so XXX-1 is UTC+1. Changing the variable is
  // not enough for the C library to be sure of the new zone, hence tzset. This runs before each
  // test, so a zone set inside one test does not carry over to the next.
  void SetUp() override {
    ::setenv("TZ", "XXX-1", 1);  // one hour ahead of UTC, no daylight saving
    ::tzset();
  }
  // The result is dereferenced unchecked, so the text must be a valid date with a numeric offset.
  Moment at(const char* text) { return *importers::read_rfc3339(text); }
  TempDir dir;
};

}  // namespace

TEST_F(Books, StemAndLocalTexts) {
  Moment m = at("2025-03-12T09:15:00+00:00");
  // The id part is cut to its first eight characters, and a shorter id stays whole.
  EXPECT_EQ(importers::stem(m, "abcdefghijkl"), "20250312-101500-abcdefgh");
  EXPECT_EQ(importers::stem(m, "ab"), "20250312-101500-ab");
  // Eight characters, not bytes; characters that cannot be in a name go.
  EXPECT_EQ(importers::stem(m, "ééééééééé"), "20250312-101500-");
  // The cut comes before the filter: the first eight characters are a/b\c.d and the space, of
  // which a, b, c and d remain. In the next case the eight are ../../et, which leaves et.
  EXPECT_EQ(importers::stem(m, "a/b\\c.d e_f-gh"), "20250312-101500-abcd");
  EXPECT_EQ(importers::stem(m, "../../etc"), "20250312-101500-et");
  EXPECT_EQ(importers::local(m), "2025-03-12 10:15");
  EXPECT_EQ(importers::rfc3339_local(m), "2025-03-12T10:15:00+01:00");
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  // The same moment now renders with another offset: the zone is looked up at the call and is not
  // part of the moment.
  EXPECT_EQ(importers::rfc3339_local(m), "2025-03-12T09:15:00+00:00");
  ::setenv("TZ", "XXX+3:30", 1);
  ::tzset();
  // XXX+3:30 lies behind UTC, so 09:15 less 3:30 gives 05:45.
  EXPECT_EQ(importers::rfc3339_local(m), "2025-03-12T05:45:00-03:30");
}

TEST_F(Books, ReadingDates) {
  // Moments compare as instants, so 10:15 at +01:00 equals 09:15 UTC, and .250 is the same
  // fraction as .25.
  EXPECT_EQ(at("2025-03-12T10:15:00.250+01:00"), at("2025-03-12T09:15:00.25+00:00"));
  // The spaced form takes its offset with or without a colon, and needs a space between date and
  // time.
  EXPECT_EQ(*importers::read_spaced_date("2025-03-12 10:15:00.123 +0100"),
            *importers::read_rfc3339("2025-03-12T09:15:00.123+00:00"));
  EXPECT_EQ(*importers::read_spaced_date("2025-03-12 10:15:00 +01:00"), at("2025-03-12T09:15:00+00:00"));
  struct Bad {
    const char* text;
    const char* error;
  };
  // Each text fails for its own reason: a letter in place of a numeric offset, no seconds, a
  // well-formed day that February lacks, text after a complete date, and no date at all.
  for (const Bad& b : {Bad{"2025-03-12T10:15:00Z", "input contains invalid characters"},
                       Bad{"2025-03-12T10:15", "premature end of input"},
                       Bad{"2025-02-30T10:15:00+00:00", "input is out of range"},
                       Bad{"2025-03-12T10:15:00+00:00 x", "trailing input"},
                       Bad{"yesterday", "input contains invalid characters"}}) {
    auto r = importers::read_rfc3339(b.text);
    ASSERT_FALSE(r) << b.text;
    EXPECT_EQ(r.error().full(), b.error) << b.text;
  }
  EXPECT_FALSE(importers::read_spaced_date("2025-03-12T10:15:00 +0100"));
}

TEST_F(Books, ImportedLooksOnlyAtFinishedAudio) {
  auto folder = dir / "imports/wispr";
  // A folder that does not exist means not imported, and asking must not create it.
  EXPECT_FALSE(importers::imported(folder, "20250312-101500-abc"));
  EXPECT_FALSE(fs::exists(folder));
  // None of these is finished audio for abc: a sidecar, a partial file, and an ogg whose stem
  // merely starts the same way, which a prefix match would wrongly accept.
  spit(folder / "20250312-101500-abc.json", "{}");
  spit(folder / "20250312-101500-abc.ogg.part", "");
  spit(folder / "20250312-101500-abcd.ogg", "");
  EXPECT_FALSE(importers::imported(folder, "20250312-101500-abc"));
  spit(folder / "20250312-101500-abc.ogg", "");
  EXPECT_TRUE(importers::imported(folder, "20250312-101500-abc"));
}

TEST_F(Books, DurationRule) {
  // 0.25 is exact in binary, so this pins ties as rounding up; rounding to even would give 0.2.
  EXPECT_EQ(files::render(importers::duration_value(0.25)), "0.3");
  EXPECT_EQ(files::render(importers::duration_value(2723.44)), "2723.4");
  EXPECT_EQ(files::render(importers::duration_value(60)), "60.0");
  // A tiny length rounds to the number 0.0, while an exact zero becomes null.
  EXPECT_EQ(files::render(importers::duration_value(0.01)), "0.0");
  EXPECT_EQ(files::render(importers::duration_value(61.234)), "61.2");
  EXPECT_TRUE(importers::duration_value(0).is_null());
  EXPECT_TRUE(importers::duration_value(std::nullopt).is_null());
  // The product overflows to infinity, which JSON cannot hold as a number.
  EXPECT_TRUE(importers::duration_value(1e308 * 10).is_null());
}

TEST_F(Books, EnqueueWritesSidecarAndMeta) {
  auto lib = dir / "data";
  auto audio = lib / "imports/wispr/20250312-101500-abc.ogg";
  spit(audio, "audio");
  Json side = *json::parse(R"({"service":"wispr","id":"abc","title":"Été"})");
  auto id = importers::enqueue(lib, "wispr", audio, at("2025-03-12T09:15:00+00:00"), 2723.44, "Été", side);
  ASSERT_TRUE(id) << id.error().full();
  // The folder id keeps only the local date and time; the service's own id stays in the audio's
  // file name.
  EXPECT_EQ(*id, "20250312-101500");
  EXPECT_EQ(slurp(lib / "imports/wispr/20250312-101500-abc.json"), files::render(side));
  Json m = meta::read(lib / *id);
  std::vector<std::string> keys;
  for (auto& [k, v] : m.items()) keys.push_back(k);
  // Comparing vectors checks the order of the keys as well as their presence.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "recorded_at", "duration", "source", "source_path",
                                            "status", "queued_at", "error"}));
  EXPECT_EQ(m["title"], "Été");
  EXPECT_EQ(m["recorded_at"], "2025-03-12T10:15:00+01:00");
  EXPECT_EQ(m["duration"], 2723.4);
  EXPECT_EQ(m["source"], "wispr");
  // The stored path has symbolic links resolved, so the expected one must be made canonical too.
  EXPECT_EQ(m["source_path"], fs::canonical(audio).string());
  EXPECT_EQ(m["status"], "waiting");
  EXPECT_TRUE(m["error"].is_null());

  // A second recording of the same local second gets "-2"; no title is null.
  auto other = lib / "imports/wispr/20250312-101500-xyz.ogg";
  spit(other, "audio");
  auto id2 = importers::enqueue(lib, "wispr", other, at("2025-03-12T09:15:00+00:00"), 0, "", Json::object());
  ASSERT_TRUE(id2);
  EXPECT_EQ(*id2, "20250312-101500-2");
  EXPECT_TRUE(meta::read(lib / *id2)["title"].is_null());
  EXPECT_TRUE(meta::read(lib / *id2)["duration"].is_null());
}

TEST_F(Books, EnqueueReusesTheFolderOfTheSameAudio) {
  auto lib = dir / "data";
  auto audio = lib / "imports/pocket/20250312-101500-abc.mp3";
  spit(audio, "audio");
  auto id = importers::enqueue(lib, "pocket", audio, at("2025-03-12T09:15:00+00:00"), 5, "T", Json::object());
  ASSERT_TRUE(id);
  // Puts the entry in a finished state with one extra key, so the second enqueue has a status to
  // reset and a key to preserve.
  ASSERT_TRUE(meta::update(lib / *id, *json::parse(R"({"status":"done","step":7})")));
  auto again = importers::enqueue(lib, "pocket", audio, at("2025-03-12T09:15:00+00:00"), 5, "T", Json::object());
  ASSERT_TRUE(again);
  // The audio file decides: the same moment with other audio gets a "-2" folder, the same audio
  // gets its old one back.
  EXPECT_EQ(*again, *id);
  Json m = meta::read(lib / *id);
  EXPECT_EQ(m["status"], "waiting");
  EXPECT_EQ(m["step"], 7);  // keys the importer does not write stay
}

TEST_F(Books, FailedQueueingTakesTheAudioAway) {
  auto lib = dir / "data";
  auto audio = lib / "imports/wispr/20250312-101500-abc.ogg";
  spit(audio, "audio");
  // A folder where the sidecar would go: it cannot be written.
  fs::create_directories(lib / "imports/wispr/20250312-101500-abc.json");
  auto id = importers::enqueue(lib, "wispr", audio, at("2025-03-12T09:15:00+00:00"), 5, "T", Json::object());
  ASSERT_FALSE(id);
  EXPECT_TRUE(id.error().full().starts_with("writing ")) << id.error().full();
  // With the audio gone, imported() does not take the failed recording for a finished one, and no
  // library folder is left behind either.
  EXPECT_FALSE(fs::exists(audio));
  EXPECT_FALSE(importers::imported(audio.parent_path(), "20250312-101500-abc"));
  EXPECT_FALSE(fs::exists(lib / "20250312-101500"));
}

TEST_F(Books, PrivateTemporaryFolders) {
  auto a = importers::private_temp_folder("kavro-wispr-");
  auto b = importers::private_temp_folder("kavro-wispr-");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  struct stat st;
  ASSERT_EQ(::stat(a->c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions: full access for the owner, none
  // for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The folders were made without reference to the fixture's dir, so the test removes them itself.
  fs::remove(*a);
  fs::remove(*b);
  EXPECT_EQ(importers::unsafe_id("abc"), std::nullopt);
  for (const char* bad : {"", ".", "..", "a/b", "a\\b"}) EXPECT_TRUE(importers::unsafe_id(bad)) << bad;
  // The explicit length keeps the NUL inside the view; without it the text would end at "a", an
  // acceptable id.
  EXPECT_TRUE(importers::unsafe_id(std::string_view("a\0b", 3)));
}
