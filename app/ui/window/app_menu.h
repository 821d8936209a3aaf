// Enabled flags and changing titles of the menu bar's items.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class AppMenu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(bool, speakers_enabled, false)
  GLOBAL_PROPERTY(bool, delete_enabled, false)
  GLOBAL_PROPERTY(bool, pocket_enabled, false)
  GLOBAL_PROPERTY(bool, wispr_enabled, false)
  GLOBAL_PROPERTY(bool, move_enabled, false)
  GLOBAL_PROPERTY(bool, play_enabled, false)
  // Play is off while a call records; its shortcut then only says why.
  GLOBAL_PROPERTY(bool, play_held, false)
  GLOBAL_PROPERTY(bool, record_enabled, true)
  GLOBAL_PROPERTY(QString, delete_title, QStringLiteral("Delete Conversation…"))
  GLOBAL_PROPERTY(bool, acknowledgements_enabled, false)
  GLOBAL_PROPERTY(bool, finder_enabled, false)
  GLOBAL_PROPERTY(QString, move_title, QStringLiteral("Move to Memos"))
  GLOBAL_PROPERTY(bool, playing, false)
  GLOBAL_PROPERTY(QString, record_title, QStringLiteral("Record"))
  GLOBAL_WRITABLE(bool, list_shown, true)
  GLOBAL_PROPERTY(QString, speed_title, QStringLiteral("Speed 1×"))

 public:
  explicit AppMenu(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void picked(const QString& id);
};
