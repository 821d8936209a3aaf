// The menu-bar icon and its menu.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class TrayData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool can_record MEMBER can_record NOTIFY can_record_changed)
  Q_PROPERTY(QString elapsed MEMBER elapsed NOTIFY elapsed_changed)
  Q_PROPERTY(QVariant icon MEMBER icon NOTIFY icon_changed)
  Q_PROPERTY(RowList* mics MEMBER mics CONSTANT)
  Q_PROPERTY(bool recording MEMBER recording NOTIFY recording_changed)
  Q_PROPERTY(QString status MEMBER status NOTIFY status_changed)
  Q_PROPERTY(QString warning MEMBER warning NOTIFY warning_changed)

 public:
  explicit TrayData(QObject* parent = nullptr) : QObject(parent) {}

  bool can_record = false;
  QString elapsed;
  QVariant icon;
  RowList* mics = new RowList(&MenuEntry::staticMetaObject, this);
  bool recording = false;
  QString status;
  QString warning;

 signals:
  void can_record_changed();
  void elapsed_changed();
  void icon_changed();
  void recording_changed();
  void status_changed();
  void warning_changed();
  void record();
  void stop();
  void mic_picked(const QString& key);
  void open();
  void quit();
};
