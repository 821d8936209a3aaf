// What the transcript tests on the real note logic share: the Transcript
// column made on a Shell's engine, shown in its own 499 × 560 window.
#pragma once

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <string>

#include "tests/app/support/app_fixture.h"
#include "tests/ui/note/transcript_support.h"

namespace transcript_test {

inline QQuickItem* named(QQuickItem* under, const QString& name) {
  if (under->objectName() == name) return under;
  for (auto* c : under->childItems())
    if (auto* hit = named(c, name)) return hit;
  return nullptr;
}

struct TranscriptWindow {
  QQuickWindow win;
  QQuickItem* column = nullptr;
  QQuickItem* list = nullptr;  // the column's Flickable
  std::string error;           // why the column was not made

  explicit TranscriptWindow(Shell& s) {
    QQmlComponent c(s.g().engine);
    c.setData("import QtQuick\nimport Kavro.Note\nTranscript { width: 499; height: 560 }", QUrl("qrc:/shown.qml"));
    column = qobject_cast<QQuickItem*>(c.create());
    if (!column) {
      error = c.errorString().toStdString();
      return;
    }
    win.resize(499, 560);
    column->setParentItem(win.contentItem());
    win.show();
    if (!QTest::qWaitForWindowExposed(&win)) error = "the window was not exposed";
    list = named(column, "list");
    if (error.empty() && !band_full(column)) error = "the rows ahead were not made";
  }
  ~TranscriptWindow() { delete column; }
};

}  // namespace transcript_test
