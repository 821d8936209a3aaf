// The folder page.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class FolderData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(QString, count_text)
  GLOBAL_WRITABLE(QString, draft)
  GLOBAL_ROWS(field_menu, MenuEntry)
  GLOBAL_PROPERTY(QString, folder)
  GLOBAL_PROPERTY(QVariantList, groups)
  GLOBAL_PROPERTY(QVariantList, icons)
  GLOBAL_PROPERTY(int, mode, 0)
  GLOBAL_PROPERTY(QVariantList, modes)
  GLOBAL_PROPERTY(int, past_count, 0)
  GLOBAL_PROPERTY(QString, past_label)
  GLOBAL_PROPERTY(QString, problem)
  GLOBAL_WRITABLE(QString, prompt)
  GLOBAL_PROPERTY(QString, symbol)

 public:
  explicit FolderData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void draft_edited(const QString& text);
  void renamed();
  void icon_picked(const QString& symbol);
  void mode_picked(int mode);
  void field_picked(int group, int condition, const QString& key);
  void op_picked(int group, int condition, const QString& key);
  void value_picked(int group, int condition, const QString& key);
  void value_edited(int group, int condition, const QString& text);
  void add_condition(int group);
  void remove_condition(int group, int condition);
  void add_group();
  void remove_group(int group);
  void file_past();
  void prompt_edited(const QString& text);
  void delete_asked();
};
