// Times the settings window's refresh (SettingsPresenter::show_settings)
// over a generated library of 10,000 recordings, the keys in an in-memory
// store, the window open offscreen with the software renderer.
//
//   bench_settings_window [--recordings N]
#include "bench/app_bench.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <QApplication>
#include <QQuickWindow>

#include "app/presenters/settings.h"
#include "platform/secrets.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  std::size_t count = app_bench::recordings(argc, argv);
  fs::path root = app_bench::generated("kavro-bench-settings", count);
  fs::path library = root / "data";
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  auto c = app_bench::controller(library);
  platform::FakeSecrets keys;
  (void)keys.store(platform::SECRETS_SERVICE, "pocket-api-key", "kavro", "pk-bench");
  c->keys.secrets = &keys;
  c->view.write()->prefs.set("autoImport.pocket", true);

  auto& settings = c->presenter<SettingsPresenter>();
  settings.open_settings();
  std::vector<double> times;
  for (int round = 0; round < 50; ++round) {
    auto t = Clock::now();
    settings.show_settings();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
  }
  std::sort(times.begin(), times.end());
  fmt::print("{} recordings: show_settings median {:.3f} ms, worst {:.3f} ms (goal 10 ms)\n",
             c->view.read()->recordings.size(), times[times.size() / 2], times.back());
  c.reset();
  fs::remove_all(root);
}
