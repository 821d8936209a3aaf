// The main window's own properties and callbacks: sidebar, list, processing box, layout lengths.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class App : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(QString, sidebar_key)
  GLOBAL_PROPERTY(int, memo_count, 0)
  GLOBAL_PROPERTY(int, action_count, 0)
  GLOBAL_PROPERTY(int, review_count, 0)
  GLOBAL_PROPERTY(int, queue_count, 0)
  GLOBAL_ROWS(folders, FolderItem)
  GLOBAL_PROPERTY(QString, list_icon)
  GLOBAL_PROPERTY(QString, list_title)
  GLOBAL_PROPERTY(QString, list_subtitle)
  GLOBAL_ROWS(rows, ListRow)
  GLOBAL_PROPERTY(qreal, rows_height, 0)  // the sum of the rows' heights
  GLOBAL_PROPERTY(QString, empty_title)
  GLOBAL_PROPERTY(QString, empty_body)
  GLOBAL_PROPERTY(QString, empty_icon)
  GLOBAL_PROPERTY(bool, list_is_folder, false)
  GLOBAL_PROPERTY(QString, list_action)
  GLOBAL_PROPERTY(QString, list_action_icon)
  GLOBAL_PROPERTY(QString, processing_title)
  GLOBAL_PROPERTY(QString, processing_step)
  GLOBAL_PROPERTY(QString, processing_detail)
  GLOBAL_PROPERTY(QString, selected_id)
  GLOBAL_PROPERTY(qreal, jump_time, 0)
  GLOBAL_PROPERTY(QString, search_text)
  GLOBAL_PROPERTY(qreal, sidebar_width, 0)
  GLOBAL_PROPERTY(qreal, note_left, 550)
  GLOBAL_PROPERTY(QString, update_version)
  GLOBAL_PROPERTY(bool, folder_page_open, false)

 public:
  explicit App(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void sidebar_picked(const QString& key);
  void recording_picked(const QString& id);
  void search_edited(const QString& text);
  void update_clicked();
  void add_recording();
  void library_changed();
  void list_action_clicked();
  void edit_folder(const QString& name);
  void add_folder();
};
