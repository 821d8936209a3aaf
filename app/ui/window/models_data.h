// The model set-up screen.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class ModelsData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString action MEMBER action NOTIFY action_changed)
  Q_PROPERTY(bool action_primary MEMBER action_primary NOTIFY action_primary_changed)
  Q_PROPERTY(bool busy MEMBER busy NOTIFY busy_changed)
  Q_PROPERTY(QString error MEMBER error NOTIFY error_changed)
  Q_PROPERTY(QString explanation MEMBER explanation NOTIFY explanation_changed)
  Q_PROPERTY(bool needed MEMBER needed NOTIFY needed_changed)
  Q_PROPERTY(QVariantList rows MEMBER rows NOTIFY rows_changed)
  Q_PROPERTY(bool running MEMBER running NOTIFY running_changed)
  Q_PROPERTY(QString summary MEMBER summary NOTIFY summary_changed)

 public:
  explicit ModelsData(QObject* parent = nullptr) : QObject(parent) {}

  QString action;
  bool action_primary = false;
  bool busy = false;
  QString error;
  QString explanation;
  bool needed = false;
  QVariantList rows;
  bool running = false;
  QString summary;

 signals:
  void action_changed();
  void action_primary_changed();
  void busy_changed();
  void error_changed();
  void explanation_changed();
  void needed_changed();
  void rows_changed();
  void running_changed();
  void summary_changed();
  void action_clicked();
};
