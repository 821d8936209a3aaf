// The folder page.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include <vector>

#include "app/ui/window/global_support.h"

class FolderData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(QString, count_text)
  GLOBAL_WRITABLE(QString, draft)
  GLOBAL_ROWS(field_menu, MenuEntry)
  GLOBAL_PROPERTY(QString, folder)
  GLOBAL_ROWS(groups, RuleGroup)
  GLOBAL_ROWS(icons, FolderIcon)
  GLOBAL_PROPERTY(int, mode, 0)  // FolderMode
  GLOBAL_PROPERTY(QStringList, modes)
  GLOBAL_PROPERTY(QString, past_count)
  GLOBAL_PROPERTY(QString, past_label)
  GLOBAL_PROPERTY(QString, problem)
  GLOBAL_WRITABLE(QString, prompt)
  GLOBAL_PROPERTY(QString, symbol)
  // While folders.json exists but does not read: why, shown in place of the
  // filing section; empty otherwise.
  GLOBAL_PROPERTY(QString, unread)
  // Set to ask the page to focus the name field with its text selected;
  // the page clears it once it has.
  GLOBAL_WRITABLE(bool, name_focus_requested, false)

 public:
  explicit FolderData(QObject* parent = nullptr) : QObject(parent) {}

  // The condition list of the group at that place, made on first use and
  // kept, so a refresh updates its rows in place.
  RowList* conditions(std::size_t group) {
    while (condition_lists_.size() <= group) condition_lists_.push_back(new RowList(&RuleCondition::staticMetaObject, this));
    return condition_lists_[group];
  }

 signals:
  void draft_edited(const QString& text);
  void renamed(const QString& text);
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

 private:
  std::vector<RowList*> condition_lists_;
};
