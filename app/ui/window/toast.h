// The toast over the main window.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class Toast : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(bool, good, false)
  GLOBAL_PROPERTY(QString, text)

 public:
  explicit Toast(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void dismissed();
};
