// kavro-app over a library holding one JSON file of 300,000 members (a
// recording's corrections, the ignored words, the preferences): the window
// draws with the recording open in no more than twice its time without it.
#include <chrono>

#include <QImage>
#include <gtest/gtest.h>

#include "tests/app/support/run_app.h"
#include "tests/support/hostile_inputs.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kOpen = "20261230-093000";

// The quicker of two runs, with the file (if any) at its place below the
// test's folder.
double start(const std::string& place, const std::string& text) {
  double best = 1e9;
  for (int i = 0; i < 2; ++i) {
    TempDir dir;
    fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library", dir / "data", fs::copy_options::recursive);
    if (!place.empty()) spit(dir / place, text);
    auto began = Clock::now();
    AppRun run = run_app(dir, {"--library", (dir / "data").string()},
                         {{"KAVRO_SNAPSHOT", (dir / "app").string()},
                          {"KAVRO_STEPS", std::string("select:") + kOpen + ";shot:note"}});
    double took = std::chrono::duration<double>(Clock::now() - began).count();
    EXPECT_EQ(run.code, 0) << place << ": " << run.err;
    EXPECT_FALSE(QImage(QString::fromStdString((dir / "app-note-0.png").string())).isNull()) << place;
    best = std::min(best, took);
  }
  return best;
}

}  // namespace

TEST(HostileStart, AnObjectOfManyMembersKeepsTheWindowWaitingNoLonger) {
  const double plain = start("", "");
  const std::string object = hostile::many_members(300'000);
  for (const std::string place :
       {std::string("data/") + kOpen + "/corrections.json", std::string("data/dictionary-ignored.json"),
        std::string("settings.json")}) {
    double took = start(place, object);
    EXPECT_LE(took, 2 * plain) << place << ": " << took << " s against " << plain << " s";
  }
}
