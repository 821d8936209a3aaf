// kavro-import killed at random moments, again and again: every meeting ends
// up imported exactly once and in line, and nothing is left half-made.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

#include "core/json.h"
#include "core/meta.h"
#include "core/process.h"
#include "tests/core/wispr_fixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// HOME, KAVRO_HOME and TMPDIR point below `dir`, so the child finds the fixture's Wispr folder and
// not the user's own. The bus address names a socket that the test does not create.
process::Command import_command(const TempDir& dir) {
  process::Command c(KAVRO_BINARY_DIR "/bin/kavro-import", {"wispr"});
  c.set = {{"HOME", (dir / "home").string()},
           {"KAVRO_HOME", (dir / "kavro").string()},
           {"TMPDIR", (dir / "tmp").string()},
           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "no-bus").string()}};
  c.unset = {"KAVRO_POCKET_KEY", "DISPLAY"};
  c.in = c.out = c.err = process::Stdio::Null;
  return c;
}

}  // namespace

TEST(ImportKilled, EveryMeetingIsQueuedOnceWhateverMomentTheRunsDie) {
  TempDir dir;
  fs::create_directories(dir / "tmp");
  fs::path wispr = dir / "home/Library/Application Support/Wispr Flow";
  const int n = 150;
  std::vector<wispr_fixture::Row> rows;
  // Row i is dated i minutes after 08:00, so no two dates are equal: i = 75 gives 09:15 and the
  // last, 149, gives 10:29.
  for (int i = 0; i < n; ++i)
    rows.push_back({"meeting" + std::to_string(i),
                    fmt::format("'M{}', '2025-03-12 {:02}:{:02}:00 +0000', 1000, null, null, null", i, 8 + i / 60, i % 60)});
  wispr_fixture::database(wispr, rows);
  for (int i = 0; i < n; ++i)
    wispr_fixture::audio(wispr, "meeting" + std::to_string(i), std::chrono::system_clock::now() - 1h,
                         std::string(16 * 1024, char('a' + i % 26)));

  unsigned seed = std::random_device{}();
  // A failure prints the seed, which repeats the draws though not the timing of the processes.
  SCOPED_TRACE(fmt::format("seed {}", seed));
  std::mt19937 random(seed);
  // Each run dies in the middle of its work: once a few more meetings have
  // arrived, and a random moment later.
  std::uniform_int_distribution<int> more(1, 6), delay_us(0, 400);
  fs::path imports = dir / "kavro/data/imports/wispr";
  // Counts entries of any kind, .part files too. Until a run has made the folder the iterator sets
  // ec, and the count is 0 instead of an exception.
  auto arrived = [&] {
    std::error_code ec;
    int count = 0;
    for (fs::directory_iterator it(imports, ec), end; !ec && it != end; it.increment(ec)) ++count;
    return count;
  };
  for (int kill = 0; kill < 40; ++kill) {
    auto child = process::Child::spawn(import_command(dir));
    ASSERT_TRUE(child);
    int until = arrived() + more(random);
    auto deadline = process::Clock::now() + 10s;
    // With 10 entries there and a draw of 3, this waits for 13. A child that ends early, or 10
    // seconds, also ends the wait, so a run with little left to do cannot hang the loop.
    while (arrived() < until && !child->try_wait() && process::Clock::now() < deadline)
      std::this_thread::sleep_for(50us);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    child->kill_and_wait();
  }
  // One run left alone must finish whatever the killed ones began.
  auto last = process::run(import_command(dir), {}, 120s);
  ASSERT_TRUE(last && last->status.success());

  fs::path library = dir / "kavro/data";
  std::set<std::string> audio;
  for (const auto& e : fs::directory_iterator(imports)) {
    std::string name = e.path().filename().string();
    EXPECT_FALSE(name.ends_with(".part")) << name;
    if (name.ends_with(".ogg")) audio.insert(fs::canonical(e.path()).string());
  }
  EXPECT_EQ(audio.size(), std::size_t(n));
  std::set<std::string> queued;
  for (const auto& e : fs::directory_iterator(library)) {
    if (!e.is_directory() || e.path().filename() == "imports") continue;
    Json m = meta::read(e.path());
    ASSERT_TRUE(m.contains("source_path")) << "a folder without a recording: " << e.path();
    EXPECT_EQ(m["status"], "waiting") << e.path();
    // insert() reports false when two meeting folders name the same recording.
    EXPECT_TRUE(queued.insert(m["source_path"].get<std::string>()).second) << "imported twice: " << e.path();
  }
  // Equal sets mean that each recording has its meeting and that no meeting points elsewhere. The
  // names in `audio` were made canonical to match source_path.
  EXPECT_EQ(queued, audio);
}
