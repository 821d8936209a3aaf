// The add-a-recording sheet: the Voice Memos list and the file chooser.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class AddData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int access MEMBER access NOTIFY access_changed)
  Q_PROPERTY(bool can_run MEMBER can_run NOTIFY can_run_changed)
  Q_PROPERTY(RowList* memos MEMBER memos CONSTANT)
  Q_PROPERTY(bool memos_available MEMBER memos_available NOTIFY memos_available_changed)
  Q_PROPERTY(QString run_label MEMBER run_label NOTIFY run_label_changed)
  Q_PROPERTY(QString show_all_label MEMBER show_all_label NOTIFY show_all_label_changed)
  Q_PROPERTY(bool showing_all MEMBER showing_all NOTIFY showing_all_changed)

 public:
  explicit AddData(QObject* parent = nullptr) : QObject(parent) {}

  int access = 0;
  bool can_run = false;
  RowList* memos = new RowList(&MemoRow::staticMetaObject, this);
  bool memos_available = false;
  QString run_label;
  QString show_all_label;
  bool showing_all = false;

 signals:
  void access_changed();
  void can_run_changed();
  void memos_available_changed();
  void run_label_changed();
  void show_all_label_changed();
  void showing_all_changed();
  void toggle(int row);
  void show_all();
  void open_settings();
  void choose_file();
  void cancel();
  void run();
};
