// The model set-up screen's progress lines and the Claude set-up's heartbeat
// step, in the program's window over a large library:
//   1. three lines of 112 bars swaying on the model set-up screen (the models
//      set missing): the main thread's time per frame (goal: under 2 ms);
//   2. lines at progress 0, and lines not animated: the frames they ask for
//      in a second (goal: none);
//   3. the follow step taking a changed look, plus filling the card, over
//      10,000 recordings (goal: under 16 ms).
//
//   bench_claude_setup [--recordings N]
#include "bench/library_gen.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/claude_setup.h"
#include "app/presenters/claude.h"
#include "app/ui/window/models_data.h"
#include "bench/app_bench.h"
#include "bench/cpu_time.h"
#include "bench/note_bench.h"

namespace fs = std::filesystem;

namespace {

QVariantList three_rows(float fraction) {
  QVariantList rows;
  for (const char* name : {"Whisper large-v3-turbo", "Speaker separation", "Voice activity"})
    rows.push_back(QVariant::fromValue(ModelRow{name, "480 MB of 1.6 GB", fraction, false}));
  return rows;
}

// Frames drawn and main-thread time spent over `ms` of the event loop.
std::pair<int, double> frames_over(QQuickWindow* win, int ms) {
  int frames = 0;
  auto counted = QObject::connect(win, &QQuickWindow::frameSwapped, [&] { ++frames; });
  double cpu0 = bench::thread_cpu();
  QTest::qWait(ms);
  double cpu = bench::thread_cpu() - cpu0;
  QObject::disconnect(counted);
  return {frames, cpu};
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = app_bench::recordings(argc, argv);
  char tmpl[] = "/tmp/kavro-bench-claude-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  fs::path root = tmpl;
  note_bench::keep_to(root);
  bench::LibraryGen().make(root / "data", count);
  QGuiApplication app(argc, argv);
  auto c = app_bench::controller(root / "data");
  // The models set missing, so the window shows their set-up screen.
  c->models.write()->state = models::State::Paused;
  c->show();
  if (auto shown = c->app->show(); !shown) return 1;
  QQuickWindow* win = c->app->window();
  win->resize(1200, 800);
  auto* d = c->g().find<ModelsData>();
  PUT(d, running, false);
  d->rows->update(three_rows(0.5f), "name");
  PUT(d, busy, true);
  QTest::qWait(500);

  auto [frames, cpu] = frames_over(win, 3000);
  double per_frame = frames ? cpu * 1000 / frames : 0.0;
  // The same window drawn each frame with only the title's level bars moving:
  // what a frame costs without the lines.
  PUT(d, busy, false);
  PUT(d, running, true);
  QTest::qWait(200);
  auto [base_frames, base_cpu] = frames_over(win, 3000);
  double base = base_frames ? base_cpu * 1000 / base_frames : 0.0;
  PUT(d, running, false);
  PUT(d, busy, true);
  std::printf("three swaying lines of 112 bars: %d frames in 3 s, %.3f ms of main-thread time a frame; the window "
              "redrawn with its level bars alone %.3f ms; the lines' share %.3f ms (goal: < 2 ms)\n",
              frames, per_frame, base, per_frame - base);

  PUT(d, busy, false);
  QTest::qWait(200);
  auto still = frames_over(win, 1000);
  PUT(d, busy, true);
  d->rows->update(three_rows(0.0f), "name");
  QTest::qWait(200);
  auto empty = frames_over(win, 1000);
  std::printf("not animated: %d frames in 1 s; at progress 0: %d frames in 1 s (goal: none)\n", still.first,
              empty.first);

  // The follow step with a finished look to take each time, alternating two
  // stages so the card changes.
  auto& claude = c->presenter<ClaudePresenter>();
  std::vector<double> ms;
  for (int i = 0; i < 40; ++i) {
    Stage stage = i % 2 ? Stage{Stage::Kind::NotSignedIn, {}} : Stage{Stage::Kind::NotInstalled, {}};
    {
      auto s = c->claude.write();
      s->finder = [stage](bool) { return Found{stage, "/usr/bin/claude", "2.1.358"}; };
      s->looked_at.reset();
      s->look(false);
      s->look_worker->wait();
    }
    double t0 = bench::thread_cpu();
    claude.follow();
    ms.push_back((bench::thread_cpu() - t0) * 1000);
    // The look the step started again is taken and dropped before the next round.
    auto s = c->claude.write();
    if (s->look_worker) {
      s->look_worker->wait();
      s->look_worker.reset();
    }
  }
  std::sort(ms.begin(), ms.end());
  std::printf("follow step + card over %zu recordings: median %.3f ms, worst %.3f ms (goal: < 16 ms)\n", count,
              ms[ms.size() / 2], ms.back());
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
