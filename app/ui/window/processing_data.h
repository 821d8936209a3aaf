// The processing pane.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class ProcessingData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_ROWS(buttons, RunButton)
  GLOBAL_PROPERTY(QString, error)
  GLOBAL_PROPERTY(QString, facts)
  GLOBAL_PROPERTY(bool, has_log, false)
  GLOBAL_PROPERTY(QString, message)
  GLOBAL_PROPERTY(bool, needs_claude, false)
  GLOBAL_ROWS(steps, RunStep)

 public:
  explicit ProcessingData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void button(const QString& key);
  void show_log();
};
