// The model table, byte texts, and the download against a local HTTPS
// server: resuming, restarting, proving and failing, file by file.
#include "app/model/model_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "tests/core/https_stub.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using models::ModelFile;

// The two folder totals add up to the third (1,624,555,275 + 305,025,846 = 1,929,581,121), so
// adding or resizing one file changes the count or a folder's total and the sum together.
TEST(ModelTable, HasTheSeventyFilesInOrderWithTheirTotals) {
  const auto& t = models::files();
  ASSERT_EQ(t.size(), 70u);
  EXPECT_EQ(models::total(t, "whisper-ggml"), 1'624'555'275u);
  EXPECT_EQ(models::total(t, "speakers"), 305'025'846u);
  EXPECT_EQ(models::total(t), 1'929'581'121u);
  EXPECT_EQ(t.front().name, "ggml-large-v3-turbo.bin");
  EXPECT_EQ(t[7].name, "segmentation-3.0-b32.mlmodelc/analytics/coremldata.bin");
  EXPECT_EQ(t[10].name, "segmentation-3.0-b32.mlmodelc/weights/weight.bin");
  EXPECT_EQ(t.back().name, "wespeaker-voxceleb-resnet34.min_num_samples.txt");
  EXPECT_EQ(t.back().size, 4u);
  // A row names its base apart from its folder: the folder is where the file is placed, the base
  // is the key a Source turns into an address. They differ for "whisper-ggml", whose base is
  // "whisper".
  for (const auto& f : t) EXPECT_EQ(f.base, f.folder == "whisper-ggml" ? "whisper" : "speakers") << f.name;
}

// A row is five fields split by tabs: folder, name, size, base, digest. Comments and blank lines
// are passed over, and "-" is accepted in the digest's place.
TEST(ModelTable, RefusesLinesThatDoNotRead) {
  std::string digest(64, 'a');
  EXPECT_TRUE(models::parse_table("# note\n\nspeakers\ta.bin\t12\tspeakers\t-\n"));
  EXPECT_EQ(models::parse_table("speakers\ta.bin\t12\tspeakers\t" + digest + "\n")->at(0).sha256, digest);
  // Each text breaks one rule: a size with a letter after it, a field too few, an empty folder, a
  // digest of 63 digits, a digest in capitals, a field too many.
  for (std::string bad : std::vector<std::string>{"speakers\ta.bin\t12x\tspeakers\t-", "speakers\ta.bin\t12\tspeakers", "\ta.bin\t1\ts\t-",
                          "speakers\ta.bin\t1\ts\t" + std::string(63, 'a'), "speakers\ta.bin\t1\ts\t" + std::string(64, 'A'),
                          "speakers\ta.bin\t1\ts\t-\textra"})
    EXPECT_FALSE(models::parse_table(bad)) << bad;
}

// The unit is chosen after rounding: 999,499 is still 999 kB, but 999,500 would round to 1000 kB
// and so becomes 1 MB. MB keeps one decimal, GB and TB two, and zeros at the end are dropped:
// 5,959,360 rounds to 6.0 and reads "6 MB".
TEST(ModelBytes, ReadsAsTheScreensShowThem) {
  struct Case {
    std::uint64_t n;
    const char* dot;
    const char* comma;
  } cases[] = {
      {0, "Zero kB", "Zero kB"},           {1, "1 byte", "1 byte"},
      {2, "2 bytes", "2 bytes"},           {998, "998 bytes", "998 bytes"},
      {999, "1 kB", "1 kB"},               {999'499, "999 kB", "999 kB"},
      {999'500, "1 MB", "1 MB"},           {1'050'000, "1.1 MB", "1,1 MB"},
      {5'959'360, "6 MB", "6 MB"},         {305'025'846, "305 MB", "305 MB"},
      {1'100'000'000, "1.1 GB", "1,1 GB"}, {1'624'555'275, "1.62 GB", "1,62 GB"},
      {1'929'581'121, "1.93 GB", "1,93 GB"}, {999'995'000'000, "1 TB", "1 TB"},
      {2'345'000'000'000, "2.35 TB", "2,35 TB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(models::bytes(c.n, "."), c.dot) << c.n;
    EXPECT_EQ(models::bytes(c.n, ","), c.comma) << c.n;
  }
}

TEST(ModelDigest, IsTheSha256OfTheWholeFile) {
  TempDir dir;
  spit(dir.path() / "abc", "abc");
  EXPECT_EQ(*models::sha256(dir.path() / "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A file that cannot be opened is an error, not the digest of nothing.
  EXPECT_FALSE(models::sha256(dir.path() / "none"));
}

namespace {

// The same size and seed give the same bytes. The i / 251 term keeps the pattern from repeating
// every 256 bytes: with seed 1, byte 0 is 7 and byte 256 is 8. A piece written at the wrong offset
// therefore changes the digest.
std::string bytes_of(std::size_t n, int seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = char((i * 31 + seed * 7 + i / 251) & 0xff);
  return s;
}

// Three files, one in a sub-folder, served by a stub from their copies.
struct Downloads : ::testing::Test {
  TempDir dir;
  // Both paths are built from dir, so dir has to be declared before them.
  fs::path served = dir.path() / "served", folder = dir.path() / "models";
  models::Table table;
  // The sizes 3000, 500 and 40 return as plain numbers in the tests below, in ranges, part lengths
  // and received totals.
  std::vector<std::string> content{bytes_of(3000, 1), bytes_of(500, 2), bytes_of(40, 3)};
  // Empty until serve() is called; source() and ranges() read through it, so a test has to serve
  // first. Serving again replaces the stub, and the requests noted start over with it.
  std::optional<HttpsStub> stub;

  Downloads() {
    const char* names[] = {"a.bin", "sub/b.bin", "c.txt"};
    const char* keys[] = {"whisper-ggml", "speakers", "speakers"};
    for (int i = 0; i < 3; ++i) {
      spit(served / names[i], content[i]);
      // The digest is taken from the served copy, so a test that changes that copy has to renew
      // the size and digest in the row too.
      table.push_back({keys[i], names[i], content[i].size(), keys[i][0] == 'w' ? "w" : "s", *models::sha256(served / names[i])});
    }
  }
  // Routes: path -> answers; a file answer names the served copy.
  void serve(Json routes) { stub.emplace(routes); }
  Json file(const std::string& name, Json extra = Json::object()) {
    extra["file"] = (served / name).string();
    return extra;
  }
  models::Source source() const {
    // A base ends with a slash and the row's name follows it: "/s/" and "sub/b.bin" ask for
    // "/s/sub/b.bin", the path the routes use.
    return {{{"w", stub->base() + "/w/"}, {"s", stub->base() + "/s/"}}, stub->ca_file()};
  }
  // Downloads on the calling thread and never cancels. No value means that every file is in place;
  // otherwise it is the sentence shown to the user.
  std::optional<std::string> run() {
    models::Progress p;
    std::atomic<bool> cancel{false};
    return models::download(folder, table, source(), p, cancel);
  }
  fs::path place(int i) const { return folder / table[i].folder / table[i].name; }
  fs::path part(int i) const { return place(i).string() + ".part"; }
  // One line for each request in the order it came, with "-" where no Range was sent, so a test
  // can prove both what was asked for and what was not.
  std::vector<std::string> ranges() const {
    std::vector<std::string> out;
    for (const auto& r : stub->requests())
      out.push_back(r["path"].get<std::string>() + " " + r["headers"].value("Range", std::string("-")));
    return out;
  }
  // A leftover ".part" counts as a failure too: a finished file has to leave only its final name
  // behind.
  void all_in_place() {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(slurp(place(i)), content[i]) << i;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(fs::exists(part(i))) << i;
  }
};

Json whole(Downloads& d) {
  return {{"/w/a.bin", {d.file("a.bin", {{"range", true}})}},
          {"/s/sub/b.bin", {d.file("sub/b.bin", {{"range", true}})}},
          {"/s/c.txt", {d.file("c.txt", {{"range", true}})}}};
}

}  // namespace

// The second file is in place already, so it is not asked for, and the other two are fetched in
// the table's order.
TEST_F(Downloads, FetchesEveryMissingFileAndKeepsThoseInPlace) {
  spit(place(1), content[1]);
  serve(whole(*this));
  EXPECT_EQ(run(), std::nullopt);
  all_in_place();
  EXPECT_THAT(ranges(), ::testing::ElementsAre("/w/a.bin -", "/s/c.txt -"));
}

// A shorter part asks for the rest: 123 bytes held means "bytes=123-". If the server answers 200
// with the whole file, the 123 bytes held must be dropped, or the digest would fail. A part of
// 3001 bytes cannot belong to a file of 3000, so no Range is sent.
TEST_F(Downloads, ResumesAPartFileOrStartsItAgain) {
  struct Case {
    const char* what;
    std::string part;  // what the ".part" of a.bin holds before
    bool range;        // the server honours Range
    const char* asked;
  } cases[] = {
      {"206 appended at 123", content[0].substr(0, 123), true, "bytes=123-"},
      {"200 to a Range starts over", std::string(123, 'x'), false, "bytes=123-"},
      {"longer than the file starts over", std::string(3001, 'x'), true, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    spit(part(0), c.part);
    // With the other two in place, the one request left is that for a.bin.
    spit(place(1), content[1]);
    spit(place(2), content[2]);
    serve({{"/w/a.bin", {file("a.bin", {{"range", c.range}})}}});
    EXPECT_EQ(run(), std::nullopt);
    all_in_place();
    EXPECT_THAT(ranges(), ::testing::ElementsAre(std::string("/w/a.bin ") + c.asked));
  }
}

// A part as long as its file has nothing left to fetch, so the digest alone decides. The first is
// moved into place; the second has the right 500 bytes of length but the wrong content, is
// deleted, and ends the run before c.txt.
TEST_F(Downloads, ProvesAWholePartFileWithoutAsking) {
  serve(whole(*this));
  spit(part(0), content[0]);
  spit(part(1), std::string(500, 'x'));
  EXPECT_EQ(run(), "sub/b.bin arrived damaged and was deleted. Try again.");
  EXPECT_EQ(slurp(place(0)), content[0]);
  EXPECT_FALSE(fs::exists(part(1)));
  EXPECT_FALSE(fs::exists(place(2)));
  EXPECT_TRUE(ranges().empty());
}

TEST_F(Downloads, FailsAtTheFirstBadFileAndTriesNoFurther) {
  struct Case {
    const char* what;
    Json answer;
    std::string failure;
    bool part_kept;
  } cases[] = {
      {"404", {{"status", 404}, {"body", "gone"}}, "Downloading sub/b.bin failed (HTTP 404). Check the connection and try again.", false},
      {"500 without a body", {{"status", 500}}, "Downloading sub/b.bin failed (HTTP 500). Check the connection and try again.", false},
      {"early close", file("sub/b.bin", {{"close_after", 200}}), "sub/b.bin arrived damaged and was deleted. Try again.", false},
      {"wrong bytes", file("c.txt"), "sub/b.bin arrived damaged and was deleted. Try again.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    Json routes = whole(*this);
    // Only the middle file is spoiled: the one before it has to stay in place, and the one after
    // it must not be asked for.
    routes["/s/sub/b.bin"] = Json::array({c.answer});
    serve(routes);
    EXPECT_EQ(run(), c.failure);
    EXPECT_EQ(slurp(place(0)), content[0]);
    EXPECT_FALSE(fs::exists(place(1)));
    EXPECT_FALSE(fs::exists(place(2)));
    EXPECT_FALSE(fs::exists(part(2)));
    EXPECT_THAT(ranges(), ::testing::ElementsAre("/w/a.bin -", "/s/sub/b.bin -"));
  }
}

// A body longer than the table's size, and a 206 that does not start where
// the file was asked from: stopped at once, the ".part" deleted.
TEST_F(Downloads, ABodyBeyondTheSizeOrAWrongRangeIsDamaged) {
  const std::string damaged = "a.bin arrived damaged and was deleted. Try again.";
  // The first 3000 bytes are right, so only the four beyond the table's size give this body away.
  const std::string longer = content[0] + "more";
  spit(served / "long.bin", longer);
  struct Case {
    const char* what;
    Json answer;
    std::string part;  // of a.bin before
  } cases[] = {
      {"an endless body", {{"endless", true}}, ""},
      {"an endless body resumed", {{"endless", true}}, content[0].substr(0, 123)},
      {"a length far beyond the size", {{"endless", true}, {"length", 1000000000000}}, ""},
      {"four bytes too many", {{"file", (served / "long.bin").string()}}, ""},
      {"a 206 from the start", file("a.bin", {{"from", 0}}), content[0].substr(0, 123)},
      {"a 206 that says the start", file("a.bin", {{"range", true}, {"content_range", "bytes 0-2999/3000"}}),
       content[0].substr(0, 123)},
      {"a 206 without its range", file("a.bin", {{"range", true}, {"content_range", nullptr}}),
       content[0].substr(0, 123)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    if (!c.part.empty()) spit(part(0), c.part);
    serve({{"/w/a.bin", {c.answer}}});
    models::Progress p;
    std::atomic<bool> cancel{false};
    std::optional<std::string> failed;
    std::atomic<bool> ended{false};
    // On a thread of its own, since a download that failed to stop at the size would never return
    // from an endless body.
    std::thread t([&] {
      failed = models::download(folder, table, source(), p, cancel);
      ended = true;
    });
    for (int i = 0; i < 1000 && !ended; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::error_code ec;
      if (fs::file_size(part(0), ec) > table[0].size + (1u << 20)) break;
    }
    cancel = true;  // what a download that never ends would need
    // The thread writes failed without a lock; it may be read only after the join.
    t.join();
    EXPECT_EQ(failed, damaged);
    EXPECT_FALSE(fs::exists(part(0)));
    EXPECT_FALSE(fs::exists(place(0)));
  }
}

// Without a digest even a part holding the right bytes is not put in place, and the run ends
// there, before c.txt. A file already under its final name is judged by its size alone, so 500
// wrong bytes pass and the second run goes on to c.txt.
TEST_F(Downloads, NeverFetchesOrPlacesAFileWithoutADigest) {
  serve(whole(*this));
  table[1].sha256.clear();
  spit(part(1), content[1]);
  EXPECT_EQ(run(), "sub/b.bin has no known digest, so it was not downloaded.");
  EXPECT_FALSE(fs::exists(place(1)));
  EXPECT_THAT(ranges(), ::testing::ElementsAre("/w/a.bin -"));
  // Placed by hand with its exact size, it counts.
  spit(place(1), std::string(500, 'z'));
  EXPECT_EQ(run(), std::nullopt);
  EXPECT_FALSE(fs::exists(place(2).string() + ".part"));
  EXPECT_EQ(slurp(place(2)), content[2]);
}

TEST_F(Downloads, TheRealTableAsksForNothingItCannotProve) {
  models::Progress p;
  std::atomic<bool> cancel{false};
  auto failed = models::download(folder, models::files(), {{{"whisper", "https://127.0.0.1:1/"}}, ""}, p, cancel);
  EXPECT_EQ(failed, "ggml-large-v3-turbo.bin has no known digest, so it was not downloaded.");
  // The refusal comes before anything is written: not even the models folder is made.
  EXPECT_FALSE(fs::exists(folder));
}

namespace {

// Polls for up to 600 times 20 ms, about 12 seconds, then gives back Running so that a stuck
// download fails the test instead of hanging it. Ended is told once; the next follow() says Idle.
ModelStore::Follow wait_end(ModelStore& s) {
  for (int i = 0; i < 600; ++i) {
    auto f = s.follow();
    if (f != ModelStore::Follow::Running) return f;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ModelStore::Follow::Running;
}

}  // namespace

TEST_F(Downloads, TheStoreChecksLengthsAndFollowsItsDownload) {
  serve(whole(*this));
  spit(place(2), content[2]);
  spit(part(0), content[0].substr(0, 1000));
  ModelStore s = ModelStore::make(folder, false, table, source());
  EXPECT_EQ(s.state, models::State::Paused);
  // What is received counts part files as well: 1000 bytes of a.bin's part here, and the 40 of the
  // finished c.txt for the speakers.
  EXPECT_EQ(s.received["whisper-ggml"], 1000u);
  EXPECT_EQ(s.received["speakers"], 40u);
  // A folder with no rows in the table counts as done.
  EXPECT_TRUE(s.is_done("speakers") == false && s.is_done("other"));
  EXPECT_EQ(s.finished_bytes("speakers"), 40u);
  // With true as its second argument the store is Ready although files are still missing.
  EXPECT_EQ(ModelStore::make(folder, true, table, source()).state, models::State::Ready);

  s.start();
  EXPECT_EQ(s.state, models::State::Downloading);
  // The bytes on disk when the download started: 1000 + 40.
  EXPECT_EQ(s.base, 1040u);
  EXPECT_FALSE(s.ready());
  EXPECT_EQ(wait_end(s), ModelStore::Follow::Ended);
  EXPECT_EQ(s.state, models::State::Ready);
  EXPECT_TRUE(s.ready());
  EXPECT_EQ(s.received["whisper-ggml"], 3000u);
  EXPECT_EQ(s.follow(), ModelStore::Follow::Idle);
  all_in_place();
  // Forced holds ready() at false even with every file in place.
  s.forced = true;
  EXPECT_FALSE(s.ready());
  EXPECT_EQ(ModelStore::make(folder, false, table, source()).state, models::State::Ready);
}

TEST_F(Downloads, AFailureIsKeptUntilTryAgain) {
  Json routes = whole(*this);
  // The stub gives these answers in turn: the first request for c.txt fails, the one after Try
  // again gets the file.
  routes["/s/c.txt"] = Json::array({Json{{"status", 404}}, file("c.txt")});
  serve(routes);
  ModelStore s = ModelStore::make(folder, false, table, source());
  s.start();
  EXPECT_EQ(wait_end(s), ModelStore::Follow::Ended);
  EXPECT_EQ(s.state, models::State::Failed);
  EXPECT_EQ(s.failure, "Downloading c.txt failed (HTTP 404). Check the connection and try again.");
  s.start();
  // Starting again clears the old failure at once, before the new download has ended.
  EXPECT_TRUE(s.failure.empty());
  EXPECT_EQ(wait_end(s), ModelStore::Follow::Ended);
  EXPECT_EQ(s.state, models::State::Ready);
  all_in_place();
}

// A slow body, paused and at once resumed, many times: the new thread waits
// for the old one, so the ".part" file is never written by two.
TEST_F(Downloads, QuickResumesAfterPauseNeverMixAFile) {
  // 3 MiB in pieces of 65,536 bytes is 48 delayed pieces, long enough for the pauses below to fall
  // inside the body.
  content[0] = bytes_of(3 << 20, 9);
  spit(served / "a.bin", content[0]);
  table[0].size = content[0].size();
  table[0].sha256 = *models::sha256(served / "a.bin");
  Json routes = whole(*this);
  routes["/w/a.bin"] = Json::array({file("a.bin", {{"range", true}, {"piece", 65536}, {"delay", 0.01}})});
  serve(routes);
  ModelStore s = ModelStore::make(folder, false, table, source());
  s.start();
  for (int i = 0; i < 6; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    s.pause();
    EXPECT_EQ(s.state, models::State::Paused);
    // Started with no wait after the pause, while the old thread may still be writing. Two writers
    // on one part would spoil the digest, and the end would be Failed instead of Ready.
    s.start();
  }
  EXPECT_EQ(wait_end(s), ModelStore::Follow::Ended);
  EXPECT_EQ(s.state, models::State::Ready) << s.failure;
  all_in_place();
  // A slow machine may pause before the first bytes came; a later resume
  // still asks for the rest.
  auto asked = ranges();
  // The first request is left out of the search, since no part existed yet; begin() + 1 also needs
  // the list not to be empty.
  ASSERT_GE(asked.size(), 2u);
  EXPECT_TRUE(std::any_of(asked.begin() + 1, asked.end(),
                          [](const std::string& a) { return a.starts_with("/w/a.bin bytes="); }))
      << ::testing::PrintToString(asked);
}
