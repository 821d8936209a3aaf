// The confirmation alert over the main window.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class AlertData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(QString, confirm_label, QStringLiteral("Move to Trash"))
  GLOBAL_PROPERTY(bool, destructive, true)
  GLOBAL_PROPERTY(QString, message)
  GLOBAL_PROPERTY(QString, title)

 public:
  explicit AlertData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void cancel();
  void confirm();
};
