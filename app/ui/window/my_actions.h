// The My actions screen.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class MyActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(RowList* lines MEMBER lines CONSTANT)
  Q_PROPERTY(int open_count MEMBER open_count NOTIFY open_count_changed)
  Q_PROPERTY(bool show_done MEMBER show_done NOTIFY show_done_changed)

 public:
  explicit MyActions(QObject* parent = nullptr) : QObject(parent) {}

  RowList* lines = new RowList(&ActionLine::staticMetaObject, this);
  int open_count = 0;
  bool show_done = false;

 signals:
  void open_count_changed();
  void show_done_changed();
  void open_recording(const QString& recording, double seconds);
  void tick(const QString& recording, const QString& key, bool done);
  void toggle_show_done();
};
