// The My actions screen.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class MyActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_ROWS(lines, ActionLine)
  GLOBAL_PROPERTY(int, open_count, 0)
  GLOBAL_PROPERTY(bool, show_done, false)

 public:
  explicit MyActions(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void open_recording(const QString& recording, double seconds);
  void tick(const QString& recording, const QString& key, bool done);
  void toggle_show_done();
};
