// The re-process sheet.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class ReprocessData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(bool, can_run, false)
  GLOBAL_PROPERTY(bool, connectors, false)
  GLOBAL_PROPERTY(bool, connectors_blocked, false)
  GLOBAL_PROPERTY(QString, connectors_note)
  GLOBAL_PROPERTY(QString, context_note)
  GLOBAL_PROPERTY(QVariantList, facts)
  GLOBAL_PROPERTY(QVariantList, ideas)
  GLOBAL_PROPERTY(qreal, ideas_height, 0)
  GLOBAL_PROPERTY(QString, instructions)
  GLOBAL_PROPERTY(QString, kept_note)
  GLOBAL_PROPERTY(QString, mail_note)
  GLOBAL_PROPERTY(bool, mail_warning, false)
  GLOBAL_PROPERTY(QString, placeholder)
  GLOBAL_PROPERTY(QString, replaced_note)
  GLOBAL_PROPERTY(QString, run_label)
  GLOBAL_PROPERTY(QString, saved_note)
  GLOBAL_PROPERTY(QVariantList, steps)
  GLOBAL_PROPERTY(QString, written_note)

 public:
  explicit ReprocessData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void laid_out(double width);
  void edited(const QString& text);
  void idea(int index);
  void toggle_step(int index);
  void toggle_connectors();
  void cancel();
  void run();
};
