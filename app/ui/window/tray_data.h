// The menu-bar icon and its menu.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class TrayData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(bool, can_record, false)
  GLOBAL_PROPERTY(QString, elapsed)
  GLOBAL_PROPERTY(QVariant, icon)
  GLOBAL_ROWS(mics, MenuEntry)
  GLOBAL_PROPERTY(bool, recording, false)
  GLOBAL_PROPERTY(QString, status)
  GLOBAL_PROPERTY(QString, warning)

 public:
  explicit TrayData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void record();
  void stop();
  void mic_picked(const QString& key);
  void open();
  void quit();
};
