// The speakers sheet.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class SpeakersData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool busy MEMBER busy NOTIFY busy_changed)
  Q_PROPERTY(bool has_people MEMBER has_people NOTIFY has_people_changed)
  Q_PROPERTY(RowList* rows MEMBER rows CONSTANT)
  Q_PROPERTY(bool saving MEMBER saving NOTIFY saving_changed)
  Q_PROPERTY(QString title MEMBER title NOTIFY title_changed)

 public:
  explicit SpeakersData(QObject* parent = nullptr) : QObject(parent) {}

  bool busy = false;
  bool has_people = false;
  RowList* rows = new RowList(&SpeakerRow::staticMetaObject, this);
  bool saving = false;
  QString title;

 signals:
  void busy_changed();
  void has_people_changed();
  void saving_changed();
  void title_changed();
  void cancel();
  void hear(const QString& label);
  void rename(const QString& label, const QString& name);
  void save();
  void suggest(const QString& label);
  void toggle_confirmed(const QString& label);
};
