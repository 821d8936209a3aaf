/*
 * Builds small libraries on disk and checks the calls that read them: entry_names and
 * list_recordings for the folders, card for the facts about one, read for its text and search for
 * words in it. A recording is a folder whose meta.json is a regular file, or a link to one inside
 * the library. Its calendar, speakers, summary and transcript files are optional: a missing one
 * comes out as null or empty, not as an error. Errors are kept for bad dates, bad parts and ids
 * that name no recording.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/library_index.h"
#include "core/library_read.h"
#include "core/library_search.h"
#include "core/strings.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

std::vector<std::string> ids(const std::vector<Json>& cards) {
  std::vector<std::string> out;
  for (const auto& c : cards) out.push_back(c["id"].get<std::string>());
  return out;
}

std::vector<std::string> listed(const fs::path& data, std::optional<std::string> after = {},
                                std::optional<std::string> before = {}, std::uint64_t limit = 50) {
  auto r = library::list_recordings(data, after, before, limit);
  EXPECT_TRUE(r.has_value());
  return r ? ids(*r) : std::vector<std::string>{};
}

TEST(LibraryListing, WhichFoldersAreRecordingsAndTheirOrder) {
  TempDir tmp;
  fs::path data = tmp / "data";
  tmp.write("data/20260131-090000/meta.json", "{}");
  tmp.write("data/20260201-080000/meta.json", "{}");
  tmp.write("data/no-meta/synthese.md", "x");
  tmp.write("data/20260301-000000", "a plain file named like a recording");
  tmp.write("data/.queue.lock", "1");
  tmp.write("data/.kept/linked-meta.json", "{}");
  fs::create_directories(data / "linked");
  fs::create_symlink(data / ".kept/linked-meta.json", data / "linked/meta.json");
  fs::create_directories(data / "folder-meta/meta.json");

  // Listed are the folders whose meta.json is a regular file, directly or through a link. no-meta
  // lacks one, folder-meta has a folder of that name, and .kept holds only linked-meta.json. Order
  // is by folder name, descending, so linked comes before the dated names: l sorts above 2.
  EXPECT_EQ(listed(data), (std::vector<std::string>{"linked", "20260201-080000", "20260131-090000"}));
  EXPECT_TRUE(listed(tmp / "missing").empty());
  EXPECT_TRUE(listed(data, {}, {}, 0).empty());
  EXPECT_EQ(listed(data, {}, {}, 2), (std::vector<std::string>{"linked", "20260201-080000"}));
}

TEST(LibraryListing, EntriesInDescendingByteOrder) {
  // Names that agree on their first eight bytes or end within them, one a
  // prefix of another, bytes above 0x7F (unsigned) and many alike.
  TempDir tmp;
  std::vector<std::string> names = {"20260101-000000", "20260101-000001", "20260101", "2026010", "202601011",
                                    "a",               "ab",              "abcdefgh", "abcdefghi", "abcdefgh\x01",
                                    "\xc3\xa9t\xc3\xa9",  "\xff",            "\x7f",       "Z",         "~x"};
  // 7919 and 300 share no factor, so the remainder takes each value from 0 to 299 once, in
  // scrambled order (0, 119, 238, 57 and so on). The 300 names thus differ, yet fall into three
  // groups with equal first eight bytes, 20251000 to 20251002.
  for (int i = 0; i < 300; ++i) names.push_back("2025" + std::to_string(100000 + i * 7919 % 300) + "-x");
  for (const auto& n : names) tmp.write("data/" + n + "/meta.json", "{}");
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return b < a; });
  EXPECT_EQ(library::entry_names(tmp / "data"), names);
}

TEST(LibraryListing, CardFields) {
  TempDir tmp;
  tmp.write("data/r/meta.json",
            R"({"title":"Weekly","recorded_at":"2026-01-31T10:15:00+01:00","duration":NaN,"status":"done",)"
            R"("kind":"conversation","source":"mic","extra":1})");
  tmp.write("data/r/calendar.json",
            R"({"title":"Team weekly","attendees":[{"name":"","email":"a@x.io"},"bare",{"name":"Bo"},{"email":""},7]})");
  tmp.write("data/r/speakers.json",
            R"({"S1":{"name":"Ann"},"S2":{"name":""},"S3":"x","S4":{"name":"Ann"},"S5":{"name":3}})");
  // NaN is not JSON, yet the other fields of meta.json still arrive and only minutes turns null.
  // An attendee with an empty name falls back to the email; entries with neither, or that are not
  // objects, are dropped. Speakers need a non-empty text name, and repeats stay: S1 and S4 give
  // Ann twice. The dump also fixes the order of the fields.
  Json c = library::card(tmp / "data/r");
  EXPECT_EQ(c.dump(),
            R"({"id":"r","title":"Weekly","recorded_at":"2026-01-31T10:15:00+01:00","minutes":null,"status":"done",)"
            R"("kind":"conversation","source":"mic","calendar_event":"Team weekly","attendees":["a@x.io","Bo"],)"
            R"("speakers":["Ann","Ann"]})");

  // A broken meta.json still gives a card with its id.
  tmp.write("data/broken/meta.json", "{not json");
  tmp.write("data/broken/calendar.json", "[1,2]");
  EXPECT_EQ(library::card(tmp / "data/broken").dump(),
            R"({"id":"broken","title":null,"recorded_at":null,"minutes":null,"status":null,"kind":null,)"
            R"("source":null,"calendar_event":null,"attendees":[],"speakers":[]})");
}

TEST(LibraryListing, Minutes) {
  // Seconds are divided by 60 and halves go to the even minute: 90 is 1.5 and gives 2, 150 is 2.5
  // and also gives 2, 210 is 3.5 and gives 4. Zero or a text counts as no duration and gives null,
  // whereas 29 rounds down to a real 0. 1e300 is capped at the largest int64_t.
  const std::vector<std::pair<std::string, Json>> cases = {
      {"90", 2}, {"150", 2}, {"210", 4}, {"30", 0}, {"29", 0}, {"89.9", 1}, {"0", nullptr}, {"\"90\"", nullptr},
      {"-90", -2}, {"1e300", std::numeric_limits<std::int64_t>::max()},
  };
  TempDir tmp;
  for (const auto& [duration, minutes] : cases) {
    tmp.write("r/meta.json", "{\"duration\":" + duration + "}");
    EXPECT_EQ(library::card(tmp / "r")["minutes"], minutes) << duration;
  }
  tmp.write("r/meta.json", "{}");
  EXPECT_TRUE(library::card(tmp / "r")["minutes"].is_null());
}

TEST(LibraryListing, DateBounds) {
  TempDir tmp;
  fs::path data = tmp / "data";
  tmp.write("data/a/meta.json", R"({"recorded_at":"2026-01-30T09:00:00+01:00"})");
  tmp.write("data/b/meta.json", R"({"recorded_at":"2026-01-31T23:30:00-05:00"})");
  tmp.write("data/c/meta.json", R"({"recorded_at":"2026-02-01"})");
  tmp.write("data/d/meta.json", R"({"recorded_at":"2026-02"})");
  tmp.write("data/e/meta.json", R"({"recorded_at":20260201})");
  tmp.write("data/f/meta.json", R"({})");

  EXPECT_EQ(listed(data).size(), 6u);
  // Bounds include their own day and are compared with the date as written, not in UTC: b, at
  // 23:30-05:00, is already 1 February in UTC but counts as 31 January. With a bound set,
  // recordings without a full text date (d, e, f) drop out; "2026-02" would otherwise sort after
  // "2026-01-31".
  EXPECT_EQ(listed(data, "2026-01-31", "2026-01-31"), (std::vector<std::string>{"b"}));
  // An empty bound is accepted and limits nothing.
  EXPECT_EQ(listed(data, "", "2026-01-31"), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(listed(data, "2026-01-31"), (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(listed(data, "2026-02-30").size(), 0u);  // accepted, compared as text

  // Both bounds are malformed here and the error names after, so that one takes precedence.
  auto bad = library::list_recordings(data, "31/01/2026", "2026-1-31", 50);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().full(), "after is a date as YYYY-MM-DD, not \"31/01/2026\".");
  bad = library::list_recordings(data, {}, "2026-1-31", 50);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().full(), "before is a date as YYYY-MM-DD, not \"2026-1-31\".");
  bad = library::list_recordings(data, "2026-01-31\n", {}, 50);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().full(), "after is a date as YYYY-MM-DD, not \"2026-01-31\\n\".");
}

TEST(LibraryListing, Shown) {
  // Text is shown bare at the top level but quoted inside a list. A float keeps its .0, which is
  // how 1e2, parsed as a float, differs from an integer 100, and float_ writes very large and very
  // small numbers out without an exponent.
  EXPECT_EQ(py::shown(Json("done")), "done");
  EXPECT_EQ(py::shown(Json(nullptr)), "None");
  EXPECT_EQ(py::shown(Json(true)), "True");
  EXPECT_EQ(py::shown(Json(2.0)), "2.0");
  EXPECT_EQ(py::shown(Json(2)), "2");
  EXPECT_EQ(py::shown(Json(-3)), "-3");
  EXPECT_EQ(py::shown(Json::parse("1e2")), "100.0");
  EXPECT_EQ(py::shown(Json::parse(R"(["a",{"k":1}])")), R"(["a",{"k":1}])");
  EXPECT_EQ(py::float_(0.1), "0.1");
  EXPECT_EQ(py::float_(2.5), "2.5");
  EXPECT_EQ(py::float_(1e21), "1000000000000000000000.0");
  EXPECT_EQ(py::float_(1.5e-7), "0.00000015");
  EXPECT_EQ(py::float_(-0.5), "-0.5");
}

// Gives each test a fresh library with one finished recording, sync, whose 2520 seconds appear as
// 42 min in the header. The tests then delete or replace single files in it.
class ReadRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.write("data/sync/meta.json",
              R"({"title":"Weekly sync","recorded_at":"2026-01-31T10:15:00+01:00","duration":2520,"status":"done"})");
    tmp.write("data/sync/calendar.json", R"({"title":"Team weekly"})");
    tmp.write("data/sync/synthese.md", "Summary.\n");
    tmp.write("data/sync/transcript.md", "[00:01] Words.\n");
  }
  Result<std::string> read(const std::string& id, const std::string& part = "summary") {
    return library::read(tmp / "data", id, part);
  }
  TempDir tmp;
};

TEST_F(ReadRecording, Parts) {
  const std::string head = "<!-- Weekly sync \u00b7 2026-01-31T10:15:00+01:00 \u00b7 42 min \u00b7 event: Team weekly -->";
  EXPECT_EQ(*read("sync"), head + "\n\nSummary.\n");
  EXPECT_EQ(*read("sync", "transcript"), head + "\n\n[00:01] Words.\n");
  // The two parts are joined by two newlines even when one is empty: once the summary is removed,
  // the two after the header and the two of the join remain as four.
  EXPECT_EQ(*read("sync", "all"), head + "\n\nSummary.\n\n\n[00:01] Words.\n");
  fs::remove(tmp / "data/sync/synthese.md");
  EXPECT_EQ(*read("sync", "all"), head + "\n\n\n\n[00:01] Words.\n");
  tmp.write("data/sync/transcript.md", "bad \xff bytes");
  EXPECT_EQ(*read("sync", "transcript"), head + "\n\n");

  auto bad = read("sync", "Summary");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().full(), "part is summary, transcript or all, not \"Summary\".");
}

TEST_F(ReadRecording, LinksAreFollowedOnlyToRegularFiles) {
  const std::string head = "<!-- Weekly sync \u00b7 2026-01-31T10:15:00+01:00 \u00b7 42 min \u00b7 event: Team weekly -->";
  // Links to regular files in the library are read as the files.
  tmp.write("data/.kept/kept-meta.json", R"({"title":"Weekly sync","recorded_at":"2026-01-31T10:15:00+01:00","duration":2520,"status":"done"})");
  tmp.write("data/.kept/synthese.md", "Linked summary.\n");
  fs::remove(tmp / "data/sync/meta.json");
  fs::remove(tmp / "data/sync/synthese.md");
  fs::create_symlink(tmp / "data/.kept/kept-meta.json", tmp / "data/sync/meta.json");
  fs::create_symlink(tmp / "data/.kept/synthese.md", tmp / "data/sync/synthese.md");
  EXPECT_EQ(*read("sync"), head + "\n\nLinked summary.\n");
  EXPECT_EQ(ids(*library::list_recordings(tmp / "data", {}, {}, 50)), (std::vector<std::string>{"sync"}));
  // A device that never ends and a pipe that would block read as nothing.
  fs::remove(tmp / "data/sync/synthese.md");
  // Opening a pipe for reading normally blocks until a writer appears, and /dev/zero has no end,
  // so a read that did not check the file type would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((tmp / "data/sync/synthese.md").c_str(), 0600), 0);
  fs::remove(tmp / "data/sync/transcript.md");
  fs::create_symlink("/dev/zero", tmp / "data/sync/transcript.md");
  EXPECT_EQ(*read("sync", "all"), head + "\n\n\n\n");
  // A recording whose meta.json is a pipe is no recording.
  fs::create_directories(tmp / "data/piped");
  ASSERT_EQ(::mkfifo((tmp / "data/piped/meta.json").c_str(), 0600), 0);
  EXPECT_FALSE(read("piped").has_value());
  EXPECT_EQ(ids(*library::list_recordings(tmp / "data", {}, {}, 50)), (std::vector<std::string>{"sync"}));
}

TEST_F(ReadRecording, NotProcessed) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("waiting")", "waiting"}, {R"("silent")", "silent"}, {"3", "3"}, {"true", "True"}, {"null", "None"}};
  for (const auto& [status, shown] : cases) {
    tmp.write("data/w/meta.json", R"({"title":"","duration":20,"status":)" + status + "}");
    // "Summary" is no valid part, yet the call succeeds: an unprocessed recording is answered
    // before the part matters. The empty title falls back to the id, and 20 seconds round to 0
    // minutes, which the header leaves out.
    auto r = read("w", "Summary");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, "w\n\nNot processed yet (status: " + shown +
                      "): there is no transcript or summary to read.");
  }
  tmp.write("data/n/meta.json", "{broken");
  EXPECT_EQ(*read("n"), "n\n\nNot processed yet (status: None): there is no transcript or summary to read.");
  tmp.write("data/t/meta.json", R"({"title":5,"recorded_at":"2026-01-31","status":"waiting"})");
  EXPECT_EQ(*read("t"), "t \u00b7 2026-01-31\n\nNot processed yet (status: waiting): there is no transcript or summary to read.");
}

TEST_F(ReadRecording, RefusedAndUnknownIds) {
  tmp.write("data/only-summary/synthese.md", "x");
  tmp.write("data/.../meta.json", R"({"status":"waiting"})");
  tmp.write("data/a..b/meta.json", R"({"status":"waiting"})");
  tmp.write("data/meta.json", "{}");  // the data folder itself is never a recording
  tmp.write("outside/meta.json", R"({"status":"done"})");
  tmp.write("outside/synthese.md", "secret");
  // Each refused id below names a folder that is a done recording, so only
  // the refusal keeps it out.
  const std::vector<std::string> present = {"a/b", "a\\b", std::string("sync\x01"), std::string("sync\x7f"),
                                            "sync\t", "sync\n", "sync\u0085", "sync\u009f"};
  for (const std::string& id : present) {
    tmp.write("data/" + id + "/meta.json", R"({"status":"done"})");
    tmp.write("data/" + id + "/synthese.md", "secret");
  }
  // "" and "." would resolve to the data folder, which has a meta.json, and "../outside" to a done
  // recording beside it. The explicit length 6 keeps the NUL and the x; as a C string the name
  // would end after sync, a real recording.
  std::vector<std::string> refused = {"..", ".", "/tmp", "", "../outside", "only-summary", "missing",
                                      std::string("sync\0x", 6)};
  refused.insert(refused.end(), present.begin(), present.end());
  for (const std::string& id : refused) {
    auto r = read(id);
    ASSERT_FALSE(r.has_value()) << id;
    EXPECT_EQ(r.error().full(),
              "No recording " + strings::quoted(id) + ": list_recordings or search_recordings give the ids.");
  }
  // Dots are refused as the whole names . and .., not wherever two stand together.
  EXPECT_TRUE(read("...").has_value());
  EXPECT_TRUE(read("a..b").has_value());
}

}  // namespace

// Whoever can write into the library (a shared or synced folder) must not
// make it hand out the user's other files: a link that leads out of the
// library reads as a file that is not there; links within it still work,
// and the library folder may be a link itself.
TEST(LibraryLinks, NothingIsReadThroughALinkThatLeadsOut) {
  TempDir tmp;
  // data is a link to real, so whether a target lies inside has to be judged on resolved paths:
  // the link for linked is written through data, the one for alias through real, and both count as
  // inside.
  const fs::path real = tmp / "synced/data", data = tmp / "data";
  fs::create_directories(real);
  fs::create_symlink(real, data);
  tmp.write("outside/secret.md", "kiwi secret\n");
  tmp.write("outside/calendar.json", R"({"title":"Secret"})");
  tmp.write("outside/meta.json", R"({"title":"Away","status":"done"})");
  const std::string done = R"({"title":"T","status":"done"})";
  tmp.write("synced/data/other/meta.json", done);
  tmp.write("synced/data/other/transcript.md", "[00:01] kiwi words\n");
  tmp.write("synced/data/sync/meta.json", done);
  fs::create_symlink(tmp / "outside/secret.md", real / "sync/synthese.md");
  fs::create_symlink(tmp / "outside/calendar.json", real / "sync/calendar.json");
  fs::create_symlink("../other/transcript.md", real / "sync/transcript.md");  // another recording's: read
  tmp.write("synced/data/.kept/kept-meta.json", done);
  fs::create_directories(real / "linked");
  fs::create_symlink(data / ".kept/kept-meta.json", real / "linked/meta.json");  // inside, through the link: read
  fs::create_directories(real / "escaped");
  fs::create_symlink(tmp / "outside/meta.json", real / "escaped/meta.json");
  fs::create_symlink(tmp / "outside", real / "away");  // a whole folder out of the library
  tmp.write("synced/data/.kept/rec/meta.json", done);
  tmp.write("synced/data/.kept/rec/transcript.md", "[00:02] kiwi again\n");
  fs::create_directory_symlink(real / ".kept/rec", real / "alias");  // a whole folder within it: read

  auto cards = library::list_recordings(data, {}, {}, 50);
  ASSERT_TRUE(cards.has_value());
  EXPECT_EQ(ids(*cards), (std::vector<std::string>{"sync", "other", "linked", "alias"}));
  // The calendar link of sync leads out, so its event is null as if the file were missing. Index 2
  // is linked, whose meta.json is reached by a link that stays inside.
  EXPECT_EQ((*cards)[0]["calendar_event"], nullptr);
  EXPECT_EQ((*cards)[2]["status"], "done");

  // The summary leads out and counts as empty, the transcript comes from other, and a header
  // without date or duration shows the title alone.
  EXPECT_EQ(*library::read(data, "sync", "all"), "<!-- T -->\n\n\n\n[00:01] kiwi words\n");
  for (const char* id : {"escaped", "away"})
    EXPECT_FALSE(library::read(data, id, "all").has_value()) << id;

  auto hits = library::search(data, "kiwi", {}, {}, 10);
  ASSERT_TRUE(hits.has_value());
  EXPECT_EQ(ids(*hits), (std::vector<std::string>{"alias", "other", "sync"}));
  EXPECT_TRUE(library::search(data, "secret", {}, {}, 10)->empty());
  EXPECT_TRUE(library::search(data, "away", {}, {}, 10)->empty());
}
