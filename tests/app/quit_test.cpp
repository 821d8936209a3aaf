// Every way of quitting passes the quit guard: a call that still records is
// stopped and put in line before the event loop ends.
#include <signal.h>

#include <QApplication>
#include <QQuickWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/startup.h"
#include "tests/app/support/app_fixture.h"
#include "tests/app/support/fake_recorder.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int stops = 0;
  std::vector<fs::path> queued;
  bool timed_out = false;
};

// Runs the event loop with a recording call until `quit` ends it.
Outcome quit_while_recording(Shell& s, const std::function<void()>& quit) {
  // The recorder is shared with the app's state, so its stop count can still be read here once the
  // loop has ended.
  auto recorder = std::make_shared<FakeRecorder>();
  // The callback holds its own share of this list, because it stays in the shell's state after
  // this function has returned.
  auto queued = std::make_shared<std::vector<fs::path>>();
  {
    // The write handle lives only for this block, so it is released before the loop runs the quit.
    auto calls = s.c().calls.write();
    calls->quit_recorder = recorder;
    calls->put_in_line = [queued](const fs::path& p) -> Result<> {
      queued->push_back(p);
      return {};
    };
  }
  Outcome out;
  // A zero timer fires once exec() is running. A quit called before that would have no effect on
  // the loop.
  QTimer::singleShot(0, quit);
  QTimer::singleShot(5000, [&] {
    out.timed_out = true;
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  out.stops = recorder->stops;
  out.queued = *queued;
  return out;
}

void expect_put_in_line(const Outcome& o) {
  EXPECT_FALSE(o.timed_out);
  EXPECT_EQ(o.stops, 1);
  // Comparing the whole list also catches a call that is put in line twice.
  EXPECT_EQ(o.queued, (std::vector<fs::path>{"/calls/20261231-101500.m4a"}));
}

}  // namespace

TEST(Quit, TheMenusQuitStopsTheCallAndPutsItInLine) {
  Shell s;
  expect_put_in_line(quit_while_recording(s, [&] { emit s.g().find<AppMenu>()->picked("quit"); }));
}

TEST(Quit, TheTraysQuitStopsTheCallAndPutsItInLine) {
  Shell s;
  expect_put_in_line(quit_while_recording(s, [&] { emit s.g().find<TrayData>()->quit(); }));
}

TEST(Quit, ClosingTheWindowWithoutATrayStopsTheCall) {
  Shell s;
  // Qt ends the loop on a close only with this flag set, and only when a visible window was the
  // last one, so the window is shown first.
  QApplication::setQuitOnLastWindowClosed(true);
  ASSERT_TRUE(s.c().app->show());
  expect_put_in_line(quit_while_recording(s, [&] { s.c().app->window()->close(); }));
}

TEST(Quit, SigtermStopsTheCallAndPutsItInLine) {
  Shell s;
  // The handler has to be installed before the signal is raised: the default action of SIGTERM
  // would end the test process.
  startup::quit_on_sigterm();
  expect_put_in_line(quit_while_recording(s, [] { raise(SIGTERM); }));
}

TEST(Quit, NothingRecordingIsLeftAlone) {
  Shell s;
  auto recorder = std::make_shared<FakeRecorder>();
  recorder->running = false;
  bool queued = false;
  {
    auto calls = s.c().calls.write();
    calls->quit_recorder = recorder;
    calls->put_in_line = [&](const fs::path&) -> Result<> {
      queued = true;
      return {};
    };
  }
  QTimer::singleShot(0, [&] { emit s.g().find<AppMenu>()->picked("quit"); });
  // The menu's quit is what ends this loop, so an idle recorder must not hold it back.
  QCoreApplication::exec();
  EXPECT_EQ(recorder->stops, 0);
  EXPECT_FALSE(queued);
}
