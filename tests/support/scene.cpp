/*
 * Starts one offscreen Qt application, builds a root item from QML text in an engine the Scene
 * owns, and lets a test look up items by object name and read their properties. The constructor
 * makes the application before the engine. Lookups search the current root, so they find nothing
 * until a load has succeeded.
 */
#include "tests/support/scene.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQml/QQmlEngine>

#include <cstdio>

#include "app/ui/foundation/foundation.h"

Q_IMPORT_QML_PLUGIN(Kavro_FoundationPlugin)

namespace ui_test {

void ensure_app() {
  if (QGuiApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps references to argc and argv, so they must outlive this function.
  static int argc = 1;
  static char name[] = "ui_test";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  foundation::load_fonts();
}

Scene::Scene() {
  ensure_app();
  engine_ = std::make_unique<QQmlEngine>();
  foundation::prepare(*engine_);
}

Scene::~Scene() {
  // The root goes first, while the engine its bindings run in still exists.
  delete root_;
  engine_.reset();
}

QQuickItem* Scene::load(const QString& qml) {
  QQmlComponent c(engine_.get());
  c.setData(("import QtQuick\nimport Kavro.Foundation\n" + qml).toUtf8(), QUrl("qrc:/test.qml"));
  QObject* obj = c.create();
  if (!obj) {
    for (const auto& e : c.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
    return nullptr;
  }
  // Reached only when the new object exists, so a failed load leaves the earlier root usable.
  delete root_;
  root_ = qobject_cast<QQuickItem*>(obj);
  return root_;
}

QQuickItem* Scene::find(const QString& object_name) const {
  if (!root_) return nullptr;
  // findChild looks only at descendants, so the root itself is compared here.
  if (root_->objectName() == object_name) return root_;
  return root_->findChild<QQuickItem*>(object_name);
}

QVariant Scene::prop(const QString& object_name, const char* name) const {
  auto* item = find(object_name);
  if (!item) {
    std::fprintf(stderr, "no item %s\n", qPrintable(object_name));
    return {};
  }
  return item->property(name);
}

double Scene::num(const QString& object_name, const char* name) const {
  return prop(object_name, name).toDouble();
}

Theme& Scene::theme() {
  int id = qmlTypeId("Kavro.Foundation", 1, 0, "Theme");
  return *engine_->singletonInstance<Theme*>(id);
}

Icons& Scene::icons() {
  int id = qmlTypeId("Kavro.Foundation", 1, 0, "Icons");
  return *engine_->singletonInstance<Icons*>(id);
}

std::shared_ptr<icons::Icons> Scene::install_icons() {
  auto cache = std::make_shared<icons::Icons>();
  icons::install(icons(), cache);
  return cache;
}

}  // namespace ui_test
