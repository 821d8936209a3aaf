// The speakers sheet.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class SpeakersData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(bool, busy, false)
  GLOBAL_PROPERTY(bool, has_people, false)
  GLOBAL_ROWS(rows, SpeakerRow)
  GLOBAL_PROPERTY(bool, saving, false)
  GLOBAL_PROPERTY(QString, title)

 public:
  explicit SpeakersData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void cancel();
  void hear(const QString& label);
  void rename(const QString& label, const QString& name);
  void save();
  void suggest(const QString& label);
  void toggle_confirmed(const QString& label);
};
