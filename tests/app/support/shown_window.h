// The real window of a Shell, shown offscreen: its items by object name,
// where to click them, and waiting for frames.
#pragma once

#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include "app/model/model_store.h"
#include "tests/app/support/app_fixture.h"

namespace shown_window {

// The first shown item under `under` with the object name.
inline QQuickItem* find_item(QQuickItem* under, const QString& name) {
  if (!under) return nullptr;
  if (under->objectName() == name && under->isVisible()) return under;
  for (QQuickItem* child : under->childItems())
    if (QQuickItem* found = find_item(child, name)) return found;
  return nullptr;
}

inline QPoint centre(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Waits for `count` frames, as the window draws them after each turn.
inline void frames(QQuickWindow* w, int count = 1) {
  for (int i = 0; i < count; ++i) {
    QSignalSpy drawn(w, &QQuickWindow::frameSwapped);
    w->contentItem()->update();
    drawn.wait(300);
  }
}

// Shows the Shell's window at that size with the speech models ready, so
// the note pane shows rather than the model set-up screen.
inline QQuickWindow* show(Shell& s, int width = 1300, int height = 860) {
  s.c().models.write()->state = models::State::Ready;
  s.c().show();
  QQuickWindow* w = s.c().app->window();
  w->resize(width, height);
  w->show();
  if (!QTest::qWaitForWindowExposed(w)) return nullptr;
  frames(w, 3);
  return w;
}

// Types the text into the focused item, a key press and release a letter.
inline void type(QQuickWindow* w, const char* text) {
  for (const char* c = text; *c; ++c) QTest::keyClick(w, *c);
}

}  // namespace shown_window
