// The settings window.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class SettingsData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString api_key MEMBER api_key NOTIFY api_key_changed)
  Q_PROPERTY(bool auto_process MEMBER auto_process NOTIFY auto_process_changed)
  Q_PROPERTY(QString auto_since MEMBER auto_since NOTIFY auto_since_changed)
  Q_PROPERTY(int calendar_access MEMBER calendar_access NOTIFY calendar_access_changed)
  Q_PROPERTY(QVariantList calendars MEMBER calendars NOTIFY calendars_changed)
  Q_PROPERTY(bool can_check MEMBER can_check NOTIFY can_check_changed)
  Q_PROPERTY(bool can_update MEMBER can_update NOTIFY can_update_changed)
  Q_PROPERTY(bool check_automatically MEMBER check_automatically NOTIFY check_automatically_changed)
  Q_PROPERTY(bool claude_code MEMBER claude_code NOTIFY claude_code_changed)
  Q_PROPERTY(QString claude_code_action MEMBER claude_code_action NOTIFY claude_code_action_changed)
  Q_PROPERTY(bool claude_code_connected MEMBER claude_code_connected NOTIFY claude_code_connected_changed)
  Q_PROPERTY(bool claude_code_found MEMBER claude_code_found NOTIFY claude_code_found_changed)
  Q_PROPERTY(bool desktop_app_connected MEMBER desktop_app_connected NOTIFY desktop_app_connected_changed)
  Q_PROPERTY(bool desktop_app_found MEMBER desktop_app_found NOTIFY desktop_app_found_changed)
  Q_PROPERTY(bool install_automatically MEMBER install_automatically NOTIFY install_automatically_changed)
  Q_PROPERTY(bool key_saved MEMBER key_saved NOTIFY key_saved_changed)
  Q_PROPERTY(QString key_test MEMBER key_test NOTIFY key_test_changed)
  Q_PROPERTY(bool key_test_failed MEMBER key_test_failed NOTIFY key_test_failed_changed)
  Q_PROPERTY(bool key_testing MEMBER key_testing NOTIFY key_testing_changed)
  Q_PROPERTY(QString library_path MEMBER library_path NOTIFY library_path_changed)
  Q_PROPERTY(QString login_problem MEMBER login_problem NOTIFY login_problem_changed)
  Q_PROPERTY(bool mcp_code_busy MEMBER mcp_code_busy NOTIFY mcp_code_busy_changed)
  Q_PROPERTY(bool mcp_code_connected MEMBER mcp_code_connected NOTIFY mcp_code_connected_changed)
  Q_PROPERTY(bool mcp_desktop_connected MEMBER mcp_desktop_connected NOTIFY mcp_desktop_connected_changed)
  Q_PROPERTY(QString mcp_problem MEMBER mcp_problem NOTIFY mcp_problem_changed)
  Q_PROPERTY(int min_minutes MEMBER min_minutes NOTIFY min_minutes_changed)
  Q_PROPERTY(QString model MEMBER model NOTIFY model_changed)
  Q_PROPERTY(QString my_emails MEMBER my_emails NOTIFY my_emails_changed)
  Q_PROPERTY(QString note_language MEMBER note_language NOTIFY note_language_changed)
  Q_PROPERTY(QString note_language_name MEMBER note_language_name NOTIFY note_language_name_changed)
  Q_PROPERTY(bool notify MEMBER notify NOTIFY notify_changed)
  Q_PROPERTY(bool open_at_login MEMBER open_at_login NOTIFY open_at_login_changed)
  Q_PROPERTY(bool pocket_auto MEMBER pocket_auto NOTIFY pocket_auto_changed)
  Q_PROPERTY(bool pocket_has_key MEMBER pocket_has_key NOTIFY pocket_has_key_changed)
  Q_PROPERTY(QString pocket_key MEMBER pocket_key NOTIFY pocket_key_changed)
  Q_PROPERTY(bool pocket_key_saved MEMBER pocket_key_saved NOTIFY pocket_key_saved_changed)
  Q_PROPERTY(bool pocket_last_failed MEMBER pocket_last_failed NOTIFY pocket_last_failed_changed)
  Q_PROPERTY(bool pocket_running MEMBER pocket_running NOTIFY pocket_running_changed)
  Q_PROPERTY(QString pocket_status MEMBER pocket_status NOTIFY pocket_status_changed)
  Q_PROPERTY(QString self_update_status MEMBER self_update_status NOTIFY self_update_status_changed)
  Q_PROPERTY(bool self_updating MEMBER self_updating NOTIFY self_updating_changed)
  Q_PROPERTY(bool use_api_key MEMBER use_api_key NOTIFY use_api_key_changed)
  Q_PROPERTY(QString uv_path MEMBER uv_path NOTIFY uv_path_changed)
  Q_PROPERTY(QString uv_resolved MEMBER uv_resolved NOTIFY uv_resolved_changed)
  Q_PROPERTY(bool voice_memos MEMBER voice_memos NOTIFY voice_memos_changed)
  Q_PROPERTY(QString voice_memos_problem MEMBER voice_memos_problem NOTIFY voice_memos_problem_changed)
  Q_PROPERTY(bool wants_key_focus MEMBER wants_key_focus NOTIFY wants_key_focus_changed)
  Q_PROPERTY(bool wispr_auto MEMBER wispr_auto NOTIFY wispr_auto_changed)
  Q_PROPERTY(bool wispr_found MEMBER wispr_found NOTIFY wispr_found_changed)
  Q_PROPERTY(bool wispr_last_failed MEMBER wispr_last_failed NOTIFY wispr_last_failed_changed)
  Q_PROPERTY(bool wispr_running MEMBER wispr_running NOTIFY wispr_running_changed)
  Q_PROPERTY(QString wispr_status MEMBER wispr_status NOTIFY wispr_status_changed)

 public:
  explicit SettingsData(QObject* parent = nullptr) : QObject(parent) {}

  QString api_key;
  bool auto_process = false;
  QString auto_since;
  int calendar_access = 0;
  QVariantList calendars;
  bool can_check = false;
  bool can_update = false;
  bool check_automatically = false;
  bool claude_code = false;
  QString claude_code_action;
  bool claude_code_connected = false;
  bool claude_code_found = false;
  bool desktop_app_connected = false;
  bool desktop_app_found = false;
  bool install_automatically = false;
  bool key_saved = false;
  QString key_test;
  bool key_test_failed = false;
  bool key_testing = false;
  QString library_path;
  QString login_problem;
  bool mcp_code_busy = false;
  bool mcp_code_connected = false;
  bool mcp_desktop_connected = false;
  QString mcp_problem;
  int min_minutes = 0;
  QString model;
  QString my_emails;
  QString note_language;
  QString note_language_name;
  bool notify = false;
  bool open_at_login = false;
  bool pocket_auto = false;
  bool pocket_has_key = false;
  QString pocket_key;
  bool pocket_key_saved = false;
  bool pocket_last_failed = false;
  bool pocket_running = false;
  QString pocket_status;
  QString self_update_status;
  bool self_updating = false;
  bool use_api_key = false;
  QString uv_path;
  QString uv_resolved;
  bool voice_memos = false;
  QString voice_memos_problem;
  bool wants_key_focus = false;
  bool wispr_auto = false;
  bool wispr_found = false;
  bool wispr_last_failed = false;
  bool wispr_running = false;
  QString wispr_status;

 signals:
  void api_key_changed();
  void auto_process_changed();
  void auto_since_changed();
  void calendar_access_changed();
  void calendars_changed();
  void can_check_changed();
  void can_update_changed();
  void check_automatically_changed();
  void claude_code_changed();
  void claude_code_action_changed();
  void claude_code_connected_changed();
  void claude_code_found_changed();
  void desktop_app_connected_changed();
  void desktop_app_found_changed();
  void install_automatically_changed();
  void key_saved_changed();
  void key_test_changed();
  void key_test_failed_changed();
  void key_testing_changed();
  void library_path_changed();
  void login_problem_changed();
  void mcp_code_busy_changed();
  void mcp_code_connected_changed();
  void mcp_desktop_connected_changed();
  void mcp_problem_changed();
  void min_minutes_changed();
  void model_changed();
  void my_emails_changed();
  void note_language_changed();
  void note_language_name_changed();
  void notify_changed();
  void open_at_login_changed();
  void pocket_auto_changed();
  void pocket_has_key_changed();
  void pocket_key_changed();
  void pocket_key_saved_changed();
  void pocket_last_failed_changed();
  void pocket_running_changed();
  void pocket_status_changed();
  void self_update_status_changed();
  void self_updating_changed();
  void use_api_key_changed();
  void uv_path_changed();
  void uv_resolved_changed();
  void voice_memos_changed();
  void voice_memos_problem_changed();
  void wants_key_focus_changed();
  void wispr_auto_changed();
  void wispr_found_changed();
  void wispr_last_failed_changed();
  void wispr_running_changed();
  void wispr_status_changed();
  void button(const QString& key);
  void calendar_allow();
  void calendar_toggled(const QString& id, bool on);
  void check_updates();
  void choose_library();
  void connection_picked(const QString& key);
  void import_now(const QString& service);
  void key_test_asked();
  void min_minutes_changed(int minutes);
  void model_picked(const QString& key);
  void my_emails_edited(const QString& text);
  void note_language_picked(const QString& key);
  void toggled(const QString& key, bool on);
  void uv_edited(const QString& text);
};
