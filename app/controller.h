// The one owner of the windowed program's state, timers and presenters. It
// is shared by reference counting on the main thread; every handler and
// timer holds a weak reference and does nothing once the Controller is gone.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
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
  // The second pass of a two-pass read while it runs, and its 20 ms poll.
  struct Texts {
    std::shared_ptr<const library::TextsWanted> wanted;
    std::future<std::vector<std::optional<recording::Text>>> read;
  };
  std::optional<Texts> texts;
  QTimer follow_texts;
  // The first pass's later part: the folders a first screen left unread,
  // then their read while it runs, and its 20 ms poll.
  std::vector<std::filesystem::path> unread;
  std::optional<std::future<std::vector<Recording>>> rest;
  QTimer follow_rest;
  // The selection start-up made, chosen again once every folder is read.
  std::optional<std::string> picked_at_start;
  // The selected recording whose turns did not read: not tried again.
  std::optional<std::string> turns_unread;
  // Until the window's first frame is drawn the open recording is held back
  // (nothing of it read or made, the keyring not asked): that frame draws
  // the list, the next the whole note (read_rest).
  bool note_after_frame = false;
  std::vector<std::function<void()>> when_read_;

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
  void follow_scale();
  // The window's scale and the columns' widths it gives, written to the
  // globals; false when they were written already.
  bool take_scale();
  void bring_forward();
  void open_menu(const std::string& name);
  void reload(const std::string& id);
  // Reads the folders left unread (then the second pass); when they are
  // in, they join the list and the window is refreshed.
  void read_rest();
  // Waits for the unread folders (read here when not started) and puts
  // them among the loaded ones.
  void take_rest();
  // A read of the library is still to come in: unread folders or texts.
  bool reading() const { return texts || rest || !unread.empty(); }
  // Every folder of the library is in the list (the first pass of all of them).
  bool whole_read() const { return !rest && unread.empty(); }
  // Runs what needs every folder read: now, or once they are in.
  void when_read(std::function<void()> then);
  // Starts the second pass for the recordings still waiting for their
  // text; when it is in, the texts go in place and the window is refreshed.
  void read_texts();
  // Waits for a running second pass and puts its texts in place (for the
  // readers that need every text).
  void wait_for_texts();
  // The selected recording holds its turns, and no other loaded one does.
  void hold_open_turns();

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
  // Every quit passes here before the event loop ends: a call that still
  // records is stopped and put in line (or its side files stay).
  void before_quit();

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
  // The view's change and selection hold_open_turns last settled.
  std::optional<unsigned long long> held_at_;
  std::optional<std::string> held_for_;
};

// A weak handle's Controller, for handlers: nothing once it is gone.
using WeakController = std::weak_ptr<Controller>;

template <class Self>
std::weak_ptr<Self> presenters::Presenter::self(Self* me) const {
  return std::shared_ptr<Self>(c.me.lock(), me);
}
