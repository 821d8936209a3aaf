// The toast over the main window.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class Toast : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool good MEMBER good NOTIFY good_changed)
  Q_PROPERTY(QString text MEMBER text NOTIFY text_changed)

 public:
  explicit Toast(QObject* parent = nullptr) : QObject(parent) {}

  bool good = false;
  QString text;

 signals:
  void good_changed();
  void text_changed();
  void dismissed();
};
