// The model set-up screen's content: what ModelsData shows for each state of
// the store, the action button, the follow-up and the snapshot step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "app/models.h"
#include "app/presenters/models.h"
#include "tests/app/support/app_fixture.h"

namespace fs = std::filesystem;
using models::State;

TEST(ModelsView, ExplanationFollowsTheStateAndTheTimeLeft) {
  // The tail of the downloading texts; an estimate, when there is one, goes in front of it.
  const std::string rest =
      "You can close this: it carries on in the background and picks up where it stopped if the computer sleeps.";
  // Seconds are rounded to the nearest minute once a minute is reached: 89 s is 1.48 and reads 1
  // min, 90 s is 1.5 and reads 2 min, while 59 s stays "less than a minute". Without an estimate
  // the time is left out, not shown as zero.
  struct Case {
    State state;
    bool estimated, forced;
    double left;
    std::string text;
  } cases[] = {
      {State::Downloading, false, false, 0, rest},
      {State::Downloading, true, false, 59, "Less than a minute left. " + rest},
      {State::Downloading, true, false, 89, "About 1 min left. " + rest},
      {State::Downloading, true, false, 90, "About 2 min left. " + rest},
      {State::Ready, false, true, 0, "About 4 min left. " + rest},
      {State::Paused, false, true, 0, "About 4 min left. " + rest},
      {State::Paused, true, false, 30, "Paused. It picks up where it stopped. Recordings wait in line until it's done."},
      {State::Failed, true, false, 30, "What's already downloaded is kept: trying again picks up where it stopped."},
  };
  // The forced rows read "About 4 min left" with a time left of 0 and even in Ready or Paused, so
  // forcing overrides both the state and the estimate. Unforced, Paused and Failed ignore the 30 s
  // they are given.
  for (const auto& c : cases)
    EXPECT_EQ(models_view::explanation(c.state, c.estimated, c.forced, c.left), c.text) << c.left;
}

TEST(ModelsView, EstimatesOnlyAfterThreeSecondsOfNewBytes) {
  ModelStore s;
  s.table = {{"whisper-ggml", "a", 1000, "w", ""}, {"speakers", "b", 1000, "s", ""}};
  s.state = State::Downloading;
  auto now = ModelStore::Clock::now();
  s.started = now - std::chrono::seconds(10);
  // Bytes that were there before this run; they count as received but not towards the speed.
  s.base = 200;
  s.received = {{"whisper-ggml", 600}, {"speakers", 100}};  // 500 new bytes in 10 s, 1300 to go
  // 700 received less the base of 200 is 500 bytes in 10 s, or 50 a second; the remaining 2000 -
  // 700 = 1300 bytes then take 26 s.
  EXPECT_NEAR(*models_view::seconds_left(s, now), 26.0, 1e-9);
  EXPECT_FALSE(models_view::seconds_left(s, now - std::chrono::seconds(8)));  // 2 s in
  // The base now equals the 600 + 100 received, so the speed would be zero and there is nothing to
  // divide by.
  s.base = 700;  // a resumed download that has not grown
  EXPECT_FALSE(models_view::seconds_left(s, now));
  // The base goes back to the value that gave an estimate, so only the paused state can explain
  // the empty result.
  s.base = 200;
  s.state = State::Paused;
  EXPECT_FALSE(models_view::seconds_left(s, now));
}

namespace {

// A Shell whose store looks at a folder of its own with a two-file table.
struct ModelsScreen {
  // The Shell must stay the first member: members are initialized in this order, and the folder's
  // path is built from s.dir().
  Shell s;
  fs::path folder = s.dir() / "models";
  // Tests that need another table change it before store(), which hands it to the new ModelStore.
  models::Table table{{"whisper-ggml", "w.bin", 3000, "w", std::string(64, '0')},
                      {"speakers", "sub/s.bin", 40, "s", std::string(64, '0')}};

  ModelsScreen() {}
  ModelsData* d() { return s.g().find<ModelsData>(); }
  ModelsPresenter& p() { return s.c().presenter<ModelsPresenter>(); }
  // Replaces the app's store and refreshes the screen. Files that should count from the start have
  // to be placed before the call.
  void store(bool snapshot = false) {
    *s.c().models.write() = ModelStore::make(folder, snapshot, table);
    s.c().show();
  }
  // Flattens each row to "name amount fraction done", so one string comparison covers a whole row,
  // as in "... 2 kB of 3 kB 0.50 false".
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int i = 0; i < d()->rows->rowCount(); ++i) {
      auto r = d()->rows->row<ModelRow>(i);
      out.push_back(fmt::format("{} {} {:.2f} {}", r.name.toStdString(), r.amount.toStdString(), r.fraction, r.done));
    }
    return out;
  }
};

}  // namespace

TEST(ModelsScreen, ReadyHidesTheScreenAndWritesNothingElse) {
  ModelsScreen m;
  spit(m.folder / "whisper-ggml/w.bin", std::string(3000, 'x'));
  spit(m.folder / "speakers/sub/s.bin", std::string(40, 'x'));
  // Taken before the store is swapped, since a ready store only hides the screen and leaves the
  // other fields as they were.
  QString before = m.d()->summary;
  auto rows = m.rows();
  m.store();
  EXPECT_FALSE(m.d()->needed);
  EXPECT_EQ(m.d()->summary, before);  // the last values stay
  EXPECT_EQ(m.rows(), rows);
  EXPECT_TRUE(m.s.c().models.read()->ready());
}

TEST(ModelsScreen, PausedAndFailedOfferTheirAction) {
  ModelsScreen m;
  // Half of the 3000 bytes under the .part name: the row shows 0.50, and the screen opens as
  // paused instead of starting over.
  spit(m.folder / "whisper-ggml/w.bin.part", std::string(1500, 'x'));
  spit(m.folder / "speakers/sub/s.bin", std::string(40, 'x'));
  m.store();
  EXPECT_TRUE(m.d()->needed);
  // The total is 3000 + 40 = 3040 bytes, rounded to 3 kB.
  EXPECT_EQ(m.d()->summary, "Speech and speaker models · 3 kB, once");
  EXPECT_THAT(m.rows(), ::testing::ElementsAre("Whisper large-v3-turbo 2 kB of 3 kB 0.50 false",
                                               "Speaker separation 40 bytes of 40 bytes 1.00 true"));
  EXPECT_EQ(m.d()->action, "Resume");
  EXPECT_TRUE(m.d()->action_primary);
  EXPECT_FALSE(m.d()->running);
  EXPECT_FALSE(m.d()->busy);
  EXPECT_EQ(m.d()->explanation, "Paused. It picks up where it stopped. Recordings wait in line until it's done.");
  {
    // The inner scope ends the write access before show() reads the store again.
    auto st = m.s.c().models.write();
    st->state = State::Failed;
    st->failure = "w.bin arrived damaged and was deleted. Try again.";
  }
  m.s.c().show();
  EXPECT_EQ(m.d()->error, "w.bin arrived damaged and was deleted. Try again.");
  EXPECT_EQ(m.d()->action, "Try Again");
  EXPECT_TRUE(m.d()->action_primary);
}

TEST(ModelsScreen, TheRealTableSumsToItsSummary) {
  ModelsScreen m;
  *m.s.c().models.write() = ModelStore::make(m.folder, false);
  m.s.c().show();
  // The decimal sign comes from separator(), so the test holds whether numbers are written 1.93 or
  // 1,93.
  EXPECT_EQ(m.d()->summary.toStdString(),
            fmt::format("Speech and speaker models · 1{}93 GB, once", models_view::separator()));
}

TEST(ModelsScreen, PauseStopsTheFollowUpAndResumeFinishesTheDownload) {
  ModelsScreen m;
  m.table[0].sha256.clear();  // w.bin cannot be fetched, so the thread fails at once
  m.store();
  emit m.d()->action_clicked("Resume");
  // Still Downloading although the thread fails at once: neither tick() nor the event loop has run
  // since the click, so its result has not been taken up.
  EXPECT_EQ(m.s.c().models.read()->state, State::Downloading);
  EXPECT_TRUE(m.s.c().follow_models.isActive());
  EXPECT_EQ(m.d()->action, "Pause");
  EXPECT_TRUE(m.d()->running);
  emit m.d()->action_clicked("Pause");
  // Pausing wins over the failure that was waiting: the store ends as Paused, not Failed.
  EXPECT_EQ(m.s.c().models.read()->state, State::Paused);
  EXPECT_FALSE(m.s.c().follow_models.isActive());
  EXPECT_EQ(m.d()->action, "Resume");

  // Placed by hand at their lengths, the next run only checks them.
  spit(m.folder / "whisper-ggml/w.bin", std::string(3000, 'x'));
  spit(m.folder / "speakers/sub/s.bin", std::string(40, 'x'));
  emit m.d()->action_clicked("Resume");
  // The follow-up timer cannot fire without an event loop, so the test ticks by hand, for at most
  // 200 × 10 ms of sleep.
  for (int i = 0; i < 200 && m.s.c().models.read()->state == State::Downloading; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m.p().tick();
  }
  EXPECT_EQ(m.s.c().models.read()->state, State::Ready);
  EXPECT_FALSE(m.s.c().follow_models.isActive());
  EXPECT_FALSE(m.d()->needed);
}

TEST(ModelsScreen, AFailedDownloadShowsItsText) {
  ModelsScreen m;
  // Only the second file lacks a digest and the first is already in place, so the error has to
  // name sub/s.bin.
  m.table[1].sha256.clear();
  spit(m.folder / "whisper-ggml/w.bin", std::string(3000, 'x'));
  m.store();
  m.p().start();
  for (int i = 0; i < 200 && m.s.c().models.read()->state == State::Downloading; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m.p().tick();
  }
  // The way out: where the files go, and no promise of a resume.
  EXPECT_EQ(m.d()->error.toStdString(),
            "sub/s.bin has no known digest, so it was not downloaded. The models folder is " + m.folder.string() +
                ": place the files there by hand (the README lists them), then click Try Again.");
  EXPECT_EQ(m.d()->explanation,
            "Try Again checks the files in the models folder; recordings wait in line until every one is there.");
  EXPECT_EQ(m.d()->action, "Try Again");
  // A failure ends the follow-up just as Pause and Ready do.
  EXPECT_FALSE(m.s.c().follow_models.isActive());
}

TEST(ModelsScreen, AFreshFolderShowsTheWayOutAndFilesOfTheirSizesGiveReady) {
  Shell s;
  fs::path folder = s.dir() / "fresh-models";
  ::setenv("KAVRO_MODELS", folder.c_str(), 1);
  *s.c().models.write() = ModelStore::make(folder, false);
  auto* d = s.g().find<ModelsData>();
  ModelsPresenter& p = s.c().presenter<ModelsPresenter>();
  p.start();
  for (int i = 0; i < 300 && s.c().models.read()->state == State::Downloading; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    p.tick();
  }
  // The steps below start from the failed state, so the test stops here if the download ended
  // otherwise or is still running.
  ASSERT_EQ(s.c().models.read()->state, State::Failed);
  EXPECT_THAT(d->error.toStdString(), ::testing::HasSubstr("has no known digest, so it was not downloaded. The models "
                                                           "folder is " + folder.string() + ": place the files there"));
  EXPECT_TRUE(d->needed);
  // Sparse files of the table's sizes, placed by hand, then "Try Again".
  for (const auto& f : models::files()) {
    // The path comes from the store itself, so the test does not repeat the folder layout.
    fs::path place = s.c().models.read()->place(f);
    fs::create_directories(place.parent_path());
    // resize_file needs an existing file, hence the empty one. Growing it gives the full length
    // without writing gigabytes of data.
    std::ofstream(place).close();
    fs::resize_file(place, f.size);
  }
  emit d->action_clicked("Try Again");
  for (int i = 0; i < 300 && s.c().models.read()->state == State::Downloading; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    p.tick();
  }
  EXPECT_TRUE(s.c().models.read()->ready());
  EXPECT_FALSE(d->needed);
  ::unsetenv("KAVRO_MODELS");
}

TEST(ModelsScreen, TheSnapshotStepShowsMadeUpProgressAndIgnoresClicks) {
  ModelsScreen m;
  // The real table, so the made-up progress is measured against the real sizes.
  m.table = models::files();
  m.store(true);
  // A snapshot store keeps the screen hidden until the "models" step forces it open.
  EXPECT_FALSE(m.d()->needed);
  EXPECT_TRUE(sheets::step(m.s.c(), "models", ""));
  EXPECT_TRUE(m.d()->needed);
  std::string sep = models_view::separator();
  // 0.68 of 1.62 GB is about 1.1 GB; the separator is used twice in the first row.
  EXPECT_THAT(m.rows(), ::testing::ElementsAre(
                            fmt::format("Whisper large-v3-turbo 1{0}1 GB of 1{0}62 GB 0.68 false", sep),
                            "Speaker separation 305 MB of 305 MB 1.00 true"));
  EXPECT_EQ(m.d()->action, "Pause");
  // Pause is the one action here that is not primary; Resume and Try Again are.
  EXPECT_FALSE(m.d()->action_primary);
  EXPECT_TRUE(m.d()->busy);
  EXPECT_THAT(m.d()->explanation.toStdString(), ::testing::StartsWith("About 4 min left. You can close this"));
  emit m.d()->action_clicked("Pause");
  // The state under the forced screen is Ready, and the click must not turn it into Paused.
  EXPECT_EQ(m.s.c().models.read()->state, State::Ready);
  EXPECT_FALSE(m.s.c().models.read()->ready());  // the queue waits while it is forced
}
