/*
 * Builds QML documents in a test scene with the Kavro modules imported and hands out that scene's
 * own Note singleton, so that tests can fill it from C++ before or after loading.
 */
#include "tests/ui/note/pane_support.h"

#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_NotePlugin)
Q_IMPORT_QML_PLUGIN(Kavro_CorrectionPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ProcessingPlugin)

namespace pane_test {

QQuickItem* load(ui_test::Scene& s, const QString& qml) {
  return s.load("import Kavro.Controls\nimport Kavro.Window\nimport Kavro.Note\n" + qml);
}

Note& note(ui_test::Scene& s) {
  // The module registers its types on its first import.
  if (qmlTypeId("Kavro.Window", 1, 0, "Note") < 0) {
    QQmlComponent c(&s.engine());
    c.setData("import QtQuick\nimport Kavro.Window\nItem {}", QUrl("qrc:/register.qml"));
    delete c.create();
  }
  // Looked up afresh, since the id asked for above was negative if the registration had yet to
  // happen.
  return *s.engine().singletonInstance<Note*>(qmlTypeId("Kavro.Window", 1, 0, "Note"));
}

// A null item counts as drawn, so assert the lookup first.
bool drawn(QQuickItem* item) {
  for (; item; item = item->parentItem())
    if (!item->isVisible()) return false;
  return true;
}

QVariantList lanes(int n, bool mine) {
  QVariantList rows;
  for (int i = 0; i < n; ++i)
    rows.push_back(QVariant::fromValue(Lane{.name = QString("S%1").arg(i + 1), .mine = mine}));
  return rows;
}

Run text_run(const QString& text, float x, float width, float size) {
  return Run{.text = text, .size = size, .width = width, .x = x};
}

}  // namespace pane_test
