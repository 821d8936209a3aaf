// Loads interface components offscreen for tests.
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>
#include <QVariant>

#include <memory>

#include "app/ui/foundation/icons.h"
#include "app/ui/foundation/theme.h"

namespace ui_test {

// Starts the offscreen application once per test program.
void ensure_app();

// One engine (one window's globals) with a root item made from QML text.
class Scene {
 public:
  Scene();
  ~Scene();
  // Builds `qml` (a whole document; QtQuick and Kavro.Foundation are imported
  // for it) and returns the root item, or null after printing the errors.
  QQuickItem* load(const QString& qml);
  QQuickItem* find(const QString& object_name) const;
  QVariant prop(const QString& object_name, const char* name) const;
  double num(const QString& object_name, const char* name) const;

  Theme& theme();
  Icons& icons();
  // Installs the line-icon handlers with a fresh cache.
  std::shared_ptr<icons::Icons> install_icons();
  QQmlEngine& engine() { return *engine_; }
  QQuickItem* root() const { return root_; }

 private:
  std::unique_ptr<QQmlEngine> engine_;
  QQuickItem* root_ = nullptr;
};

}  // namespace ui_test
