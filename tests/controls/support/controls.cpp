/*
 * Helpers for tests of the controls: load a QML text with the controls imported, show the scene in
 * a window, find items by object name and turn their positions into scene points.
 */
#include "tests/controls/support/controls.h"

#include <QTest>

#include <cmath>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Kavro_ControlsPlugin)

namespace controls_test {

QString doc(const QString& qml) { return "import Kavro.Controls\n" + qml; }

QQuickItem* load(ui_test::Scene& s, const QString& qml) { return s.load(doc(qml)); }

// The window becomes the root's visual parent, not its owner. The caller must hold the returned
// pointer for as long as the scene should be shown.
std::unique_ptr<QQuickWindow> show(ui_test::Scene& s, int w, int h) {
  auto win = std::make_unique<QQuickWindow>();
  win->resize(w, h);
  s.root()->setParentItem(win->contentItem());
  win->show();
  win->requestActivate();
  if (!QTest::qWaitForWindowExposed(win.get())) return win;
  (void)QTest::qWaitForWindowActive(win.get());
  return win;
}

QPoint centre(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QPoint at(QQuickItem* item, double x, double y) { return item->mapToScene(QPointF(x, y)).toPoint(); }

// Searches depth first and includes the starting item, so with a repeated name the first in child
// order wins.
QQuickItem* find_in(QQuickItem* under, const QString& name) {
  if (!under) return nullptr;
  if (under->objectName() == name) return under;
  for (auto* child : under->childItems())
    if (auto* hit = find_in(child, name)) return hit;
  return nullptr;
}

QQuickItem* find(ui_test::Scene& s, const QString& name) { return find_in(s.root(), name); }

QPointF pos_in(QQuickItem* item, QQuickItem* ancestor) { return item->mapToItem(ancestor, QPointF(0, 0)); }

QColor color_of(QQuickItem* item) { return item->property("color").value<QColor>(); }

// At scale 2 the value 10.5 gives 21 and is on the grid; at scale 1 it is half a pixel off.
bool on_grid(double v, double scale) { return std::fabs(v * scale - std::round(v * scale)) < 1e-9; }

}  // namespace controls_test
