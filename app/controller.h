// The one owner of the windowed program's state, timers and screens. It is
// shared by reference counting on the main thread; every handler and timer
// holds a weak reference and does nothing once the Controller is gone.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QTimer>

#include "app/calls_state.h"
#include "app/cell.h"
#include "app/note_view.h"
#include "app/queue.h"
#include "app/services.h"
#include "app/view.h"
#include "app/window.h"

class TrayIcon;
// The menu-bar icon; made only outside snapshot mode.
struct Tray {
  std::shared_ptr<TrayIcon> icon;
};
// The settings window while it is open.
struct SettingsWindow {
  QQuickWindow* window = nullptr;
};

class Controller {
 public:
  struct Parts {
    std::unique_ptr<MainWindow> app;
    view::State view;
    NoteView note;
    std::filesystem::path library;
    bool snapshot = false;
  };

  // Makes the Controller with a weak handle to itself.
  static std::shared_ptr<Controller> make(Parts parts);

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

  std::filesystem::path library;
  bool snapshot = false;

  Globals& g() const { return app->g; }

  // Routing, selection, search, toasts, opening and reloading.
  void show();
  void select(std::optional<std::string> id);
  void search(const std::string& text);
  void pick_sidebar(std::string_view key);
  void seek(double seconds);
  void open(const std::string& id, std::optional<double> seconds);
  void reload(const std::string& id);
  void follow_scale();
  void bring_forward();
  void open_menu(const std::string& name);
  void say(const std::string& text);
  void say_good(const std::string& text);

  // Menus.
  void show_menu();
  void row_menu_picked(const std::string& id, const std::string& key);
  void menu_item_picked(const std::string& id);
  void menu_picked(const std::string& menu, const std::string& value);

  // Sheets and alerts.
  void ask_delete(const std::string& id);
  void confirm();
  void close_sheet();
  void open_speakers(const std::string& id);
  void save_speakers();

  // Whether the idle test passes: no run, no recording, no download.
  bool idle() const;
  // Every quit passes here before the event loop ends: a call that still
  // records is stopped and put in line (or its side files stay).
  void before_quit();

  // Neighbouring features: the note screen, the folder page, the queue's
  // follow-ups, the redo and add sheets, the models screen, the updater.
  void show_note();
  void show_folder_page();
  void show_reprocess();
  void show_add_sheet();
  void show_models();
  void queue_changed(const queue::Changed& changed);
  void open_reprocess(const std::string& id);
  void open_add();
  void update_clicked();
  // The menu's "Check for Updates…" and a click on an update notification.
  void check_for_updates();
  void toggle_play();
  void keep_update_item();
  bool importers_available(const std::string& source) const;
  bool pocket_key_stored() const;
  queue::Changed process_now(const std::string& id);
  void menu_item_pending(const std::string& id);
  void show_log();
  void tick_action(const std::string& action_id);
  void toggle_checked(const std::string& key);
  void open_folder_page(const std::string& name);
  void show_update(const std::string& version);

  ~Controller();

 private:
  explicit Controller(Parts parts);
};

// A weak handle's Controller, for handlers: nothing once it is gone.
using WeakController = std::weak_ptr<Controller>;
