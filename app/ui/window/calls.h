// The call-recording controls.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class Calls : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(bool, active, false)
  GLOBAL_PROPERTY(QString, elapsed)
  GLOBAL_PROPERTY(qreal, mac_level, 0)
  GLOBAL_PROPERTY(qreal, mic_level, 0)
  GLOBAL_WRITABLE(bool, mic_menu_requested, false)
  GLOBAL_PROPERTY(QString, mic_name)
  GLOBAL_ROWS(mics, MenuEntry)
  GLOBAL_PROPERTY(bool, notice_visible, false)
  GLOBAL_PROPERTY(bool, recording, false)
  GLOBAL_PROPERTY(QString, status)
  GLOBAL_PROPERTY(QString, warning)

 public:
  explicit Calls(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void record();
  void stop();
  void list_mics();
  void mic_picked(const QString& key);
  void notice_answered(bool record);
};
