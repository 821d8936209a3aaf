// The update sheet.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class UpdateData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(QString, current_version)
  GLOBAL_PROPERTY(qreal, done_fraction, 0)
  GLOBAL_PROPERTY(bool, installs_by_itself, false)
  GLOBAL_ROWS(notes, UpdateNote)
  GLOBAL_PROPERTY(QString, problem)
  GLOBAL_PROPERTY(QString, progress_text)
  GLOBAL_PROPERTY(QString, state)
  GLOBAL_PROPERTY(QString, version)

 public:
  explicit UpdateData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void skip();
  void later();
  void install();
  void cancel();
  void installs_by_itself_toggled(bool on);
};
