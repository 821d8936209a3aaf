// The processing pane.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class ProcessingData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QVariantList buttons MEMBER buttons NOTIFY buttons_changed)
  Q_PROPERTY(QString error MEMBER error NOTIFY error_changed)
  Q_PROPERTY(QVariantList facts MEMBER facts NOTIFY facts_changed)
  Q_PROPERTY(bool has_log MEMBER has_log NOTIFY has_log_changed)
  Q_PROPERTY(QString message MEMBER message NOTIFY message_changed)
  Q_PROPERTY(bool needs_claude MEMBER needs_claude NOTIFY needs_claude_changed)
  Q_PROPERTY(QVariantList steps MEMBER steps NOTIFY steps_changed)

 public:
  explicit ProcessingData(QObject* parent = nullptr) : QObject(parent) {}

  QVariantList buttons;
  QString error;
  QVariantList facts;
  bool has_log = false;
  QString message;
  bool needs_claude = false;
  QVariantList steps;

 signals:
  void buttons_changed();
  void error_changed();
  void facts_changed();
  void has_log_changed();
  void message_changed();
  void needs_claude_changed();
  void steps_changed();
  void button(const QString& key);
  void show_log();
};
