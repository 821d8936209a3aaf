// The Connect-Claude card.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class ClaudeData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(bool, busy, false)
  GLOBAL_PROPERTY(bool, connected, false)
  GLOBAL_PROPERTY(QString, detail)
  GLOBAL_PROPERTY(bool, needs_setup, false)
  GLOBAL_PROPERTY(QString, primary_label)
  GLOBAL_PROPERTY(QString, problem)
  GLOBAL_PROPERTY(QString, secondary_label)
  GLOBAL_PROPERTY(QString, title)

 public:
  explicit ClaudeData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void action(const QString& label);
};
