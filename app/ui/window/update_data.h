// The update sheet.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class UpdateData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString current_version MEMBER current_version NOTIFY current_version_changed)
  Q_PROPERTY(qreal done_fraction MEMBER done_fraction NOTIFY done_fraction_changed)
  Q_PROPERTY(bool installs_by_itself MEMBER installs_by_itself NOTIFY installs_by_itself_changed)
  Q_PROPERTY(QVariantList notes MEMBER notes NOTIFY notes_changed)
  Q_PROPERTY(QString problem MEMBER problem NOTIFY problem_changed)
  Q_PROPERTY(QString progress_text MEMBER progress_text NOTIFY progress_text_changed)
  Q_PROPERTY(QString state MEMBER state NOTIFY state_changed)
  Q_PROPERTY(QString version MEMBER version NOTIFY version_changed)

 public:
  explicit UpdateData(QObject* parent = nullptr) : QObject(parent) {}

  QString current_version;
  qreal done_fraction = 0;
  bool installs_by_itself = false;
  QVariantList notes;
  QString problem;
  QString progress_text;
  QString state;
  QString version;

 signals:
  void current_version_changed();
  void done_fraction_changed();
  void installs_by_itself_changed();
  void notes_changed();
  void problem_changed();
  void progress_text_changed();
  void state_changed();
  void version_changed();
  void skip();
  void later();
  void install();
  void cancel();
  void installs_by_itself_toggled();
};
