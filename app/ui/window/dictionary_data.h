// The dictionary screen: the entry list, the open entry's working copy and
// the flagged words.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class DictionaryData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(bool, can_save, false)
  GLOBAL_PROPERTY(bool, can_undo, false)
  GLOBAL_PROPERTY(bool, changed, false)
  GLOBAL_PROPERTY(bool, editing, false)
  GLOBAL_ROWS(flagged, FlaggedWord)
  GLOBAL_WRITABLE(QString, full_name)
  GLOBAL_PROPERTY(QVariantList, heard_as)
  GLOBAL_PROPERTY(QVariantList, heard_as_in_context)
  GLOBAL_PROPERTY(bool, is_new, false)
  GLOBAL_PROPERTY(int, kind, 0)  // EntryKind
  GLOBAL_PROPERTY(qreal, list_width, 340)
  GLOBAL_PROPERTY(bool, me, false)
  GLOBAL_WRITABLE(QString, name)
  GLOBAL_WRITABLE(QString, notes)
  GLOBAL_PROPERTY(QString, problem)
  GLOBAL_ROWS(rows, DictRow)
  // The rows' height with their gaps and the 14 below, as the list stacks them.
  GLOBAL_PROPERTY(qreal, rows_height, 14)
  GLOBAL_WRITABLE(QString, search)
  GLOBAL_PROPERTY(QString, selected, QStringLiteral("flagged"))
  GLOBAL_PROPERTY(QString, title_head)
  GLOBAL_PROPERTY(QString, title_tail)
  // While dictionary.yml exists but does not read: why, shown in place of
  // the list and the editor; empty otherwise.
  GLOBAL_PROPERTY(QString, unread)

 public:
  explicit DictionaryData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void add(const QString& kind);
  void add_as_spelling(const QString& word);
  void add_as_term(const QString& word);
  void add_spelling(const QString& mode, const QString& spelling);
  void cancel();
  void delete_entry();
  void edit(const QString& field, const QString& value);
  void ignore(const QString& word);
  void pick(const QString& key);
  void play_at(const QString& recording, double start, double end);
  void remove_spelling(const QString& mode, const QString& spelling);
  void revert();
  void save();
  void search_edited(const QString& text);
  void set_kind(int kind);
  void toggle_me();
  void undo();
};
