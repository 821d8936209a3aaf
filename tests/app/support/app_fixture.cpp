/*
 * Sets up a controller on a throwaway copy of a library inside the test process. The order
 * matters: the application object comes first, then the environment and settings file, then the
 * library's copy, and last the preferences and controller that depend on them.
 */
#include "tests/app/support/app_fixture.h"

#include <QApplication>
#include <QQuickWindow>

#include "app/startup.h"

namespace fs = std::filesystem;

void ensure_app() {
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv, so they are static and outlive this call.
  static int argc = 1;
  static char name[] = "app-test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

Shell::Shell(bool snapshot, const std::string& settings_json, const fs::path& source) {
  ensure_app();
  // Nothing a test does may reach the user's own files.
  setenv("KAVRO_PREFS", (dir_ / "settings.json").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  setenv("KAVRO_HOME", (dir_ / "home").c_str(), 1);
  if (snapshot)
    setenv("KAVRO_SNAPSHOT", (dir_ / "shot").c_str(), 1);
  else
    unsetenv("KAVRO_SNAPSHOT");
  dir_.write("settings.json", settings_json);
  fs::create_directories(dir_ / "xdg");
  library_ = dir_ / "data";
  fs::copy(source.empty() ? fs::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library" : source, library_,
           fs::copy_options::recursive);
  auto made = startup::make_controller(library_, Prefs::load(), snapshot);
  // A constructor has no result to return, so a failure is thrown and ends the test with its text.
  if (!made) throw std::runtime_error(made.error().full());
  controller_ = std::move(*made);
}

std::vector<std::string> Shell::row_ids() {
  std::vector<std::string> ids;
  RowList* rows = g().find<App>()->rows;
  for (int i = 0; i < rows->count(); ++i) {
    ListRow r = rows->row<ListRow>(i);
    if (!r.heading) ids.push_back(r.id.toStdString());
  }
  return ids;
}
