// The settings window.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals. The two key
// fields are tied both ways to the screen, which also resets the focus
// request once the API key field has taken it.
#pragma once

#include "app/ui/window/global_support.h"

class SettingsData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_WRITABLE(QString, api_key)
  GLOBAL_PROPERTY(bool, auto_process, false)
  GLOBAL_PROPERTY(QString, auto_since)
  GLOBAL_PROPERTY(int, calendar_access, 0)
  GLOBAL_ROWS(calendars, CalendarRow)
  // The calendars folder as the screens name it, for the access note.
  GLOBAL_PROPERTY(QString, calendar_folder)
  GLOBAL_PROPERTY(bool, can_check, false)
  GLOBAL_PROPERTY(bool, can_update, false)
  GLOBAL_PROPERTY(bool, check_automatically, false)
  GLOBAL_PROPERTY(QString, claude_code)
  GLOBAL_PROPERTY(QString, claude_code_action)
  GLOBAL_PROPERTY(bool, claude_code_found, false)
  GLOBAL_PROPERTY(bool, desktop_app_found, false)
  GLOBAL_PROPERTY(bool, install_automatically, false)
  GLOBAL_PROPERTY(QString, key_test)
  GLOBAL_PROPERTY(bool, key_test_failed, false)
  GLOBAL_PROPERTY(bool, key_testing, false)
  GLOBAL_PROPERTY(QString, library_path)
  GLOBAL_PROPERTY(QString, login_problem)
  GLOBAL_PROPERTY(bool, mcp_code_busy, false)
  GLOBAL_PROPERTY(bool, mcp_code_connected, false)
  GLOBAL_PROPERTY(bool, mcp_desktop_connected, false)
  GLOBAL_PROPERTY(QString, mcp_problem)
  GLOBAL_PROPERTY(int, min_minutes, 0)
  GLOBAL_PROPERTY(QString, model)
  GLOBAL_PROPERTY(QString, my_emails)
  GLOBAL_PROPERTY(QString, note_language)
  GLOBAL_PROPERTY(QString, note_language_name)
  GLOBAL_PROPERTY(bool, notify, false)
  GLOBAL_PROPERTY(bool, open_at_login, false)
  GLOBAL_PROPERTY(bool, pocket_auto, false)
  GLOBAL_PROPERTY(bool, pocket_has_key, false)
  GLOBAL_WRITABLE(QString, pocket_key)
  GLOBAL_PROPERTY(bool, pocket_last_failed, false)
  GLOBAL_PROPERTY(bool, pocket_running, false)
  GLOBAL_PROPERTY(QString, pocket_status)
  GLOBAL_PROPERTY(QString, self_update_status)
  GLOBAL_PROPERTY(bool, self_updating, false)
  // The host the update check asks, named in the Updates note.
  GLOBAL_PROPERTY(QString, update_host)
  GLOBAL_PROPERTY(bool, use_api_key, false)
  GLOBAL_PROPERTY(QString, uv_path)
  GLOBAL_PROPERTY(QString, uv_resolved)
  GLOBAL_PROPERTY(QString, voice_memos)
  GLOBAL_PROPERTY(bool, voice_memos_problem, false)
  GLOBAL_WRITABLE(bool, wants_key_focus, false)
  GLOBAL_PROPERTY(bool, wispr_auto, false)
  GLOBAL_PROPERTY(bool, wispr_found, false)
  GLOBAL_PROPERTY(bool, wispr_last_failed, false)
  GLOBAL_PROPERTY(bool, wispr_running, false)
  GLOBAL_PROPERTY(QString, wispr_status)

 public:
  explicit SettingsData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void button(const QString& label);
  void calendar_allow();
  void calendar_toggled(const QString& id, bool on);
  void check_updates();
  void choose_library();
  void claude_code_connected(bool on);
  void connection_picked(bool api);
  void desktop_app_connected(bool on);
  void import_now(const QString& source);
  void key_saved(const QString& text);
  void key_test_asked(const QString& text);
  void min_minutes_edited(int minutes);
  void model_picked(const QString& key);
  void my_emails_edited(const QString& text);
  void note_language_picked(const QString& code);
  void pocket_key_saved(const QString& text);
  void toggled(const QString& key, bool on);
  void uv_edited(const QString& text);
};
