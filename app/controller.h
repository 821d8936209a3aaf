// The one owner of the windowed program's state, timers and presenters. It
// is shared by reference counting on the main thread; every handler and
// timer holds a weak reference and does nothing once the Controller is gone.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QTimer>

#include "app/calendars.h"
#include "app/calls_state.h"
#include "app/cell.h"
#include "app/claude_setup.h"
#include "app/importers.h"
#include "app/keychain.h"
#include "app/library_read.h"
#include "app/models.h"
#include "app/note.h"
#include "app/presenters/presenter.h"
#include "app/queue.h"
#include "app/settings.h"
#include "app/tray.h"
#include "app/updater.h"
#include "app/view.h"
#include "app/window.h"

class Controller {
 public:
  struct Parts {
    std::unique_ptr<MainWindow> app;
    view::State view;
    NoteView note;
    std::filesystem::path library;
    bool snapshot = false;
    // The library's folder count when start-up has counted it (else the
    // queue counts them now).
    std::optional<std::size_t> folders;
  };

  // Makes the Controller with a weak handle to itself, its presenters and
  // their bindings.
  static Result<std::shared_ptr<Controller>> make(Parts parts);

  // Members in declaration order.
  std::unique_ptr<MainWindow> app;
  Cell<view::State> view;
  Cell<NoteView> note;
  QTimer keep_time;
  std::weak_ptr<Controller> me;
  Cell<std::optional<SettingsWindow>> settings_window{"settings_window"};
  Cell<SettingsState> settings{"settings"};
  QTimer tick_settings;
  Cell<Importers> importers{"importers"};
  Cell<Updater> updater;
  Cell<ClaudeSetup> claude{"claude"};
  Cell<CallsState> calls;
  QTimer keep_up_with_call;
  Cell<std::optional<Tray>> tray{"tray"};
  Cell<Queue> queue;
  QTimer start_queue;
  Cell<Calendars> calendars{"calendars"};
  Cell<std::vector<EventInfo>> events{"events"};
  Cell<ModelStore> models;
  QTimer follow_models;
  std::optional<int> calendar_access;
  // The library read in stages at start-up, and the open note's turns.
  LibraryRead library_read{*this};
  // What presenters registered to hear: a queue change once its recordings
  // are reloaded (the queue's launch), a new scale of the window once taken
  // (the note laid out again), every quit before the event loop ends (the
  // calls' quit guard).
  std::function<void(const queue::Changed&)> on_queue_changed;
  std::function<void()> on_scale;
  std::function<void()> on_quit;

  std::filesystem::path library;
  bool snapshot = false;
  // Where the API keys are kept: the one place every reader asks.
  keychain::Place keys;

  Globals& g() const { return app->g; }

  // Refreshes the main window's screen groups, its presenters in their
  // fixed order.
  void show();
  // Refreshes another window's presenters, and only them.
  void refresh(presenters::Window& window);
  // Refreshes the window whose globals these are.
  void refresh(const Globals& g);
  // Registers another window (its own engine and globals) with its
  // presenters and binds them; only refresh(window) refreshes it.
  Result<presenters::Window*> add_window(std::unique_ptr<presenters::Window> window);
  // The main window's presenters, in their order.
  const presenters::Window& main_presenters() const { return *windows_.front(); }
  // Every window's menu ids and their handlers.
  const menus::Table& menus() const { return menus_; }
  // Refreshes one presenter's screen group.
  template <class P>
  void show_only() {
    P& p = presenter<P>();
    p.settle();
    show_with([&p](const presenters::State& s) { p.show(s, p.globals()); });
  }
  // The presenter of the type, in any window; every type in all.cpp has one.
  template <class P>
  P& presenter() const {
    for (const auto& w : windows_)
      for (const auto& p : w->presenters())
        if (auto* found = dynamic_cast<P*>(p.get())) return *found;
    std::fputs("internal error: a presenter missing from presenters::all\n", stderr);
    std::abort();
  }

  // Toasts, the window, reloading after a change on disk.
  void say(const std::string& text);
  void say_good(const std::string& text);
  // The window's scale and the columns' widths it gives, written to the
  // globals; false when they were written already.
  bool take_scale();
  void bring_forward();
  void reload(const std::string& id);
  // Notes that the view's last change touched only the choices (the
  // sidebar, search, selection, jump and screens) and, in place, the
  // recordings with these ids; a writer that knows calls it right after
  // its change. A change not noted may have touched anything.
  void noted(std::vector<std::string> ids = {});
  // The recordings changed in place since the view's change `seen` (its
  // changes()): none when only the choices changed; nothing when any change
  // since was not noted, or the recordings were replaced.
  std::optional<std::vector<std::string>> changed_since(unsigned long long seen) const;
  void queue_changed(const queue::Changed& changed);

  // Audio files going in line as new recordings, each with its duration
  // when known.
  using Files = std::vector<std::pair<std::filesystem::path, std::optional<double>>>;
  // Queues audio files as new recordings and shows them in the import queue.
  Result<> put_files_in_line(const Files& files);
  // Adds the files to the queue (a known duration is written with each).
  Result<> enqueue(const Files& files);

  // Whether the idle test passes: no run, no recording, no download.
  bool idle() const;
  // Calls fill with the state read for one refresh.
  void show_with(const std::function<void(const presenters::State&)>& fill);

  ~Controller();

 private:
  explicit Controller(Parts parts);

  // Before the windows, whose presenters' handlers it holds.
  menus::Table menus_;
  // The main window's presenters first, then any other window's.
  std::vector<std::unique_ptr<presenters::Window>> windows_;
  // The last noted changes of the view, oldest first: each change's number
  // and the recordings it touched.
  std::vector<std::pair<unsigned long long, std::vector<std::string>>> noted_;
  // The sidebar's counts, and the view's change they were made at.
  std::shared_ptr<const library::Counts> counts_;
  unsigned long long counts_at_ = 0;
};

// A weak handle's Controller, for handlers: nothing once it is gone.
using WeakController = std::weak_ptr<Controller>;

template <class Self>
std::weak_ptr<Self> presenters::Presenter::self(Self* me) const {
  return std::shared_ptr<Self>(c.me.lock(), me);
}
