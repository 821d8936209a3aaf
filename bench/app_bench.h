// What the benchmarks of the windowed program share: the --recordings
// option and a Controller over a library (files and environment: note_bench.h).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QEventLoop>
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

// Runs `act`, then waits for the window's next drawn frame; the
// milliseconds between.
inline double to_frame(QQuickWindow* w, const std::function<void()>& act) {
  QEventLoop loop;
  auto c = QObject::connect(w, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  auto t0 = std::chrono::steady_clock::now();
  act();
  w->update();
  loop.exec();
  QObject::disconnect(c);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace app_bench
