// The model set-up screen.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class ModelsData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(QString, action)
  GLOBAL_PROPERTY(bool, action_primary, false)
  GLOBAL_PROPERTY(bool, busy, false)
  GLOBAL_PROPERTY(QString, error)
  GLOBAL_PROPERTY(QString, explanation)
  GLOBAL_PROPERTY(bool, needed, false)
  GLOBAL_ROWS(rows, ModelRow)
  GLOBAL_PROPERTY(bool, running, false)
  GLOBAL_PROPERTY(QString, summary)

 public:
  explicit ModelsData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void action_clicked(const QString& label);
};
