// The Connect-Claude card.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class ClaudeData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool busy MEMBER busy NOTIFY busy_changed)
  Q_PROPERTY(bool connected MEMBER connected NOTIFY connected_changed)
  Q_PROPERTY(QString detail MEMBER detail NOTIFY detail_changed)
  Q_PROPERTY(bool needs_setup MEMBER needs_setup NOTIFY needs_setup_changed)
  Q_PROPERTY(QString primary_label MEMBER primary_label NOTIFY primary_label_changed)
  Q_PROPERTY(QString problem MEMBER problem NOTIFY problem_changed)
  Q_PROPERTY(QString secondary_label MEMBER secondary_label NOTIFY secondary_label_changed)
  Q_PROPERTY(QString title MEMBER title NOTIFY title_changed)

 public:
  explicit ClaudeData(QObject* parent = nullptr) : QObject(parent) {}

  bool busy = false;
  bool connected = false;
  QString detail;
  bool needs_setup = false;
  QString primary_label;
  QString problem;
  QString secondary_label;
  QString title;

 signals:
  void busy_changed();
  void connected_changed();
  void detail_changed();
  void needs_setup_changed();
  void primary_label_changed();
  void problem_changed();
  void secondary_label_changed();
  void title_changed();
  void action(const QString& label);
};
