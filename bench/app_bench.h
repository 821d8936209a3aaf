// What the benchmarks of the windowed program share: the --recordings
// option, a Controller over a library (files and environment: note_bench.h),
// and timing to the window's next drawn frame.
#pragma once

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

inline double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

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
