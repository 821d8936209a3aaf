#include "app/startup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/drop_handlers.h"
#include "app/notify_glue.h"
#include "app/tray_glue.h"
#include "app/menus.h"
#include "app/model/library_list.h"
#include "app/queue_glue.h"
#include "app/snapshot.h"
#include "app/ui/frame/frame.h"
#include "app/wiring.h"
#include "core/paths.h"
#include "core/unicode.h"

namespace fs = std::filesystem;

namespace {

int fatal(const Error& e) {
  std::fputs(e.report().c_str(), stderr);
  std::fflush(stderr);
  return 1;
}

// While the window system starts, a fatal message of the toolkit ends the
// program with our report instead of an abort.
std::atomic<bool> starting_window_system{false};
QtMessageHandler previous_handler = nullptr;

void on_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && starting_window_system) {
    fatal(Error(message.toStdString()).context("starting the window system"));
    std::_Exit(1);
  }
  if (previous_handler) previous_handler(type, context, message);
}

// SIGTERM ends the event loop like Quit does: the handler only writes to a
// pipe that the main loop watches.
int term_pipe[2] = {-1, -1};

void on_sigterm(int) {
  char one = 1;
  ssize_t written = write(term_pipe[1], &one, 1);
  (void)written;
}

// Follows the window's scale factor: the first event, and every change after.
class ScaleHook : public QObject {
 public:
  ScaleHook(QQuickWindow* window, WeakController weak) : QObject(window), window_(window), weak_(std::move(weak)) {}

  bool eventFilter(QObject*, QEvent*) override {
    double s = window_->devicePixelRatio();
    if (s != kept_) {
      kept_ = s;
      QTimer::singleShot(0, [weak = weak_] {
        if (auto c = weak.lock()) c->follow_scale();
      });
    }
    return false;
  }

 private:
  QQuickWindow* window_;
  WeakController weak_;
  double kept_ = 0.0;
};

// The frame's hosts show the plain state views until the real screens exist.
void fill_hosts(QQuickWindow* window) {
  const char* views[][2] = {
      {"sidebar_source", "StateSidebar"}, {"list_source", "StateList"},       {"note_source", "StateNote"},
      {"actions_source", "StateNote"},    {"folder_source", "StateNote"},     {"models_source", "StateNote"},
      {"dictionary_source", "StateNote"}, {"speakers_source", "StateSheet"},  {"update_source", "StateSheet"},
      {"add_source", "StateSheet"},       {"reprocess_source", "StateSheet"},
  };
  for (auto& [property, view] : views)
    window->setProperty(property, QUrl(QString("qrc:/Kavro/Window/%1.qml").arg(view)));
}

}  // namespace

namespace startup {

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f)
          out += fmt::format("\\u{{{:x}}}", c);
        else
          out += char(c);
    }
  }
  return out + "\"";
}

Result<fs::path> library_folder(const std::vector<std::string>& args, const char* env_library, const Prefs& prefs) {
  std::optional<fs::path> chosen;
  if (env_library && *env_library) chosen = env_library;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (args[i] != "--library")
      return Error(fmt::format("Unknown argument {}. Usage: kavro-app [--library <dir>]", startup::quoted(args[i])));
    if (i + 1 >= args.size()) return Error("--library takes the library's folder");
    chosen = args[i + 1];
  }
  if (chosen) return *chosen;
  if (prefs.library_path && !prefs.library_path->empty()) return fs::path(*prefs.library_path);
  return library::data_folder();
}

bool snapshot_mode(const char* value) { return value && *value && unicode::valid_utf8(value); }

void quit_on_sigterm() {
  static bool installed = false;
  if (installed || !QCoreApplication::instance()) return;
  if (pipe2(term_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  installed = true;
  auto* notifier = new QSocketNotifier(term_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char drained[16];
    while (read(term_pipe[0], drained, sizeof drained) > 0) {
    }
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = on_sigterm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
}

Result<std::shared_ptr<Controller>> make_controller(const fs::path& library, Prefs prefs, bool snapshot) {
  // 6: the main window, made before anything starts or writes.
  frame::link();
  auto made = MainWindow::create(frame::kRoot);
  if (!made) return std::move(made.error());
  std::unique_ptr<MainWindow> window = std::move(*made);
  fill_hosts(window->window());

  // 7-8: one icon renderer for the window and the note view; the scroll
  // bars overlay the content and take no width.
  auto icon_renderer = std::make_shared<icons::Icons>();
  icons::install(*window->g.icons, icon_renderer);
  double scrollbar_width = 0;
  PUT(window->g.theme, scrollbar_width, scrollbar_width);

  // 9-13: the library with the ticks carried over from redone runs, the
  // secondary screens, the view state, the note view.
  view::State state;
  state.recordings = view::load(library, snapshot);
  state.prefs = std::move(prefs);
  state.screens = Screens::make(library);
  state.settle_selection();
  NoteView note;
  note.player.silent = snapshot;
  note.split = state.prefs.note_split;
  note.scrollbar_width = scrollbar_width;

  // 14: the Controller.
  std::shared_ptr<Controller> c = Controller::make(
      Controller::Parts{std::move(window), std::move(state), std::move(note), library, snapshot});
  WeakController weak = c;

  // 16: the updater's idle test.
  c->updater.write()->idle = [weak] {
    auto c = weak.lock();
    return c && c->idle();
  };

  // 17: fill every screen once.
  c->show();

  // 18: the main window's own callbacks.
  App* app = c->g().app;
  QObject::connect(app, &App::sidebar_picked, app, [weak](const QString& key) {
    if (auto c = weak.lock()) c->pick_sidebar(key.toStdString());
  });
  QObject::connect(app, &App::recording_picked, app, [weak](const QString& id) {
    if (auto c = weak.lock()) c->select(id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString()));
  });
  QObject::connect(app, &App::search_edited, app, [weak](const QString& text) {
    if (auto c = weak.lock()) c->search(text.toStdString());
  });
  QObject::connect(app, &App::update_clicked, app, [weak] {
    if (auto c = weak.lock()) c->update_clicked();
  });
  QObject::connect(c->g().toast, &Toast::dismissed, c->g().toast, [weak] {
    if (auto c = weak.lock()) PUT(c->g().toast, text, QString());
  });

  // 19: the screens, the menus.
  screens::connect(*c->app, weak);
  app_menu::connect(*c->app, weak);
  c->show_menu();
  row_menu::connect(*c->app, weak);
  // Dropped files wait for the recorder's queueing; until then drops are refused.
  drags::connect(*c->app, weak, {});
  tray::connect(c->g(), weak);

  // Every way out of the event loop (Quit in the menus, the last window
  // closed, SIGTERM) passes the quit guard first.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, app, [weak] {
    if (auto c = weak.lock()) c->before_quit();
  });

  return c;
}

int main(int argc, char** argv) {
  // 1-3: arguments, preferences, library folder.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Prefs prefs = Prefs::load();
  auto chosen = library_folder(args, std::getenv("KAVRO_LIBRARY"), prefs);
  if (!chosen) return fatal(chosen.error());
  fs::path library = *chosen;

  // 4: snapshot mode renders at scale 2 unless a scale is set.
  const char* snapshot_value = std::getenv("KAVRO_SNAPSHOT");
  bool snapshot = snapshot_mode(snapshot_value);
  bool tray_wanted = snapshot_value == nullptr;
  if (snapshot && !std::getenv("QT_SCALE_FACTOR")) setenv("QT_SCALE_FACTOR", "2", 1);

  // 5: the window system.
  previous_handler = qInstallMessageHandler(on_message);
  starting_window_system = true;
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication qt(qt_argc, qt_argv);
  starting_window_system = false;
  quit_on_sigterm();
  QApplication::setApplicationName("kavro");
  if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal")
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

  // 6-19: the main window, the library, the Controller and its bindings.
  auto made = make_controller(library, std::move(prefs), snapshot);
  if (!made) return fatal(made.error());
  std::shared_ptr<Controller> c = std::move(*made);
  WeakController weak = c;

  // 20: without a menu-bar icon, closing the window ends the program.
  if (tray_wanted) {
    if (auto icon = tray::make(c->g())) *c->tray.write() = Tray{std::shared_ptr<TrayIcon>(std::move(icon))};
  }
  QApplication::setQuitOnLastWindowClosed(!c->tray.read()->has_value());
  if (!snapshot) notifications::connect(weak);

  // 23-24: show the window and follow its scale factor.
  if (auto shown = c->app->show(); !shown) {
    int status = fatal(shown.error());
    return status;
  }
  c->app->window()->installEventFilter(new ScaleHook(c->app->window(), weak));

  // 26: snapshot mode plays its script.
  if (snapshot) snapshot::run(snapshot_value, c);
  else queue_glue::start(c);

  // 27-28: the event loop, then the queue's lock and the Controller.
  int status = qt.exec();
  c->queue.write()->quit();
  c.reset();
  return status == 0 ? 0 : 1;
}

}  // namespace startup
