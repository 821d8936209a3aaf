// Which sheet is open over the main window.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class Sheets : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(QString, current)

 public:
  explicit Sheets(QObject* parent = nullptr) : QObject(parent) {}
};
