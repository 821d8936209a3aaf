// The main window component: its own QML engine (so its own set of
// interface globals), the window made from the root markup, and typed
// handles to every global of the set.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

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

// One window's set of globals: its engine's own instances, made on first
// use and looked up by type (a global's QML name is its class name).
struct Globals {
  Globals() = default;
  Globals(QQmlEngine* engine) : engine(engine) {}

  QQmlEngine* engine = nullptr;

  // The engine's global of the type (Kavro.Window's, or Kavro.Foundation's
  // Theme and Icons); null when the type is not registered. Each type's
  // instance is looked up once per engine, then kept.
  template <class T>
  T* find() const {
    if (!engine) return nullptr;
    static const std::size_t slot = next_slot();
    if (kept_for_ != engine) {
      kept_.clear();
      kept_for_ = engine;
    }
    if (slot < kept_.size() && kept_[slot]) return static_cast<T*>(kept_[slot]);
    static int id = -1;  // a type registers once per process
    if (id < 0) id = type_id(T::staticMetaObject.className());
    if (id < 0) return nullptr;
    T* made = engine->singletonInstance<T*>(id);
    if (slot >= kept_.size()) kept_.resize(slot + 1, nullptr);
    kept_[slot] = made;
    return made;
  }

 private:
  static int type_id(const char* name);
  // A number for each global type, counted from 0 as types are first asked for.
  static std::size_t next_slot();
  mutable std::vector<QObject*> kept_;
  mutable QQmlEngine* kept_for_ = nullptr;
};

class MainWindow {
 public:
  // The root markup of the main window.
  static constexpr const char* kRoot = "qrc:/Kavro/Window/Main.qml";

  // Builds the engine and the window from the markup and creates the native
  // window, so that a window system that cannot make one fails here.
  static Result<std::unique_ptr<MainWindow>> create(const QString& root = kRoot);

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
