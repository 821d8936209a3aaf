// The add-a-recording sheet: the memos list and the file chooser.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class AddData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(int, access, 0)  // MemosAccess
  GLOBAL_PROPERTY(bool, can_run, false)
  GLOBAL_ROWS(memos, MemoRow)
  GLOBAL_PROPERTY(bool, memos_available, false)
  // The folder memos are looked for in, and whether it holds none at all.
  GLOBAL_PROPERTY(bool, memos_empty, false)
  GLOBAL_PROPERTY(QString, memos_folder)
  GLOBAL_PROPERTY(QString, run_label)
  GLOBAL_PROPERTY(QString, show_all_label)
  GLOBAL_PROPERTY(bool, showing_all, false)

 public:
  explicit AddData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void toggle(int row);
  void show_all();
  void choose_file();
  void cancel();
  void run();
};
