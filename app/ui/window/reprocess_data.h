// The re-process sheet.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class ReprocessData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool can_run MEMBER can_run NOTIFY can_run_changed)
  Q_PROPERTY(bool connectors MEMBER connectors NOTIFY connectors_changed)
  Q_PROPERTY(bool connectors_blocked MEMBER connectors_blocked NOTIFY connectors_blocked_changed)
  Q_PROPERTY(QString connectors_note MEMBER connectors_note NOTIFY connectors_note_changed)
  Q_PROPERTY(QString context_note MEMBER context_note NOTIFY context_note_changed)
  Q_PROPERTY(QVariantList facts MEMBER facts NOTIFY facts_changed)
  Q_PROPERTY(QVariantList ideas MEMBER ideas NOTIFY ideas_changed)
  Q_PROPERTY(qreal ideas_height MEMBER ideas_height NOTIFY ideas_height_changed)
  Q_PROPERTY(QString instructions MEMBER instructions NOTIFY instructions_changed)
  Q_PROPERTY(QString kept_note MEMBER kept_note NOTIFY kept_note_changed)
  Q_PROPERTY(QString mail_note MEMBER mail_note NOTIFY mail_note_changed)
  Q_PROPERTY(bool mail_warning MEMBER mail_warning NOTIFY mail_warning_changed)
  Q_PROPERTY(QString placeholder MEMBER placeholder NOTIFY placeholder_changed)
  Q_PROPERTY(QString replaced_note MEMBER replaced_note NOTIFY replaced_note_changed)
  Q_PROPERTY(QString run_label MEMBER run_label NOTIFY run_label_changed)
  Q_PROPERTY(QString saved_note MEMBER saved_note NOTIFY saved_note_changed)
  Q_PROPERTY(QVariantList steps MEMBER steps NOTIFY steps_changed)
  Q_PROPERTY(QString written_note MEMBER written_note NOTIFY written_note_changed)

 public:
  explicit ReprocessData(QObject* parent = nullptr) : QObject(parent) {}

  bool can_run = false;
  bool connectors = false;
  bool connectors_blocked = false;
  QString connectors_note;
  QString context_note;
  QVariantList facts;
  QVariantList ideas;
  qreal ideas_height = 0;
  QString instructions;
  QString kept_note;
  QString mail_note;
  bool mail_warning = false;
  QString placeholder;
  QString replaced_note;
  QString run_label;
  QString saved_note;
  QVariantList steps;
  QString written_note;

 signals:
  void can_run_changed();
  void connectors_changed();
  void connectors_blocked_changed();
  void connectors_note_changed();
  void context_note_changed();
  void facts_changed();
  void ideas_changed();
  void ideas_height_changed();
  void instructions_changed();
  void kept_note_changed();
  void mail_note_changed();
  void mail_warning_changed();
  void placeholder_changed();
  void replaced_note_changed();
  void run_label_changed();
  void saved_note_changed();
  void steps_changed();
  void written_note_changed();
  void laid_out(double width);
  void edited(const QString& text);
  void idea(int index);
  void toggle_step(int index);
  void toggle_connectors();
  void cancel();
  void run();
};
