#include "app/ui/frame/update_item.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace update_item {

namespace {

// The item's action, kept beside the item in the menu. A choice runs it once
// the menu's own event handling is over.
class Target : public QObject {
  Q_OBJECT

 public:
  explicit Target(QObject* parent) : QObject(parent) { setObjectName("update_target"); }
  std::function<void()> check;

 public slots:
  void chosen() {
    QTimer::singleShot(0, this, [this] {
      if (check) check();
    });
  }
};

// The item kept for a window whose menu bar is not made yet.
class Later : public QObject {
  Q_OBJECT

 public:
  explicit Later(QQuickWindow* window) : QObject(window), window_(window) { setObjectName("update_later"); }
  std::function<void()> check;

 public slots:
  void made() {
    deleteLater();
    setObjectName(QString());
    keep(window_, std::move(check));
  }

 private:
  QQuickWindow* window_;
};

const char* kItemMarkup = R"(import QtQuick.Controls
import Kavro.Frame
MenuRow { objectName: "menu_updates"; text: "Check for Updates…" }
)";

}  // namespace

void keep(QQuickWindow* window, std::function<void()> check) {
  QObject* menu = window ? window->findChild<QObject*>("app_menu") : nullptr;
  if (!menu) {
    // A bar not made yet (before the window's first frame) gets the item
    // once it is.
    if (!window || window->metaObject()->indexOfSignal("menu_bar_made()") < 0) return;
    auto* later = window->findChild<Later*>("update_later", Qt::FindDirectChildrenOnly);
    if (!later) {
      later = new Later(window);
      QObject::connect(window, SIGNAL(menu_bar_made()), later, SLOT(made()));
    }
    later->check = std::move(check);
    return;
  }
  auto* target = menu->findChild<Target*>("update_target", Qt::FindDirectChildrenOnly);
  if (!target) target = new Target(menu);
  target->check = std::move(check);
  int count = menu->property("count").toInt();
  for (int i = 0; i < count; ++i) {
    QQuickItem* present = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, present), Q_ARG(int, i));
    if (present && present->objectName() == "menu_updates") return;
  }

  QQmlEngine* engine = qmlEngine(menu);
  if (!engine) return;
  QQmlComponent component(engine);
  component.setData(kItemMarkup, QUrl(QStringLiteral("qrc:/kavro-update-item.qml")));
  auto* item = qobject_cast<QQuickItem*>(component.create(qmlContext(menu)));
  if (!item) return;
  QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
  item->setParent(menu);
  QObject::connect(item, SIGNAL(triggered()), target, SLOT(chosen()));
  QMetaObject::invokeMethod(menu, "insertItem", Q_ARG(int, 0), Q_ARG(QQuickItem*, item));
}

}  // namespace update_item

#include "update_item.moc"
