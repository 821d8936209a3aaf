// The processing pane.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class ProcessingData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(QVariantList, buttons)
  GLOBAL_PROPERTY(QString, error)
  GLOBAL_PROPERTY(QVariantList, facts)
  GLOBAL_PROPERTY(bool, has_log, false)
  GLOBAL_PROPERTY(QString, message)
  GLOBAL_PROPERTY(bool, needs_claude, false)
  GLOBAL_PROPERTY(QVariantList, steps)

 public:
  explicit ProcessingData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void button(const QString& key);
  void show_log();
};
