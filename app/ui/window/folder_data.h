// The folder page.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class FolderData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString count_text MEMBER count_text NOTIFY count_text_changed)
  Q_PROPERTY(QString draft MEMBER draft NOTIFY draft_changed)
  Q_PROPERTY(RowList* field_menu MEMBER field_menu CONSTANT)
  Q_PROPERTY(QString folder MEMBER folder NOTIFY folder_changed)
  Q_PROPERTY(QVariantList groups MEMBER groups NOTIFY groups_changed)
  Q_PROPERTY(QVariantList icons MEMBER icons NOTIFY icons_changed)
  Q_PROPERTY(int mode MEMBER mode NOTIFY mode_changed)
  Q_PROPERTY(QVariantList modes MEMBER modes NOTIFY modes_changed)
  Q_PROPERTY(int past_count MEMBER past_count NOTIFY past_count_changed)
  Q_PROPERTY(QString past_label MEMBER past_label NOTIFY past_label_changed)
  Q_PROPERTY(QString problem MEMBER problem NOTIFY problem_changed)
  Q_PROPERTY(QString prompt MEMBER prompt NOTIFY prompt_changed)
  Q_PROPERTY(QString symbol MEMBER symbol NOTIFY symbol_changed)

 public:
  explicit FolderData(QObject* parent = nullptr) : QObject(parent) {}

  QString count_text;
  QString draft;
  RowList* field_menu = new RowList(&MenuEntry::staticMetaObject, this);
  QString folder;
  QVariantList groups;
  QVariantList icons;
  int mode = 0;
  QVariantList modes;
  int past_count = 0;
  QString past_label;
  QString problem;
  QString prompt;
  QString symbol;

 signals:
  void count_text_changed();
  void draft_changed();
  void folder_changed();
  void groups_changed();
  void icons_changed();
  void mode_changed();
  void modes_changed();
  void past_count_changed();
  void past_label_changed();
  void problem_changed();
  void prompt_changed();
  void symbol_changed();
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
