// kavro-app over a library holding one JSON file of 300,000 members (a
// recording's corrections, the ignored words, the preferences), or a
// dictionary entry of 16 MB: the window draws in no more than twice its time
// without it. Over Sound Recorder's folder holding hostile files, its main
// thread answers throughout; with its main thread held, SIGTERM still ends it.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include <QImage>
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "app/startup.h"
#include "core/meta.h"
#include "platform/one_copy.h"
#include "tests/app/support/run_app.h"
#include "tests/support/hostile_inputs.h"
#include "tests/support/memos_fixture.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kOpen = "20261230-093000";

// The quicker of two runs of the steps, with the file (if any) at its place
// below the test's folder.
double start(const std::string& place, const std::string& text,
             const std::string& steps = std::string("select:") + kOpen + ";shot:note",
             const char* shot = "app-note-0.png") {
  double best = 1e9;
  for (int i = 0; i < 2; ++i) {
    TempDir dir;
    fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library", dir / "data", fs::copy_options::recursive);
    if (!place.empty()) spit(dir / place, text);
    auto began = Clock::now();
    AppRun run = run_app(dir, {"--library", (dir / "data").string()},
                         {{"KAVRO_SNAPSHOT", (dir / "app").string()},
                          {"KAVRO_STEPS", steps}});
    double took = std::chrono::duration<double>(Clock::now() - began).count();
    EXPECT_EQ(run.code, 0) << place << ": " << run.err;
    EXPECT_FALSE(QImage(QString::fromStdString((dir / shot).string())).isNull()) << place;
    best = std::min(best, took);
  }
  return best;
}

}  // namespace

TEST(HostileStart, AnObjectOfManyMembersKeepsTheWindowWaitingNoLonger) {
  const double plain = start("", "");
  const std::string object = hostile::many_members(300'000);
  for (const std::string& place :
       {std::string("data/") + kOpen + "/corrections.json", std::string("data/dictionary-ignored.json"),
        std::string("settings.json")}) {
    double took = start(place, object);
    EXPECT_LE(took, 2 * plain) << place << ": " << took << " s against " << plain << " s";
  }
}

// The list cuts what a row shows before the screen measures it: a name of
// 16 MB opens the screen within twice the time of the same 16 MB in a part
// no row shows (the notes), which the file's reading costs either way.
TEST(HostileStart, ADictionaryEntryOf16MbOpensTheScreenNoSlower) {
  const std::string steps = "sidebar:dictionary;shot:dictionary";
  const std::string big(16 << 20, 'N');
  const double unshown = start("data/dictionary.yml", "people:\n  - name: Nadia\n    notes: " + big + "\n", steps,
                               "app-dictionary-0.png");
  const double shown =
      start("data/dictionary.yml", "people:\n  - name: " + big + "\n  - name: Nadia\n", steps, "app-dictionary-0.png");
  EXPECT_LE(shown, 2 * unshown) << shown << " s against " << unshown << " s";
}

namespace {

// Sound Recorder's folder holding a good memo beside every kind of hostile
// entry: a link to a device and a FIFO named as audio, names that are not
// UTF-8, and the database given.
void hostile_memos(const fs::path& folder, const std::function<void(const fs::path&)>& database) {
  fs::path good = folder / (memos_fixture::stamp_ago(1) + " good.ogg");
  memos_fixture::silence(good, 61);
  fs::create_symlink("/dev/zero", folder / "zero.wav");
  ASSERT_EQ(::mkfifo((folder / "pipe.m4a").c_str(), 0644), 0);
  fs::copy_file(good, folder / "\xff\xfe bad.ogg");
  database(folder / "CloudRecordings.db");
}

}  // namespace

// kavro-app started as a user starts it over each hostile database: a
// start asking the running copy is answered within 1 s every time, through
// every intake scan until the good memo and its copy under a name that is
// not UTF-8 are taken (after their minute of stillness), and the database
// is named once as left out.
TEST(HostileStart, HostileMemoFilesNeverHoldTheMainThread) {
  using namespace std::chrono_literals;
  struct Run {
    const char* what;
    std::function<void(const fs::path&)> database;
    const char* said;
    TempDir dir;
    std::optional<process::Child> app;
  };
  Run runs[] = {
      {"a FIFO", [](const fs::path& db) { ASSERT_EQ(::mkfifo(db.c_str(), 0644), 0); }, "it is not a regular file",
       {}, {}},
      {"a link to a device", [](const fs::path& db) { fs::create_symlink("/dev/zero", db); },
       "it is not a regular file", {}, {}},
      {"an endless view",
       [](const fs::path& db) {
         memos_fixture::sql(db, memos_fixture::kEndlessView);
       },
       "ZCLOUDRECORDING is a view, not a table", {}, {}},
  };
  for (Run& r : runs) {
    spit(r.dir / "settings.json", R"({"minMinutes": 1})");
    hostile_memos(r.dir / "xdg/org.gnome.SoundRecorder", r.database);
    process::Command cmd = app_command(r.dir, {"--library", (r.dir / "data").string()});
    cmd.out = cmd.err = process::Stdio::Append;
    cmd.out_file = cmd.err_file = (r.dir / "log").string();
    auto started = process::Child::spawn(cmd);
    ASSERT_TRUE(started) << started.error().full();
    r.app.emplace(std::move(*started));
  }
  // The first answer once the window is up, then one every 200 ms for 8 s.
  auto ask = [](Run& r, std::chrono::milliseconds wait) {
    auto began = Clock::now();
    one_copy::Claim c = one_copy::claim(r.dir / "runtime", wait);
    EXPECT_EQ(c.kind, one_copy::Claim::Kind::Answered) << r.what;
    return Clock::now() - began;
  };
  for (Run& r : runs) {
    for (int i = 0; i < 600 && !fs::exists(one_copy::socket_path(r.dir / "runtime")); ++i)
      std::this_thread::sleep_for(50ms);
    ask(r, 15s);
  }
  auto taken = [](Run& r) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(r.dir / "data", ec)) {
      Json m = meta::read(e.path());
      if (m.is_object() && m.contains("source_path") && m["source_path"].is_string())
        names.insert(fs::path(m["source_path"].get<std::string>()).filename().string());
    }
    return names;
  };
  auto all_taken = [&] {
    for (Run& r : runs)
      if (taken(r).size() < 2) return false;
    return true;
  };
  auto until = Clock::now() + 150s;
  std::chrono::nanoseconds longest{0};
  while (Clock::now() < until && !all_taken()) {
    for (Run& r : runs) longest = std::max(longest, ask(r, 1s));
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_LT(longest, 1s);
  for (Run& r : runs)
    EXPECT_THAT(taken(r), ::testing::UnorderedElementsAre(::testing::EndsWith(" good.ogg"), "\\xFF\\xFE bad.ogg"))
        << r.what;
  for (Run& r : runs) {
    r.app->kill(SIGTERM);
    auto ended = r.app->wait_until(Clock::now() + 10s);
    ASSERT_TRUE(ended) << r.what;
    EXPECT_EQ(ended->code, 0) << r.what;
    std::string log = slurp(r.dir / "log");
    std::string line = fmt::format("Left out the database {}: {}\n",
                                   (r.dir / "xdg/org.gnome.SoundRecorder/CloudRecordings.db").string(), r.said);
    std::size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << r.what << ": " << log;
    if (at != std::string::npos) { EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "said twice: " << log; }
  }
}

// A main thread held on purpose (the snapshot step "hold") ignores the
// self-pipe; SIGTERM still ends the process within the grace.
TEST(HostileStart, SigtermEndsTheProgramEvenWithItsMainThreadHeld) {
  using namespace std::chrono_literals;
  TempDir dir;
  fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library", dir / "data", fs::copy_options::recursive);
  process::Command cmd = app_command(dir, {"--library", (dir / "data").string()},
                                     {{"KAVRO_SNAPSHOT", (dir / "app").string()},
                                      {"KAVRO_STEPS", "shot:before;hold:60"}});
  cmd.out = cmd.err = process::Stdio::Append;
  cmd.out_file = cmd.err_file = (dir / "log").string();
  auto app = process::Child::spawn(cmd);
  ASSERT_TRUE(app) << app.error().full();
  // The hold begins 150 ms after the first picture.
  for (int i = 0; i < 600 && !fs::exists(dir / "app-before-0.png"); ++i) std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(1s);
  ASSERT_FALSE(app->try_wait()) << slurp(dir / "log");
  auto sent = Clock::now();
  app->kill(SIGTERM);
  auto ended = app->wait_until(sent + startup::kTermGrace + 3s);
  ASSERT_TRUE(ended) << "still running " << std::chrono::duration<double>(Clock::now() - sent).count()
                     << " s after SIGTERM";
  EXPECT_GE(Clock::now() - sent, startup::kTermGrace - 100ms);  // the event loop had its chance
  EXPECT_EQ(ended->signal, SIGTERM);
  EXPECT_THAT(slurp(dir / "log"), ::testing::HasSubstr("ended 5 s after SIGTERM"));
}
