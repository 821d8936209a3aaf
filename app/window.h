// The main window component: its own QML engine (so its own set of
// interface globals), the window made from the root markup, and typed
// handles to every global of the set.
#pragma once

#include <memory>
#include <string>

#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>

#include "app/ui/window/add_data.h"
#include "app/ui/window/alert_data.h"
#include "app/ui/window/app_global.h"
#include "app/ui/window/app_menu.h"
#include "app/ui/window/calls.h"
#include "app/ui/window/claude_data.h"
#include "app/ui/window/correction_data.h"
#include "app/ui/window/dictionary_data.h"
#include "app/ui/window/drags.h"
#include "app/ui/window/folder_data.h"
#include "app/ui/window/models_data.h"
#include "app/ui/window/my_actions.h"
#include "app/ui/window/note.h"
#include "app/ui/window/processing_data.h"
#include "app/ui/window/reprocess_data.h"
#include "app/ui/window/row_menu.h"
#include "app/ui/window/settings_data.h"
#include "app/ui/window/sheets.h"
#include "app/ui/window/speakers_data.h"
#include "app/ui/window/toast.h"
#include "app/ui/window/tray_data.h"
#include "app/ui/window/update_data.h"
#include "app/ui/foundation/icons.h"
#include "app/ui/foundation/theme.h"
#include "core/error.h"

// One window's set of globals, as the engine made them.
struct Globals {
  AddData* add = nullptr;
  AlertData* alert = nullptr;
  App* app = nullptr;
  AppMenu* menu = nullptr;
  Calls* calls = nullptr;
  ClaudeData* claude = nullptr;
  CorrectionData* correction = nullptr;
  DictionaryData* dictionary = nullptr;
  Drags* drags = nullptr;
  FolderData* folder = nullptr;
  ModelsData* models = nullptr;
  MyActions* my_actions = nullptr;
  Note* note = nullptr;
  ProcessingData* processing = nullptr;
  ReprocessData* reprocess = nullptr;
  RowMenu* row_menu = nullptr;
  SettingsData* settings = nullptr;
  Sheets* sheets = nullptr;
  SpeakersData* speakers = nullptr;
  Toast* toast = nullptr;
  TrayData* tray = nullptr;
  UpdateData* update = nullptr;
  Icons* icons = nullptr;
  Theme* theme = nullptr;
  QQmlEngine* engine = nullptr;

  // The engine's own instances (made on first use), looked up by their QML
  // names; a name that is not registered gives a null pointer.
  static Globals of(QQmlEngine& engine);
  // The names of the members that are null, joined by ", "; empty when
  // every global is there.
  std::string missing() const;
  // Any global of Kavro.Window by its type (its QML name is its class name),
  // for a screen whose global has no member above; null when absent.
  template <class T>
  T* find() const {
    int id = engine ? qmlTypeId("Kavro.Window", 1, 0, T::staticMetaObject.className()) : -1;
    return id < 0 ? nullptr : engine->singletonInstance<T*>(id);
  }
};

class MainWindow {
 public:
  // The root markup of the main window.
  static constexpr const char* kRoot = "qrc:/Kavro/Window/Main.qml";

  // Builds the engine and the window from the markup and creates the native
  // window, so that a window system that cannot make one fails here; fails
  // too when a global is missing from the engine's set (found by `globals`).
  static Result<std::unique_ptr<MainWindow>> create(const QString& root = kRoot,
                                                    Globals (*globals)(QQmlEngine&) = &Globals::of);

  Result<> show();
  // Physical pixels per logical pixel.
  double scale() const;

  QQmlEngine& engine() { return *engine_; }
  QQuickWindow* window() const { return window_.get(); }
  Globals g;

 private:
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<QQuickWindow> window_;
};
