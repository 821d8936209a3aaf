// Two pure text functions for the markup, answered by the logic.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class Words : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit Words(QObject* parent = nullptr) : QObject(parent) {}


  // Answered by the logic; QString() while no handler is bound.
  std::function<QString(QString)> on_but_last;
  Q_INVOKABLE QString but_last(const QString& text) const { return on_but_last ? on_but_last(text) : QString(); }

  // Answered by the logic; QString() while no handler is bound.
  std::function<QString(QString)> on_pushed;
  Q_INVOKABLE QString pushed(const QString& text) const { return on_pushed ? on_pushed(text) : QString(); }

 signals:
};
