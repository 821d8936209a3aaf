// Enabled flags and changing titles of the menu bar's items.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class AppMenu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool speakers_enabled MEMBER speakers_enabled NOTIFY speakers_enabled_changed)
  Q_PROPERTY(bool delete_enabled MEMBER delete_enabled NOTIFY delete_enabled_changed)
  Q_PROPERTY(bool pocket_enabled MEMBER pocket_enabled NOTIFY pocket_enabled_changed)
  Q_PROPERTY(bool wispr_enabled MEMBER wispr_enabled NOTIFY wispr_enabled_changed)
  Q_PROPERTY(bool move_enabled MEMBER move_enabled NOTIFY move_enabled_changed)
  Q_PROPERTY(bool play_enabled MEMBER play_enabled NOTIFY play_enabled_changed)
  Q_PROPERTY(bool record_enabled MEMBER record_enabled NOTIFY record_enabled_changed)
  Q_PROPERTY(QString delete_title MEMBER delete_title NOTIFY delete_title_changed)
  Q_PROPERTY(bool acknowledgements_enabled MEMBER acknowledgements_enabled NOTIFY acknowledgements_enabled_changed)
  Q_PROPERTY(bool finder_enabled MEMBER finder_enabled NOTIFY finder_enabled_changed)
  Q_PROPERTY(QString move_title MEMBER move_title NOTIFY move_title_changed)
  Q_PROPERTY(bool playing MEMBER playing NOTIFY playing_changed)
  Q_PROPERTY(QString record_title MEMBER record_title NOTIFY record_title_changed)
  Q_PROPERTY(bool list_shown MEMBER list_shown NOTIFY list_shown_changed)
  Q_PROPERTY(QString speed_title MEMBER speed_title NOTIFY speed_title_changed)

 public:
  explicit AppMenu(QObject* parent = nullptr) : QObject(parent) {}

  bool speakers_enabled = false;
  bool delete_enabled = false;
  bool pocket_enabled = false;
  bool wispr_enabled = false;
  bool move_enabled = false;
  bool play_enabled = false;
  bool record_enabled = true;
  QString delete_title = QStringLiteral("Delete Conversation…");
  bool acknowledgements_enabled = false;
  bool finder_enabled = false;
  QString move_title = QStringLiteral("Move to Memos");
  bool playing = false;
  QString record_title = QStringLiteral("Record");
  bool list_shown = true;
  QString speed_title = QStringLiteral("Speed 1×");

 signals:
  void speakers_enabled_changed();
  void delete_enabled_changed();
  void pocket_enabled_changed();
  void wispr_enabled_changed();
  void move_enabled_changed();
  void play_enabled_changed();
  void record_enabled_changed();
  void delete_title_changed();
  void acknowledgements_enabled_changed();
  void finder_enabled_changed();
  void move_title_changed();
  void playing_changed();
  void record_title_changed();
  void list_shown_changed();
  void speed_title_changed();
  void picked(const QString& id);
};
