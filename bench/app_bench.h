// What the benchmarks of the windowed program share: the --recordings
// option, a Controller over a library (files and environment: note_bench.h),
// and timing to the window's next frame.
#pragma once

// Before Qt, whose `emit` would clash.
#include "bench/library_gen.h"
#include "bench/note_bench.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTimer>

#include <fmt/format.h>

#include "app/controller.h"
#include "app/startup.h"

namespace app_bench {

// The number after --recordings, else `fallback`.
inline std::size_t recordings(int argc, char** argv, std::size_t fallback = 10000) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--recordings") return std::strtoul(argv[i + 1], nullptr, 10);
  return fallback;
}

// A fresh folder `name`-<pid> in the temporary folder holding a generated
// library of `count` recordings in its "data" and the program's own files
// (note_bench::keep_to); its path.
inline std::filesystem::path generated(const std::string& name, std::size_t count) {
  std::filesystem::path root = std::filesystem::temp_directory_path() / fmt::format("{}-{}", name, getpid());
  bench::LibraryGen(1).make(root / "data", count);
  note_bench::keep_to(root);
  return root;
}

// The Controller over `library`, with the speech models taken as installed (so
// the window shows the notes, not their set-up screen); exits when it cannot
// be made.
inline std::shared_ptr<Controller> controller(const std::filesystem::path& library) {
  auto made = startup::make_controller(library, Prefs::load(), false);
  if (!made) {
    fmt::print(stderr, "{:#}\n", made.error());
    std::exit(1);
  }
  (*made)->models.write()->state = models::State::Ready;
  (*made)->show();
  return *made;
}

// The main window at 1200 × 800, shown.
inline QQuickWindow* shown_window(Controller& c) {
  QQuickWindow* w = c.app->window();
  w->resize(1200, 800);
  w->show();
  return w;
}

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Waits for the window's next frame; the time from `since` to it.
inline double next_frame(QQuickWindow* w, Clock::time_point since) {
  QEventLoop frame;
  QObject::connect(w, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
  QTimer::singleShot(5000, &frame, &QEventLoop::quit);
  w->requestUpdate();
  frame.exec();
  return ms(Clock::now() - since);
}

// The median and the worst of some timings.
struct Spread {
  double median, worst, least;
};
inline Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.back(), v.front()};
}

// Runs `act`, then waits for the window's next drawn frame; the time between.
inline double to_frame(QQuickWindow* w, const std::function<void()>& act) {
  QEventLoop loop;
  auto c = QObject::connect(w, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  auto t0 = std::chrono::steady_clock::now();
  act();
  w->update();
  loop.exec();
  QObject::disconnect(c);
  return ms(std::chrono::steady_clock::now() - t0);
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A key press and release with its text, sent to the window.
inline void key(QQuickWindow* w, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
  QCoreApplication::sendEvent(w, &release);
}

}  // namespace app_bench
