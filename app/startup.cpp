#include "app/startup.h"

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <QApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/drags.h"
#include "app/model/library_list.h"
#include "app/model/login_item.h"
#include "app/model/queue_meta.h"
#include "app/notifications.h"
#include "app/presenters/calendar.h"
#include "app/presenters/calls.h"
#include "app/presenters/list.h"
#include "app/presenters/models.h"
#include "app/presenters/queue.h"
#include "app/presenters/updater.h"
#include "app/running_copy.h"
#include "app/snapshot.h"
#include "app/tray.h"
#include "app/ui/frame/frame.h"
#include "app/ui/frame/tray.h"
#include "core/heap.h"
#include "core/paths.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace fs = std::filesystem;

namespace {

// The folders read before the first frame: more than a window's height of
// the list's rows.
constexpr std::size_t kFirstScreen = 48;
// Fresh heap pages the main thread has faulted in for it while it makes the
// window and the open note (it takes more than this by the note's frame).
constexpr std::size_t kWarmHeap = std::size_t(7) << 20;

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
// pipe that the main loop watches. A main thread held past the grace (a
// file that blocks, a machine under load) does not keep the process: a
// watcher thread the handler wakes ends it then; every write is whole.
int term_pipe[2] = {-1, -1};
sem_t term_posted;
std::atomic<bool> loop_ended{false};

void on_sigterm(int) {
  char one = 1;
  ssize_t written = write(term_pipe[1], &one, 1);
  (void)written;
  sem_post(&term_posted);
}

void end_late_after_sigterm() {
  while (sem_wait(&term_posted) != 0) {
  }
  auto until = std::chrono::steady_clock::now() + startup::kTermGrace;
  while (!loop_ended && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (loop_ended) return;
  fmt::print(stderr, "kavro-app: ended {} s after SIGTERM: its main thread did not answer\n",
             startup::kTermGrace.count());
  std::fflush(stderr);
  signal(SIGTERM, SIG_DFL);
  kill(getpid(), SIGTERM);
  std::_Exit(143);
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
        if (auto c = weak.lock(); c && c->take_scale() && c->on_scale) c->on_scale();
      });
    }
    return false;
  }

 private:
  QQuickWindow* window_;
  WeakController weak_;
  double kept_ = 0.0;
};

// A notification's click, answered through the Controller while it lives.
void answer_notification_clicks(WeakController weak) {
  notifications::ClickActions a;
  a.bring_forward = [weak] {
    if (auto c = weak.lock()) c->bring_forward();
  };
  a.is_loaded = [weak](const std::string& id) {
    auto c = weak.lock();
    if (!c) return false;
    auto view = c->view.read();
    return std::any_of(view->recordings.begin(), view->recordings.end(),
                       [&](const Recording& r) { return r.meta.id == id; });
  };
  a.open = [weak](const std::string& id) {
    if (auto c = weak.lock()) c->presenter<ListPresenter>().open(id, std::nullopt);
  };
  a.check_for_updates = [weak] {
    if (auto c = weak.lock()) c->presenter<UpdaterPresenter>().check_for_updates();
  };
  notifications::listen(std::move(a));
}

// The frame's hosts show the real screens, and the plain state views where none exists yet.
void fill_hosts(QQuickWindow* window) {
  const char* views[][2] = {
      {"sidebar_source", "Sidebar/Sidebar"},
      {"list_source", "Sidebar/RecordingList"},
      {"note_source", "Note/NotePane"},
      {"actions_source", "Actions/MyActionsPane"},
      {"folder_source", "Folder/FolderPage"},
      {"models_source", "Claude/ModelSetup"},
      {"dictionary_source", "Dictionary/DictionaryPane"},
      {"speakers_source", "Speakers/SpeakersSheet"},
      {"update_source", "Update/UpdateSheet"},
      {"add_source", "Add/AddSheet"},
      {"reprocess_source", "Reprocess/ReprocessSheet"},
      {"notice_source", "Calls/CallNotice"},
  };
  for (auto& [property, view] : views)
    window->setProperty(property, QUrl(QString("qrc:/Kavro/%1.qml").arg(view)));
}

}  // namespace

namespace startup {

const char* const kHelp =
    "Usage: kavro-app [--library <dir>] [--hidden]\n"
    "  --library <dir>  the library folder (else KAVRO_LIBRARY, the one chosen in Settings, or the default)\n"
    "  --hidden         start with the window closed, ready to record from the tray (how it opens at login);\n"
    "                   where the desktop has no tray the window opens all the same\n"
    "  --help           this text\n";

Result<Arguments> arguments(const std::vector<std::string>& args) {
  Arguments out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--hidden") {
      out.hidden = true;
    } else if (args[i] == "--help") {
      out.help = true;
    } else if (args[i] == "--library") {
      if (i + 1 >= args.size()) return Error("--library takes the library's folder");
      out.library = args[++i];
    } else {
      return Error(fmt::format("Unknown argument {}. Usage: kavro-app [--library <dir>] [--hidden]",
                               strings::quoted(args[i])));
    }
  }
  return out;
}

Result<fs::path> library_folder(const std::vector<std::string>& args, const char* env_library, const Prefs& prefs) {
  return library::absolute(TRY(named_library(args, env_library, prefs)));
}

Result<fs::path> named_library(const std::vector<std::string>& args, const char* env_library, const Prefs& prefs) {
  std::optional<fs::path> chosen;
  if (env_library && *env_library) chosen = env_library;
  auto given = arguments(args);
  if (!given) return std::move(given.error());
  if (given->library) chosen = given->library;
  if (chosen) return *chosen;
  if (prefs.library_path && !prefs.library_path->empty()) return fs::path(*prefs.library_path);
  // The preferences were asked already (and are not read in snapshot mode).
  return library::data_folder(false);
}

bool snapshot_mode(const char* value) { return value && *value && unicode::valid_utf8(value); }

void quit_on_sigterm() {
  static bool installed = false;
  if (installed || !QCoreApplication::instance()) return;
  if (pipe2(term_pipe, O_CLOEXEC | O_NONBLOCK) != 0 || sem_init(&term_posted, 0, 0) != 0) return;
  installed = true;
  std::thread(end_late_after_sigterm).detach();
  // Connected before the quit guard: what it saves after the loop ended is
  // not cut short.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { loop_ended = true; });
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

Result<std::shared_ptr<Controller>> make_controller(const fs::path& library, Prefs prefs, bool snapshot,
                                                    std::optional<Job<library_read::First>> reading) {
  // The main window is made before anything starts or writes.
  frame::link();
  auto made = MainWindow::create(frame::kRoot);
  if (!made) return std::move(made.error());
  std::unique_ptr<MainWindow> window = std::move(*made);
  fill_hosts(window->window());

  // One icon renderer for the window and the note view; the scroll bars
  // overlay the content and take no width.
  auto icon_renderer = std::make_shared<icons::Icons>();
  icons::install(*window->g.find<Icons>(), icon_renderer);
  double scrollbar_width = 0;
  PUT(window->g.find<Theme>(), scrollbar_width, scrollbar_width);

  std::optional<library_read::First> first;
  if (reading) {
    reading->wait();
    auto read = reading->take();
    if (!read) return std::move(read.error()).context("reading the library");
    first = std::move(*read);
  }
  view::State state;
  state.recordings = first ? view::load(std::move(first->recordings), snapshot) : view::load(library, snapshot);
  state.prefs = std::move(prefs);
  state.screens = Screens::make(library);
  state.settle_selection();
  NoteView note;
  if (!snapshot) note.player.open = Sound::open;
  note.split = state.prefs.note_split;
  note.scrollbar_width = scrollbar_width;

  Controller::Parts parts{std::move(window), std::move(state), std::move(note), library, snapshot, std::nullopt};
  if (first) parts.folders = first->folders;
  auto controller = Controller::make(std::move(parts));
  if (!controller) return std::move(controller.error());
  std::shared_ptr<Controller> c = std::move(*controller);
  // A start that read its first folders apart draws the list first and
  // holds the open note back: LibraryRead::read_rest, after that frame,
  // reads and makes it, then the other folders.
  if (first) c->library_read.began(std::move(first->later), c->view.read()->selected);
  WeakController weak = c;

  // The first refresh already knows the window's scale and the note pane's
  // size: the pane's own report of it then changes nothing.
  c->take_scale();
  {
    QQuickWindow* w = c->app->window();
    auto n = c->note.write();
    n->width = float(w->property("note_width").toDouble());
    n->height = float(w->property("note_height").toDouble());
  }

  c->updater.write()->idle = [weak] {
    auto c = weak.lock();
    return c && c->idle();
  };
  c->show();

  drags::connect(*c->app, weak, [weak](const std::vector<std::pair<std::string, std::optional<double>>>& line) {
    auto c = weak.lock();
    if (!c) return;
    Controller::Files files(line.begin(), line.end());
    if (auto queued = c->put_files_in_line(files); !queued) c->say(fmt::format("{:#}", queued.error()));
  });

  // Every way out of the event loop (Quit in the menus, the last window
  // closed, SIGTERM) passes the quit guard first.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, c->g().find<App>(),
                   [weak] {
                     if (auto c = weak.lock(); c && c->on_quit) c->on_quit();
                   });

  return c;
}

void draw_frames_at_once() {
  setenv("QT_QPA_UPDATE_IDLE_TIME", "0", 0);  // unless set
}

int main(int argc, char** argv) {
  // The pages the main thread's heap grows into up to the open note are
  // faulted in on a helper thread meanwhile.
  heap::warm(kWarmHeap);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Prefs prefs = Prefs::load();
  auto given = arguments(args);
  if (given && given->help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  auto chosen = library_folder(args, std::getenv("KAVRO_LIBRARY"), prefs);
  if (!chosen) return fatal(chosen.error());
  fs::path library = *chosen;

  // Snapshot mode renders at scale 2 unless a scale is set.
  const char* snapshot_value = std::getenv("KAVRO_SNAPSHOT");
  bool snapshot = snapshot_mode(snapshot_value);
  if (snapshot) setenv("QT_SCALE_FACTOR", "2", 0);  // unless set
  // Most script functions run a few times while the window is made: only
  // those that run often are compiled to machine code (each compiled
  // function also changes the protection of pages every thread maps).
  setenv("QV4_JIT_CALL_THRESHOLD", "1000", 0);  // unless set

  // One copy per session: a running one comes forward and this start ends.
  one_copy::Claim held;
  if (!snapshot && running_copy::hand_over(library, held)) return 0;

  // Reading the library only reads: its first pass (all but the
  // transcripts' turns) of the newest folders, a first screen of the list,
  // goes on while the window system starts and the main window is made; the
  // other folders are read once the window has drawn, then the texts.
  Job<library_read::First> reading = library_read::start(library, kFirstScreen);

  previous_handler = qInstallMessageHandler(on_message);
  draw_frames_at_once();
  starting_window_system = true;
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication qt(qt_argc, qt_argv);
  starting_window_system = false;
  quit_on_sigterm();
  QApplication::setApplicationName("kavro");
  QGuiApplication::setDesktopFileName(QStringLiteral("me.dravi.kavro"));
  if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal")
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

  auto made = make_controller(library, std::move(prefs), snapshot, std::move(reading));
  if (!made) return fatal(made.error());
  std::shared_ptr<Controller> c = std::move(*made);
  WeakController weak = c;
  running_copy::serve(held, library, weak);

  // Without a menu-bar icon, closing the window ends the program.
  if (!snapshot) {
    if (auto made = tray::make(c->g())) *c->tray.write() = std::move(*made);
  }
  QApplication::setQuitOnLastWindowClosed(!c->tray.read()->has_value());
  if (!snapshot) answer_notification_clicks(weak);
  // An entry for open at login written before it said --hidden says it now.
  if (!snapshot) login_item::system::renew();

  // --hidden keeps the window closed only where the tray is a way in.
  bool hidden = given && given->hidden && c->tray.read()->has_value();
  if (auto shown = hidden ? Result<>() : c->app->show(); !shown) {
    int status = fatal(shown.error());
    return status;
  }
  c->app->window()->installEventFilter(new ScaleHook(c->app->window(), weak));
  // Queued: the frame is out before the open note is read and made.
  QObject::connect(c->app->window(), &QQuickWindow::frameSwapped, c->app->window(), [weak] {
    if (auto c = weak.lock()) c->library_read.read_rest();
  }, Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
  // A window that never draws (hidden from the start) still reads them.
  QTimer::singleShot(2000, c->app->window(), [weak] {
    if (auto c = weak.lock()) c->library_read.read_rest();
  });

  if (snapshot) snapshot::run(snapshot_value, c);
  else {
    // A first start has no library folder yet: make it, as the writers make
    // theirs, before the queue takes its lock there.
    if (std::error_code ec; !fs::create_directories(library, ec) && ec)
      fmt::print(stderr, "Could not make the library folder {}: {}\n", library.string(), ec.message());
    c->presenter<ModelsPresenter>().start();
    // What goes over every recording starts once all are read.
    c->library_read.when_read([weak] {
      auto c = weak.lock();
      if (!c) return;
      c->presenter<QueuePresenter>().start();
      c->presenter<CallsPresenter>().recover_calls();
      c->presenter<CalendarPresenter>().match_calendar();
    });
  }

  // After the event loop: the queue's lock, then the Controller.
  int status = qt.exec();
  c->queue.write()->quit();
  c.reset();
  one_copy::give_up(held);
  return status == 0 ? 0 : 1;
}

}  // namespace startup
