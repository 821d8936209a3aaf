#include "tests/ui/controls/support/controls.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Kavro_ControlsPlugin)

namespace controls_test {

QString doc(const QString& qml) { return "import Kavro.Controls\n" + qml; }

QQuickItem* load(ui_test::Scene& s, const QString& qml) { return s.load(doc(qml)); }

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

void next_frame(QQuickWindow* win, int ms) {
  if (!win) return;
  QSignalSpy drawn(win, &QQuickWindow::frameSwapped);
  win->contentItem()->update();
  drawn.wait(ms);
}

QPoint centre(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QPoint at(QQuickItem* item, double x, double y) { return item->mapToScene(QPointF(x, y)).toPoint(); }

QQuickItem* find_in(QQuickItem* under, const QString& name) {
  if (!under) return nullptr;
  if (under->objectName() == name) return under;
  for (auto* child : under->childItems())
    if (auto* hit = find_in(child, name)) return hit;
  return nullptr;
}

QQuickItem* find(ui_test::Scene& s, const QString& name) { return find_in(s.root(), name); }

std::vector<QQuickItem*> all_in(QQuickItem* under, const QString& name) {
  std::vector<QQuickItem*> out;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (item->objectName() == name) out.push_back(item);
    for (auto* child : item->childItems()) walk(child);
  };
  if (under) walk(under);
  return out;
}

QPointF pos_in(QQuickItem* item, QQuickItem* ancestor) { return item->mapToItem(ancestor, QPointF(0, 0)); }

QColor color_of(QQuickItem* item) { return item->property("color").value<QColor>(); }

namespace {

std::vector<QString>* collected = nullptr;

void collect(QtMsgType type, const QMessageLogContext&, const QString& msg) {
  if (collected && type != QtDebugMsg && type != QtInfoMsg) collected->push_back(msg);
}

}  // namespace

Snapshot snapshot(QQuickItem* root, int width, int height, const QString& name, const std::function<void()>& ready) {
  Snapshot shot;
  collected = &shot.warnings;
  auto previous = qInstallMessageHandler(collect);
  root->setWidth(width);
  root->setHeight(height);
  QQuickWindow win;
  win.setColor(Qt::white);
  win.resize(width, height);
  root->setParentItem(win.contentItem());
  win.show();
  if (QTest::qWaitForWindowExposed(&win)) {
    if (ready) ready();
    QTest::qWait(250);
    shot.image = win.grabWindow();
  }
  root->setParentItem(nullptr);
  qInstallMessageHandler(previous);
  collected = nullptr;
  QDir().mkpath(QStringLiteral(KAVRO_BINARY_DIR "/snapshots"));
  if (!shot.image.isNull() && !shot.image.save(QStringLiteral(KAVRO_BINARY_DIR "/snapshots/%1.png").arg(name)))
    shot.warnings.push_back("could not save " + name);
  return shot;
}

bool on_grid(double v, double scale) { return std::fabs(v * scale - std::round(v * scale)) < 1e-9; }

void type(QWindow* win, const char* text) {
  for (const char* c = text; *c; ++c) QTest::keyClick(win, *c);
}

}  // namespace controls_test
