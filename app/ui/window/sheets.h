// Which sheet is open over the main window.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class Sheets : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString current MEMBER current NOTIFY current_changed)

 public:
  explicit Sheets(QObject* parent = nullptr) : QObject(parent) {}

  QString current;

 signals:
  void current_changed();
};
