// The built kavro-app starts the queue and runs a waiting recording through
// the pipeline command it finds in a checkout's build, then gives the lock up.
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/model/library_list.h"
#include "app/model/model_store.h"
#include "tests/app/support/run_app.h"
#include "tests/queue/fixture.h"
#include "tests/support/memos_fixture.h"

namespace fs = std::filesystem;

namespace {

// The queue waits for the speech models: every file at its length, sparse.
void use_models(const TempDir& dir) {
  fs::path models = dir / "models";
  for (const auto& f : models::files()) {
    fs::path p = models / f.folder / f.name;
    spit(p, "");
    ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(f.size)), 0) << p;
  }
  ::setenv("KAVRO_MODELS", models.c_str(), 1);
}

}  // namespace

TEST(AppRun, AWaitingRecordingIsProcessedAndTheLockGivenBackAtQuit) {
  TempDir dir;
  fs::path home = dir / "home", data = home / "data";
  dir.write("home/Cargo.toml", "");
  fs::create_directories(home / "target/release");
  fs::copy_file(kStandIn, home / "target/release/kavro");
  fs::path source = dir.write("a.m4a", "audio");
  dir.write("home/data/r1/meta.json", waiting_json("r1", source));
  use_models(dir);
  auto child = process::Child::spawn(app_command(dir, {"--library", data.string()}));
  ASSERT_TRUE(child) << child.error().full();
  auto status = [&] {
    auto m = files::read<Json>(data / "r1/meta.json");
    return m && m->contains("status") ? (*m)["status"].get<std::string>() : std::string();
  };
  EXPECT_TRUE(eventually([&] { return status() == "done"; }, std::chrono::seconds(30))) << status();
  EXPECT_TRUE(fs::exists(data / ".queue.lock"));
  child->kill(SIGTERM);
  auto ended = child->wait_until(process::Clock::now() + std::chrono::seconds(30));
  ASSERT_TRUE(ended);
  std::string out, err;
  child->read_all(out, err);
  EXPECT_EQ(ended->code, 0) << err;
  EXPECT_FALSE(fs::exists(data / ".queue.lock"));
  EXPECT_NE(files::read_text(data / "r1/run.log").value_or("").find(" \u00b7 kavro "), std::string::npos);
}

TEST(AppRun, AFirstStartMakesTheLibraryFolderAndTakesTheLock) {
  TempDir dir;  // an empty home: no library folder yet
  use_models(dir);
  fs::path data = dir / "home/data";
  auto child = process::Child::spawn(app_command(dir, {}));
  ASSERT_TRUE(child) << child.error().full();
  EXPECT_TRUE(eventually([&] { return fs::exists(data / ".queue.lock"); }, std::chrono::seconds(30)));
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // a few heartbeats
  child->kill(SIGTERM);
  auto ended = child->wait_until(process::Clock::now() + std::chrono::seconds(30));
  ASSERT_TRUE(ended);
  std::string out, err;
  child->read_all(out, err);
  EXPECT_EQ(err.find("Could not take the queue's lock"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_directory(data));
}

namespace {

using memos_fixture::silence;
using memos_fixture::stamp_ago;

// A library beside a checkout's stand-in pipeline, models in place, and
// Sound Recorder's folder with today's memo, a short one, yesterday's and
// an empty one; the program runs outside snapshot mode.
struct MemosRun {
  TempDir dir;
  fs::path data = dir / "home/data", memos = dir / "xdg/org.gnome.SoundRecorder";
  std::string today = stamp_ago(3) + " today.ogg";

  explicit MemosRun(const std::string& settings) {
    dir.write("home/Cargo.toml", "");
    fs::create_directories(dir / "home/target/release");
    fs::copy_file(kStandIn, dir / "home/target/release/kavro");
    fs::create_directories(data);
    use_models(dir);
    dir.write("settings.json", settings);
    silence(memos / today, 61);
    silence(memos / (stamp_ago(2) + " short.opus"), 30);
    silence(memos / (stamp_ago(86400 + 7200) + " yesterday.flac"), 61);
    spit(memos / (stamp_ago(1) + " empty.wav"), "");
  }
  std::vector<Recording> recordings() const { return library::load(data); }
  Json settings() const { return files::read<Json>(dir / "settings.json").value_or(Json()); }
};

void quit(process::Child& child) {
  child.kill(SIGTERM);
  auto ended = child.wait_until(process::Clock::now() + std::chrono::seconds(30));
  ASSERT_TRUE(ended);
  std::string out, err;
  child.read_all(out, err);
  EXPECT_EQ(ended->code, 0) << err;
}

}  // namespace

TEST(AppRun, TodaysMemoComesInByItselfAndIsProcessed) {
  MemosRun run(R"({"minMinutes": 1})");
  auto child = process::Child::spawn(app_command(run.dir, {"--library", run.data.string()}));
  ASSERT_TRUE(child) << child.error().full();
  // Taken once its size stood still 60 s, then run by the pipeline.
  auto done = [&] {
    auto recs = run.recordings();
    return recs.size() == 1 && Recording::run_state(recs[0]) == RunState::Done;
  };
  EXPECT_TRUE(eventually(done, std::chrono::seconds(150)));
  std::this_thread::sleep_for(std::chrono::seconds(6));  // one more scan
  auto recs = run.recordings();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(fs::path(recs[0].meta.source_path.value_or("")).filename(), run.today);
  EXPECT_EQ(recs[0].meta.source.value_or(""), "iphone");
  EXPECT_TRUE(run.settings().contains("autoSince")) << run.settings().dump();
  quit(*child);
}

TEST(AppRun, WithIntakeOffNothingComesInAndNoStartIsWritten) {
  MemosRun run(R"({"minMinutes": 1, "autoProcess": false})");
  auto child = process::Child::spawn(app_command(run.dir, {"--library", run.data.string()}));
  ASSERT_TRUE(child) << child.error().full();
  EXPECT_TRUE(eventually([&] { return fs::exists(run.data / ".queue.lock"); }, std::chrono::seconds(30)));
  std::this_thread::sleep_for(std::chrono::seconds(70));
  EXPECT_TRUE(run.recordings().empty());
  EXPECT_FALSE(run.settings().contains("autoSince")) << run.settings().dump();
  quit(*child);
}
