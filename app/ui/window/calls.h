// The call-recording controls.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class Calls : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool active MEMBER active NOTIFY active_changed)
  Q_PROPERTY(QString elapsed MEMBER elapsed NOTIFY elapsed_changed)
  Q_PROPERTY(qreal mac_level MEMBER mac_level NOTIFY mac_level_changed)
  Q_PROPERTY(qreal mic_level MEMBER mic_level NOTIFY mic_level_changed)
  Q_PROPERTY(bool mic_menu_requested MEMBER mic_menu_requested NOTIFY mic_menu_requested_changed)
  Q_PROPERTY(QString mic_name MEMBER mic_name NOTIFY mic_name_changed)
  Q_PROPERTY(RowList* mics MEMBER mics CONSTANT)
  Q_PROPERTY(bool notice_visible MEMBER notice_visible NOTIFY notice_visible_changed)
  Q_PROPERTY(bool recording MEMBER recording NOTIFY recording_changed)
  Q_PROPERTY(QString status MEMBER status NOTIFY status_changed)
  Q_PROPERTY(QString warning MEMBER warning NOTIFY warning_changed)

 public:
  explicit Calls(QObject* parent = nullptr) : QObject(parent) {}

  bool active = false;
  QString elapsed;
  qreal mac_level = 0;
  qreal mic_level = 0;
  bool mic_menu_requested = false;
  QString mic_name;
  RowList* mics = new RowList(&MenuEntry::staticMetaObject, this);
  bool notice_visible = false;
  bool recording = false;
  QString status;
  QString warning;

 signals:
  void active_changed();
  void elapsed_changed();
  void mac_level_changed();
  void mic_level_changed();
  void mic_menu_requested_changed();
  void mic_name_changed();
  void notice_visible_changed();
  void recording_changed();
  void status_changed();
  void warning_changed();
  void record();
  void stop();
  void list_mics();
  void mic_picked(const QString& key);
  void notice_answered(bool record);
};
