// The built kavro-app starts the queue and runs a waiting recording through
// the pipeline command it finds in a checkout's build, then gives the lock up.
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/model/model_store.h"
#include "tests/app/support/run_app.h"
#include "tests/queue/fixture.h"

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
