// A call recorded through the Controller with the main window shown, on a
// private PulseAudio daemon with null outputs and tones on both sides: the
// main-thread time of each recording tick (Controller::tick_call, which ends
// in show_call), and the whole process's CPU share while the call runs.
// Usage: bench_call_tick [seconds]  (default 60)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/calls.h"
#include "app/startup.h"
#include "bench/call_audio.h"
#include "bench/note_bench.h"
#include "bench/cpu_time.h"
#include "platform/audio/audio.h"
#include "record/recorder.h"
#include "tests/platform/audio_daemon.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Takes its own copy, so sorting leaves the caller's samples in tick order. The index is q times
// the count, cut down: of 900 samples, 0.5 reads index 450 and 0.95 index 855. The cap at the last
// index makes q = 1.0 give the largest sample; an empty list gives 0.
double at(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * double(v.size())))];
}

// Runs the event loop until `done` holds or the time is up.
template <class F>
bool spin(F done, std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  // The condition is tested first, so one that already holds returns without running the loop at
  // all.
  while (!done() && Clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // With no events waiting, processEvents returns at once. Without this sleep the loop would
    // spin and its own work would be counted in the process CPU share.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Asked again, so a condition met in the last pass still counts after the time is up.
  return done();
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 60;
  testing_audio::Daemon daemon;
  if (!bench::use_daemon(daemon)) return 1;
  fs::path root = daemon.dir / "bench";
  fs::create_directories(root / "data");
  std::FILE* prefs = std::fopen((root / "settings.json").c_str(), "w");
  if (!prefs) return 1;
  std::fputs("{\"callNoticeSeen\": true}\n", prefs);
  std::fclose(prefs);
  note_bench::keep_to(root);
  unsetenv("KAVRO_SNAPSHOT");
  // Qt is shown the program name alone, not the seconds. QApplication keeps a reference to this
  // count, so it has to outlive qt.
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  auto made = startup::make_controller(root / "data", Prefs::load(), false);
  if (!made) {
    fmt::print(stderr, "{:#}\n", made.error());
    return 1;
  }
  auto c = *made;
  if (auto shown = c->app->show(); !shown) {
    fmt::print(stderr, "{:#}\n", shown.error());
    return 1;
  }

  // Optional, so the players can be stopped before the report; an early return ends them too,
  // ahead of the daemon declared above.
  std::optional<bench::Tones> tones;
  // The tone also plays while the recording starts and the panel settles, hence longer than the
  // measured stretch: 70 s for 60.
  tones.emplace(daemon, seconds + 10);

  // The Controller's own 66 ms timer, its body timed.
  c->presenter<CallsPresenter>().record();
  // Left running, it would tick the call a second time beside the timer below.
  c->keep_up_with_call.stop();
  std::vector<double> wall_ms, cpu_ms;
  QTimer timer;
  timer.setInterval(66);
  // Qt's default coarse timer may be off by 5 % of the interval, about 3 ms here.
  timer.setTimerType(Qt::PreciseTimer);
  // Ticks run from the start, but their times are kept only while this is set, which leaves out
  // the start and the stop.
  bool timing = false;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QElapsedTimer t;
    double cpu0 = bench::thread_cpu();
    t.start();
    c->presenter<CallsPresenter>().tick_call();
    double w = t.nsecsElapsed() / 1e6, u = (bench::thread_cpu() - cpu0) * 1000;
    if (timing) {
      wall_ms.push_back(w);
      cpu_ms.push_back(u);
    }
  });
  timer.start();
  auto recorder = [&] { return c->calls.read()->recorder->state(); };
  if (!spin([&] { return recorder() == record::RecorderState::Recording; }, std::chrono::seconds(15))) {
    std::fprintf(stderr, "the recording did not start\n");
    return 1;
  }
  if (!c->g().find<Calls>()->active) {
    std::fprintf(stderr, "the live panel is not shown\n");
    return 1;
  }
  spin([] { return false; }, std::chrono::seconds(1));  // the panel drawn once

  timing = true;
  double cpu0 = bench::process_cpu();
  auto t0 = Clock::now();
  spin([] { return false; }, std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
  // Measured rather than taken from the argument, since the last pass of spin can run over.
  double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  double cpu = bench::process_cpu() - cpu0;
  timing = false;
  std::string elapsed = c->g().find<Calls>()->elapsed.toStdString();

  emit c->g().find<Calls>()->stop();
  // The timer still ticks while the recording winds down. The result is not looked at: the report
  // is printed even if Idle is not reached in time.
  spin([&] { return recorder() == record::RecorderState::Idle; }, std::chrono::seconds(60));
  timer.stop();
  tones.reset();

  double sum = 0;
  for (double v : cpu_ms) sum += v;
  fmt::print("call of {:.1f} s with the panel shown (Calls.elapsed {}), {} ticks\n", wall, elapsed, wall_ms.size());
  fmt::print("tick_call + show_call per tick: median {:.3f} ms, 95th {:.3f} ms, worst {:.3f} ms wall; "
             "cpu mean {:.3f} ms (goal < 1 ms)\n",
             at(wall_ms, 0.5), at(wall_ms, 0.95), at(wall_ms, 1.0), cpu_ms.empty() ? 0 : sum / cpu_ms.size());
  // Every thread adds to the CPU time, so the share can pass 100 %: 3 s of CPU in 60 s is 5 %.
  fmt::print("process CPU (recorder, controller, window): {:.3f} s in {:.1f} s = {:.2f} % of one core\n", cpu, wall,
             100 * cpu / wall);
  return 0;
}
