// The re-process sheet: the recording's facts, the instructions field with
// its preset chips, the connectors switch and the redo steps.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

// One step of the redo list.
struct RedoRow {
  Q_GADGET
  QML_VALUE_TYPE(redoRow)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString note MEMBER note)
  Q_PROPERTY(QString result MEMBER result)
  Q_PROPERTY(QString verdict MEMBER verdict)
  Q_PROPERTY(QString last_run MEMBER last_run)
  Q_PROPERTY(QString place MEMBER place)
  Q_PROPERTY(QString explanation MEMBER explanation)
  Q_PROPERTY(bool source_gone MEMBER source_gone)
  Q_PROPERTY(bool to_claude MEMBER to_claude)
  Q_PROPERTY(bool blocked MEMBER blocked)
  Q_PROPERTY(bool written MEMBER written)
  Q_PROPERTY(bool start MEMBER start)

 public:
  QString title;
  QString note;
  QString result;
  QString verdict;
  QString last_run;
  QString place;
  QString explanation;
  bool source_gone = false;
  bool to_claude = false;
  bool blocked = false;
  bool written = false;
  bool start = false;
  bool operator==(const RedoRow&) const = default;
};

// One instruction preset, placed in the chip area.
struct IdeaChip {
  Q_GADGET
  QML_VALUE_TYPE(ideaChip)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(float width MEMBER width)
  Q_PROPERTY(float x MEMBER x)
  Q_PROPERTY(float y MEMBER y)

 public:
  QString label;
  float width = 0;
  float x = 0;
  float y = 0;
  bool operator==(const IdeaChip&) const = default;
};

class ReprocessData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(bool, can_run, false)
  GLOBAL_PROPERTY(bool, connectors, false)
  GLOBAL_PROPERTY(bool, connectors_blocked, false)
  GLOBAL_PROPERTY(QString, connectors_note)
  GLOBAL_PROPERTY(QString, context_note)
  GLOBAL_PROPERTY(QString, facts)
  GLOBAL_ROWS(ideas, IdeaChip)
  GLOBAL_PROPERTY(qreal, ideas_height, 0)
  // Set when the sheet opens and when a preset is added, and announced at
  // each of those writes even when equal, so the field takes it again.
  GLOBAL_PROPERTY(QString, instructions)
  GLOBAL_PROPERTY(QString, kept_note)
  GLOBAL_PROPERTY(QString, mail_note)
  GLOBAL_PROPERTY(bool, mail_warning, false)
  GLOBAL_PROPERTY(QString, placeholder)
  GLOBAL_PROPERTY(QString, run_label)
  GLOBAL_PROPERTY(QString, saved_note)
  GLOBAL_ROWS(steps, RedoRow)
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
