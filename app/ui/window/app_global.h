// The main window's own properties and callbacks: sidebar, list, processing box, layout lengths.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class App : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString sidebar_key MEMBER sidebar_key NOTIFY sidebar_key_changed)
  Q_PROPERTY(int memo_count MEMBER memo_count NOTIFY memo_count_changed)
  Q_PROPERTY(int action_count MEMBER action_count NOTIFY action_count_changed)
  Q_PROPERTY(int review_count MEMBER review_count NOTIFY review_count_changed)
  Q_PROPERTY(int queue_count MEMBER queue_count NOTIFY queue_count_changed)
  Q_PROPERTY(RowList* folders MEMBER folders CONSTANT)
  Q_PROPERTY(QString list_icon MEMBER list_icon NOTIFY list_icon_changed)
  Q_PROPERTY(QString list_title MEMBER list_title NOTIFY list_title_changed)
  Q_PROPERTY(QString list_subtitle MEMBER list_subtitle NOTIFY list_subtitle_changed)
  Q_PROPERTY(RowList* rows MEMBER rows CONSTANT)
  Q_PROPERTY(QString empty_title MEMBER empty_title NOTIFY empty_title_changed)
  Q_PROPERTY(QString empty_body MEMBER empty_body NOTIFY empty_body_changed)
  Q_PROPERTY(QString empty_icon MEMBER empty_icon NOTIFY empty_icon_changed)
  Q_PROPERTY(bool list_is_folder MEMBER list_is_folder NOTIFY list_is_folder_changed)
  Q_PROPERTY(QString list_action MEMBER list_action NOTIFY list_action_changed)
  Q_PROPERTY(QString list_action_icon MEMBER list_action_icon NOTIFY list_action_icon_changed)
  Q_PROPERTY(QString processing_title MEMBER processing_title NOTIFY processing_title_changed)
  Q_PROPERTY(QString processing_step MEMBER processing_step NOTIFY processing_step_changed)
  Q_PROPERTY(QString processing_detail MEMBER processing_detail NOTIFY processing_detail_changed)
  Q_PROPERTY(QString selected_id MEMBER selected_id NOTIFY selected_id_changed)
  Q_PROPERTY(qreal jump_time MEMBER jump_time NOTIFY jump_time_changed)
  Q_PROPERTY(QString search_text MEMBER search_text NOTIFY search_text_changed)
  Q_PROPERTY(qreal sidebar_width MEMBER sidebar_width NOTIFY sidebar_width_changed)
  Q_PROPERTY(qreal note_left MEMBER note_left NOTIFY note_left_changed)
  Q_PROPERTY(QString update_version MEMBER update_version NOTIFY update_version_changed)
  Q_PROPERTY(int columns_shown MEMBER columns_shown NOTIFY columns_shown_changed)
  Q_PROPERTY(bool folder_page_open MEMBER folder_page_open NOTIFY folder_page_open_changed)
  Q_PROPERTY(bool list_visible MEMBER list_visible NOTIFY list_visible_changed)
  Q_PROPERTY(qreal note_height MEMBER note_height NOTIFY note_height_changed)
  Q_PROPERTY(qreal note_width MEMBER note_width NOTIFY note_width_changed)
  Q_PROPERTY(qreal note_x MEMBER note_x NOTIFY note_x_changed)

 public:
  explicit App(QObject* parent = nullptr) : QObject(parent) {}

  QString sidebar_key;
  int memo_count = 0;
  int action_count = 0;
  int review_count = 0;
  int queue_count = 0;
  RowList* folders = new RowList(&FolderItem::staticMetaObject, this);
  QString list_icon;
  QString list_title;
  QString list_subtitle;
  RowList* rows = new RowList(&ListRow::staticMetaObject, this);
  QString empty_title;
  QString empty_body;
  QString empty_icon;
  bool list_is_folder = false;
  QString list_action;
  QString list_action_icon;
  QString processing_title;
  QString processing_step;
  QString processing_detail;
  QString selected_id;
  qreal jump_time = 0;
  QString search_text;
  qreal sidebar_width = 0;
  qreal note_left = 550;
  QString update_version;
  int columns_shown = 0;
  bool folder_page_open = false;
  bool list_visible = false;
  qreal note_height = 0;
  qreal note_width = 0;
  qreal note_x = 0;

 signals:
  void sidebar_key_changed();
  void memo_count_changed();
  void action_count_changed();
  void review_count_changed();
  void queue_count_changed();
  void list_icon_changed();
  void list_title_changed();
  void list_subtitle_changed();
  void empty_title_changed();
  void empty_body_changed();
  void empty_icon_changed();
  void list_is_folder_changed();
  void list_action_changed();
  void list_action_icon_changed();
  void processing_title_changed();
  void processing_step_changed();
  void processing_detail_changed();
  void selected_id_changed();
  void jump_time_changed();
  void search_text_changed();
  void sidebar_width_changed();
  void note_left_changed();
  void update_version_changed();
  void columns_shown_changed();
  void folder_page_open_changed();
  void list_visible_changed();
  void note_height_changed();
  void note_width_changed();
  void note_x_changed();
  void sidebar_picked(const QString& key);
  void recording_picked(const QString& id);
  void search_edited(const QString& text);
  void update_clicked();
  void add_recording();
  void library_changed();
  void list_action_clicked();
  void edit_folder(const QString& name);
};
