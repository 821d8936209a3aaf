// The confirmation alert over the main window.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class AlertData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString confirm_label MEMBER confirm_label NOTIFY confirm_label_changed)
  Q_PROPERTY(bool destructive MEMBER destructive NOTIFY destructive_changed)
  Q_PROPERTY(QString message MEMBER message NOTIFY message_changed)
  Q_PROPERTY(QString title MEMBER title NOTIFY title_changed)

 public:
  explicit AlertData(QObject* parent = nullptr) : QObject(parent) {}

  QString confirm_label = QStringLiteral("Move to Trash");
  bool destructive = true;
  QString message;
  QString title;

 signals:
  void confirm_label_changed();
  void destructive_changed();
  void message_changed();
  void title_changed();
  void cancel();
  void confirm();
};
