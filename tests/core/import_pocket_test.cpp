/*
 * Runs the Pocket import against a local HTTPS stub and compares its report, the files it leaves
 * and the requests it made. A test first calls serve() with a table of routes, which builds the
 * stub and then a client pointed at it; run() imports through that client into `lib`, below a
 * temporary directory. Afterwards paths() tells what was asked and `waits` how long the client
 * would have slept between tries. The PocketParts tests need no server: they call the rules for
 * extensions, links and the key directly.
 */
#include "core/import_pocket.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/files.h"
#include "core/meta.h"
#include "platform/secrets.h"
#include "tests/core/https_stub.h"
#include "tests/support/hostile_inputs.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const LIST1 = "/api/v1/public/recordings?page=1&limit=100";
const char* const LIST2 = "/api/v1/public/recordings?page=2&limit=100";
const char* const LIST3 = "/api/v1/public/recordings?page=3&limit=100";

// serve() must come before run() and paths(), which dereference `api` and `stub` unchecked. Both
// are optional because they cannot be built until a test has given its routes.
class PocketRun : public ::testing::Test {
 protected:
  // In a POSIX TZ string the sign is reversed: XXX-1 lies one hour east of UTC and has no summer
  // time. A recording of 09:15 UTC is therefore named 101500 on whatever machine the tests run.
  void SetUp() override {
    ::setenv("TZ", "XXX-1", 1);
    ::tzset();
  }
  // Each route holds a list of answers, given in turn, and the last one repeats. So a single 429
  // stands for a server that refuses every time, while several answers let successive runs or
  // retries see different things.
  void serve(const std::string& routes) {
    auto parsed = json::parse(routes);
    ASSERT_TRUE(parsed) << parsed.error().full();
    stub.emplace(*parsed);
    api.emplace("secret-key", stub->base() + "/api/v1", stub->ca_file());
    // Retry delays are noted, in seconds, instead of slept, so tests can check waits of up to 16
    // seconds without taking that long.
    api->sleep = [this](std::chrono::duration<double> d) { waits.push_back(d.count()); };
  }
  Result<Imported> run(bool dry = false) { return importers::pocket(lib, *api, dry); }
  std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (auto& r : stub->requests()) out.push_back(r["path"]);
    return out;
  }

  // `dir` must stay declared before `lib`, whose initializer reads it.
  TempDir dir;
  fs::path lib = dir / "data";
  std::optional<HttpsStub> stub;
  std::optional<importers::PocketApi> api;
  std::vector<double> waits;
};

}  // namespace

// Page 2 is empty but says has_more, so the listing goes on; page 3 says "true" as a string, which
// does not count as true and ends it. The first recording's link leads through a redirect, the
// second's is a bare string in "data".
TEST_F(PocketRun, PagesDownloadsAndPutsInLine) {
  serve(R"({
    "/api/v1/public/recordings?page=1&limit=100": [{"body": {"data": [
        {"id": "rec-aaaa-1111", "title": "Standup", "recording_at": "2025-03-12T09:15:00.250Z", "duration": 2723.44},
        {"id": "r2", "title": "", "recording_at": "", "created_at": "2025-03-12T10:00:00+00:00"}],
      "pagination": {"has_more": true}}}],
    "/api/v1/public/recordings?page=2&limit=100": [{"body": {"data": [], "pagination": {"has_more": true}}}],
    "/api/v1/public/recordings?page=3&limit=100": [{"body": {"data": [], "pagination": {"has_more": "true"}}}],
    "/api/v1/public/recordings/rec-aaaa-1111": [{"body": {"data": {"id": "rec-aaaa-1111", "service": "theirs", "notes": "n"}}}],
    "/api/v1/public/recordings/rec-aaaa-1111/audio-url?expires_in=3600": [{"body": {"data": {"url": "{base}/files/hop"}}}],
    "/files/hop": [{"status": 302, "headers": {"Location": "{other}/files/a.MP3?sig=1"}}],
    "/files/a.MP3": [{"body": "mp3 bytes"}],
    "/api/v1/public/recordings/r2": [{"body": {"data": {}}}],
    "/api/v1/public/recordings/r2/audio-url?expires_in=3600": [{"body": {"data": "{base}/files/blob"}}],
    "/files/blob": [{"headers": {"Content-Type": "Audio/MPEG; charset=x"}, "body": "blob"}]})");
  auto r = run();
  ASSERT_TRUE(r) << r.error().full();
  // r2 has an empty title and an empty recording_at: its id stands in for the title, and
  // created_at, 10:00 UTC, gives 11:00 local time.
  EXPECT_EQ(r->report, (std::vector<std::string>{"imported Standup as 20250312-101500", "imported r2 as 20250312-110000"}));
  EXPECT_EQ(r->imported, (std::vector<std::string>{"20250312-101500", "20250312-110000"}));

  auto folder = lib / "imports/pocket";
  // The stem is the local time and the first eight characters of the id. The extension comes from
  // the address after the redirect, with its case kept and the query dropped.
  EXPECT_EQ(slurp(folder / "20250312-101500-rec-aaaa.MP3"), "mp3 bytes");
  // This address has no extension, so the Content-Type decides, whatever its case and parameters:
  // Audio/MPEG gives .mp3.
  EXPECT_EQ(slurp(folder / "20250312-110000-r2.mp3"), "blob");
  // The description's own "service" wins over the importer's, yet the key still stands first.
  // Comparing rendered text checks that order as well as the values.
  EXPECT_EQ(files::render(*files::read(folder / "20250312-101500-rec-aaaa.json")),
            files::render(*json::parse(R"({"service": "theirs", "id": "rec-aaaa-1111", "notes": "n"})")));
  // An empty description: the page element itself.
  Json side2 = *files::read(folder / "20250312-110000-r2.json");
  EXPECT_EQ(side2.begin().key(), "service");
  EXPECT_EQ(side2["service"], "pocket");
  EXPECT_EQ(side2["created_at"], "2025-03-12T10:00:00+00:00");

  Json m1 = meta::read(lib / "20250312-101500");
  EXPECT_EQ(m1["title"], "Standup");
  // Durations are kept to a tenth of a second: 2723.44 becomes 2723.4.
  EXPECT_EQ(m1["duration"], 2723.4);
  EXPECT_EQ(m1["source"], "pocket");
  Json m2 = meta::read(lib / "20250312-110000");
  // The report falls back to the id, but the meeting itself records that it has no title and no
  // duration.
  EXPECT_TRUE(m2["title"].is_null());
  EXPECT_TRUE(m2["duration"].is_null());

  // The key goes only to the API; the download gets no Authorization.
  for (auto& req : stub->requests()) {
    std::string path = req["path"];
    bool api_call = path.starts_with("/api/v1/");
    EXPECT_EQ(req["headers"].contains("Authorization"), api_call) << path;
    if (api_call) {
      EXPECT_EQ(req["headers"]["Authorization"], "Bearer secret-key");
    }
  }
  // The third page is the last request of all, so the recordings of page 1 were downloaded before
  // the listing had ended.
  EXPECT_EQ(paths().back(), LIST3);

  // Already imported: nothing new, no line, no detail requests.
  size_t before = stub->requests().size();
  auto again = run();
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->report.empty());
  EXPECT_TRUE(again->imported.empty());
  // The three further requests are the three list pages. A recording already there costs no
  // request of its own.
  EXPECT_EQ(stub->requests().size(), before + 3);
}

// With no "pagination" in the answer the listing ends after one page. The recording is shown by
// its id and local time to the minute, and not even the library folder is made.
TEST_F(PocketRun, DryRunOnlyLists) {
  serve(R"({"/api/v1/public/recordings?page=1&limit=100": [{"body": {"data": [
      {"id": "abc", "recording_at": "2025-03-12T09:15:00+00:00"}]}}]})");
  auto r = run(true);
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(r->report, std::vector<std::string>{"would import abc (2025-03-12 10:15)"});
  EXPECT_TRUE(r->imported.empty());
  EXPECT_FALSE(fs::exists(lib));
  EXPECT_EQ(paths(), std::vector<std::string>{LIST1});
}

// Each bad record costs one line and does not stop the listing. An id that is not a string counts
// as none, and the line then names the title or, without one, "a Pocket recording". Where
// recording_at is absent, created_at is read, so "12 March" is reported as the date that failed.
TEST_F(PocketRun, BadRecordsAreLeftOutAndTheRestIsImported) {
  serve(R"({"/api/v1/public/recordings?page=1&limit=100": [{"body": {"data": [
      {"title": "No id", "recording_at": "2025-03-12T09:15:00Z"},
      {"id": 5, "recording_at": "2025-03-12T09:15:00Z"},
      {"id": "..", "title": "Dots", "recording_at": "2025-03-12T09:15:00Z"},
      {"id": "nodate", "recording_at": 7},
      {"id": "odd", "title": "Odd", "created_at": "12 March"},
      "not an object",
      {"id": "a/b", "recording_at": "2025-03-12T09:15:00Z"}]}}]})");
  auto r = run(true);
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(r->report, (std::vector<std::string>{
                           "No id: not imported (a Pocket recording without an id)",
                           "a Pocket recording: not imported (a Pocket recording without an id)",
                           "Dots: not imported (its identifier cannot name a file)",
                           "nodate: not imported (a Pocket recording without a date)",
                           "Odd: not imported (Pocket's date 12 March: input contains invalid characters)",
                           "a Pocket recording: not imported (a Pocket recording without an id)",
                           "a/b: not imported (its identifier cannot name a file)"}));
}

// An unencoded ? would begin the query and # a fragment, so the server would be asked for "a".
// Encoded they become %3F and %23, and the space %20. The id can still name a file, so the
// recording is not left out; the 404 puts it off to the next run.
TEST_F(PocketRun, IdsArePercentEncodedInPaths) {
  serve(R"({"/api/v1/public/recordings?page=1&limit=100": [{"body": {"data": [
      {"id": "a?b c#d", "recording_at": "2025-03-12T09:15:00Z"}]}}],
    "/api/v1/public/recordings/a%3Fb%20c%23d": [{"status": 404}]})");
  auto r = run();
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(r->report, std::vector<std::string>{"a?b c#d: no audio (Pocket answered 404 Not Found.), next time"});
  EXPECT_EQ(paths()[1], "/api/v1/public/recordings/a%3Fb%20c%23d");
}

TEST_F(PocketRun, RetriesAfterTooManyRequests) {
  serve(R"({
    "/api/v1/public/recordings?page=1&limit=100": [
      {"status": 429, "headers": {"Retry-After": "1.5"}},
      {"status": 429, "headers": {"Retry-After": "0"}},
      {"status": 429, "headers": {"Retry-After": "-3"}},
      {"body": {"data": []}}],
    "/api/v1/public/recordings?page=2&limit=100": [{"status": 429}]})");
  auto r = run();
  ASSERT_TRUE(r) << r.error().full();
  // The exponent counts tries, not earlier fallbacks: the third refusal gives 8 although it is the
  // first without a usable header.
  EXPECT_EQ(waits, (std::vector<double>{1.5, 8}));  // "0" waits not at all; "-3" is unreadable: 2^3

  // `waits` grows over all calls of a test, so the earlier delays must go before the next
  // comparison.
  waits.clear();
  auto failing = api->get("/public/recordings", {{"page", "2"}, {"limit", "100"}});
  ASSERT_FALSE(failing);
  EXPECT_EQ(failing.error().full(), "Pocket answered 429 Too Many Requests.");
  // Five requests are made with four waits between them, doubling from 2 to 16 seconds; the fifth
  // 429 is returned as the error.
  EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16}));
}

// The bounds of an exchange: an answer of 10 MiB is read, one byte more is
// refused; four retries are made, not a fifth.
TEST_F(PocketRun, AnAnswerAndItsRetriesUpToTheirBounds) {
  const std::size_t kMost = 10 * files::kMiB;
  Json routes = Json::object();
  // The two runs below take these answers in turn: first 10485760 bytes, which are read, then
  // 10485761, which are refused. Both bodies are valid JSON with an empty list, so size alone
  // separates them.
  routes[LIST1] = Json::array({{{"body", hostile::json_of_size(R"("data":[])", kMost)}},
                               {{"body", hostile::json_of_size(R"("data":[])", kMost + 1)}}});
  // Four refusals and then an answer: the fifth request, which is the fourth retry, must still be
  // made.
  routes["/api/v1/four"] = Json::array({{{"status", 429}}, {{"status", 429}}, {{"status", 429}}, {{"status", 429}},
                                        {{"body", {1}}}});
  serve(routes.dump());
  auto at = run();
  ASSERT_TRUE(at) << at.error().full();
  EXPECT_TRUE(at->report.empty());
  auto past = run();
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().full(), "the answer is larger than 10 MiB");

  auto four = api->get("/four", {});
  ASSERT_TRUE(four) << four.error().full();
  EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16}));
}

TEST_F(PocketRun, RealWaitBeforeARetry) {
  serve(R"({"/api/v1/x": [{"status": 429, "headers": {"Retry-After": "0.3"}}, {"body": [1]}]})");
  // Puts a real sleep in place of the recording one, to show that the header's 0.3 is taken as
  // seconds.
  api->sleep = [](std::chrono::duration<double> d) { std::this_thread::sleep_for(d); };
  auto start = std::chrono::steady_clock::now();
  auto r = api->get("/x", {});
  ASSERT_TRUE(r);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
}

// The first route's answers are used up one per run, so the calls below must keep the order of
// this list. A retry on 500 would take the next answer and shift all that follow; just one is
// consumed.
TEST_F(PocketRun, RefusalsAndFailures) {
  serve(R"({
    "/api/v1/public/recordings?page=1&limit=100": [{"status": 401}, {"status": 403}, {"status": 500},
      {"body": "not json"},
      {"status": 302, "headers": {"Location": "http://127.0.0.1:9/x"}},
      {"body": {"data": [
        {"id": "refused", "recording_at": "2025-03-12T09:15:00Z"},
        {"id": "nolink", "recording_at": "2025-03-12T09:16:00Z"},
        {"id": "ftp", "recording_at": "2025-03-12T09:17:00Z"},
        {"id": "slow", "recording_at": "2025-03-12T09:18:00Z"},
        {"id": "gone", "recording_at": "2025-03-12T09:19:00Z"}]}}],
    "/api/v1/public/recordings/refused": [{"status": 401}],
    "/api/v1/public/recordings/nolink": [{"body": {"data": {"x": 1}}}],
    "/api/v1/public/recordings/nolink/audio-url?expires_in=3600": [{"body": {"data": {"a": "ftp://x", "b": 3}}}],
    "/api/v1/public/recordings/ftp": [{"body": {}}],
    "/api/v1/public/recordings/ftp/audio-url?expires_in=3600": [{"body": {"data": {"a": "ftp://x", "b": "{base}/f/ftp.ogg"}}}],
    "/f/ftp.ogg": [{"body": "ogg"}],
    "/api/v1/public/recordings/slow": [{"body": {}}],
    "/api/v1/public/recordings/slow/audio-url?expires_in=3600": [{"body": {"data": "{base}/f/slow.mp3"}}],
    "/f/slow.mp3": [{"chunks": [[0, "part"], [5, "rest"]]}],
    "/api/v1/public/recordings/gone": [{"body": {}}],
    "/api/v1/public/recordings/gone/audio-url?expires_in=3600": [{"body": {"data": "{base}/f/gone.mp3"}}],
    "/f/gone.mp3": [{"status": 410}]})");
  // The second chunk of slow.mp3 is held back beyond this limit, so that download breaks off with
  // "part" already written.
  api->download_limit = 500ms;
  // Each call makes one run and so takes the next answer of the list route.
  auto expect_error = [&](const std::string& want) {
    auto r = run();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().full(), want);
  };
  expect_error("Pocket refused the API key: make a new one in Pocket.");
  expect_error("Pocket refused the API key: make a new one in Pocket.");
  expect_error("Pocket answered 500 Internal Server Error.");
  {
    auto r = run();
    ASSERT_FALSE(r);
    // Just the prefix is compared, since the JSON parser's own message follows it.
    EXPECT_TRUE(r.error().full().starts_with("error decoding response body: ")) << r.error().full();
  }
  // The redirect leads from HTTPS to plain HTTP and is refused with the address named.
  expect_error("Could not reach Pocket: refusing to follow a redirect to http://127.0.0.1:9/x: not an HTTPS address.");

  auto r = run();
  ASSERT_TRUE(r) << r.error().full();
  // A failure within one recording, even a refused key, gives a line and the next recording is
  // still tried.
  ASSERT_EQ(r->report.size(), 5u);
  EXPECT_EQ(r->report[0], "refused: no audio (Pocket refused the API key: make a new one in Pocket.), next time");
  EXPECT_EQ(r->report[1], "nolink: no audio (no audio link in Pocket's answer), next time");
  EXPECT_EQ(r->report[2], "imported ftp as 20250312-101700");
  EXPECT_TRUE(r->report[3].starts_with("slow: no audio (Operation timed out")) << r->report[3];
  EXPECT_EQ(r->report[4], "gone: no audio (the download answered 410 Gone), next time");
  // A broken download leaves only its partial file, which does not count.
  auto folder = lib / "imports/pocket";
  EXPECT_TRUE(fs::exists(folder / "20250312-101800-slow.mp3.part"));
  // If a .part file counted as imported, the broken recording would be passed over for good; as it
  // does not, the next run tries it again.
  EXPECT_FALSE(importers::imported(folder, "20250312-101800-slow"));
  // An answer of 410 is noticed before a staging file is left behind, unlike a transfer that
  // breaks midway.
  EXPECT_FALSE(fs::exists(folder / "20250312-101900-gone.mp3.part"));
}

// A line break in the key would end the Authorization header and start a second one, X-Injected.
// The key is checked before anything is sent, so the stub must have seen no request. A client of
// its own is built here because serve() gives the fixture's client a plain key.
TEST_F(PocketRun, KeyWithALineBreakIsNeverSent) {
  serve(R"({"/api/v1/x": [{"body": [1]}]})");
  importers::PocketApi injected("key\r\nX-Injected: 1", stub->base() + "/api/v1", stub->ca_file());
  auto r = injected.get("/x", {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().full(), "the Pocket API key holds a control character (a line break?)");
  EXPECT_TRUE(stub->requests().empty());
}

TEST(PocketParts, ExtensionRule) {
  struct Case {
    const char* address;
    std::optional<std::string> type;
    const char* want;
  };
  // The extension in the address path comes first, with its case kept; the query is ignored.
  // Otherwise the media type decides, trimmed, in any case and without parameters, and .audio is
  // the last resort. An address ending in .json or .PART is not followed, since side files and
  // staging files bear those endings. Nor is one that is too long, empty, holds a percent sign or
  // is a whole hidden name. A control byte makes the media type unusable.
  const Case cases[] = {
      {"https://h/x/a.MP3?x=1.json", std::nullopt, ".MP3"},
      {"https://h/x/audio", "audio/mpeg; charset=binary", ".mp3"},
      {"https://h/x/audio", " AUDIO/X-WAV ", ".wav"},
      {"https://h/x/audio", "audio/mp4", ".m4a"},
      {"https://h/x/audio", "audio/ogg", ".ogg"},
      {"https://h/x/audio", "video/mp4", ".audio"},
      {"https://h/x/audio", std::nullopt, ".audio"},
      {"https://h/x/audio", "audio/mpeg\x01", ".audio"},
      {"https://h/x/.hidden", "audio/ogg", ".ogg"},
      {"https://h/x/a.json", "audio/ogg", ".ogg"},
      {"https://h/x/a.PART", std::nullopt, ".audio"},
      {"https://h/x/a.toolongext", "audio/wav", ".wav"},
      {"https://h/x/a.m%2F", "audio/wav", ".wav"},
      {"https://h/x/a.", std::nullopt, ".audio"},
      {"https://h", "audio/ogg", ".ogg"},
  };
  for (const auto& c : cases) EXPECT_EQ(importers::audio_extension(c.address, c.type), c.want) << c.address;
}

TEST(PocketParts, LinkRule) {
  EXPECT_EQ(importers::audio_link(*json::parse(R"({"data": "https://a"})")), "https://a");
  EXPECT_EQ(importers::audio_link(*json::parse(R"("https://b")")), "https://b");
  EXPECT_EQ(importers::audio_link(*json::parse(R"({"url": "https://c"})")), "https://c");
  EXPECT_EQ(importers::audio_link(*json::parse(R"({"data": {"a": "http://x", "b": "https://d"}})")), "https://d");
  EXPECT_EQ(importers::audio_link(*json::parse(R"({"data": {"a": "http://x"}})")), std::nullopt);
  EXPECT_EQ(importers::audio_link(*json::parse(R"({"data": 5})")), std::nullopt);
}

// The steps share one variable and one store, so their order matters. The environment wins and is
// taken as it stands; an empty or unreadable value sends the lookup on to the store, whose answer
// is trimmed: "  stored\n" gives "stored".
TEST(PocketParts, KeyFromEnvironmentThenSecretStore) {
  platform::FakeSecrets store;
  // The store is captured by reference, so the key added later and the failure set at the end are
  // both seen by the same lookup.
  importers::KeyLookup lookup = [&] { return store.find(importers::POCKET_KEY_SERVICE, ""); };
  ::setenv("KAVRO_POCKET_KEY", " env key ", 1);
  EXPECT_EQ(*importers::pocket_key(lookup), " env key ");  // untrimmed
  ::setenv("KAVRO_POCKET_KEY", "", 1);
  auto none = importers::pocket_key(lookup);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().full(),
            "No Pocket API key. Make one in Pocket (Settings \xE2\x80\xBA Developer \xE2\x80\xBA API Keys), then either\n"
            "  secret-tool store --label='kavro Pocket API key' service kavro-pocket account pocket\n"
            "or set KAVRO_POCKET_KEY.");
  ASSERT_TRUE(store.store("kavro-pocket", "pocket", "l", "  stored\n"));
  ::unsetenv("KAVRO_POCKET_KEY");
  EXPECT_EQ(*importers::pocket_key(lookup), "stored");
  ::setenv("KAVRO_POCKET_KEY", "\xff", 1);  // not UTF-8: the store is asked
  EXPECT_EQ(*importers::pocket_key(lookup), "stored");
  store.unreachable = "no bus";
  // A store that cannot be reached gives the same advice as one without a key, so the user still
  // learns of the environment variable.
  EXPECT_EQ(importers::pocket_key(lookup).error().full(), none.error().full());
}

// A link planted at a download's staging name is replaced, never written
// through.
TEST_F(PocketRun, ADownloadNeverGoesThroughAPlantedLink) {
  serve(R"({
    "/api/v1/public/recordings?page=1&limit=100": [{"body": {"data": [
        {"id": "rec-aaaa-1111", "title": "Standup", "recording_at": "2025-03-12T09:15:00Z", "duration": 60}],
      "pagination": {"has_more": false}}}],
    "/api/v1/public/recordings/rec-aaaa-1111": [{"body": {"data": {"id": "rec-aaaa-1111"}}}],
    "/api/v1/public/recordings/rec-aaaa-1111/audio-url?expires_in=3600": [{"body": {"data": {"url": "{base}/files/a.mp3"}}}],
    "/files/a.mp3": [{"body": "mp3 bytes"}]})");
  auto folder = lib / "imports/pocket";
  fs::create_directories(folder);
  auto secret = dir.write("outside/bashrc", "keep me");
  // Opening this name for writing would follow the link and overwrite the file outside. The link
  // must carry the exact staging name, the final name plus .part, or the test would prove nothing.
  fs::create_symlink(secret, folder / "20250312-101500-rec-aaaa.mp3.part");
  auto r = run();
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(slurp(secret), "keep me");
  // symlink_status does not follow links. A plain is_regular_file on the path would also accept a
  // link to a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "20250312-101500-rec-aaaa.mp3")));
  EXPECT_EQ(slurp(folder / "20250312-101500-rec-aaaa.mp3"), "mp3 bytes");
}
