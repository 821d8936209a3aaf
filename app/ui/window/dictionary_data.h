// The dictionary screen.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class DictionaryData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool can_save MEMBER can_save NOTIFY can_save_changed)
  Q_PROPERTY(bool can_undo MEMBER can_undo NOTIFY can_undo_changed)
  Q_PROPERTY(bool changed MEMBER changed NOTIFY changed_changed)
  Q_PROPERTY(bool editing MEMBER editing NOTIFY editing_changed)
  Q_PROPERTY(QVariantList flagged MEMBER flagged NOTIFY flagged_changed)
  Q_PROPERTY(QString full_name MEMBER full_name NOTIFY full_name_changed)
  Q_PROPERTY(QVariantList heard_as MEMBER heard_as NOTIFY heard_as_changed)
  Q_PROPERTY(QVariantList heard_as_in_context MEMBER heard_as_in_context NOTIFY heard_as_in_context_changed)
  Q_PROPERTY(bool is_new MEMBER is_new NOTIFY is_new_changed)
  Q_PROPERTY(int kind MEMBER kind NOTIFY kind_changed)
  Q_PROPERTY(qreal list_width MEMBER list_width NOTIFY list_width_changed)
  Q_PROPERTY(bool me MEMBER me NOTIFY me_changed)
  Q_PROPERTY(QString name MEMBER name NOTIFY name_changed)
  Q_PROPERTY(QString notes MEMBER notes NOTIFY notes_changed)
  Q_PROPERTY(QString problem MEMBER problem NOTIFY problem_changed)
  Q_PROPERTY(QVariantList rows MEMBER rows NOTIFY rows_changed)
  Q_PROPERTY(QString search MEMBER search NOTIFY search_changed)
  Q_PROPERTY(QString selected MEMBER selected NOTIFY selected_changed)
  Q_PROPERTY(QString title_head MEMBER title_head NOTIFY title_head_changed)
  Q_PROPERTY(QString title_tail MEMBER title_tail NOTIFY title_tail_changed)

 public:
  explicit DictionaryData(QObject* parent = nullptr) : QObject(parent) {}

  bool can_save = false;
  bool can_undo = false;
  bool changed = false;
  bool editing = false;
  QVariantList flagged;
  QString full_name;
  QVariantList heard_as;
  QVariantList heard_as_in_context;
  bool is_new = false;
  int kind = 0;
  qreal list_width = 340;
  bool me = false;
  QString name;
  QString notes;
  QString problem;
  QVariantList rows;
  QString search;
  QString selected = QStringLiteral("flagged");
  QString title_head;
  QString title_tail;

 signals:
  void can_save_changed();
  void can_undo_changed();
  void changed_changed();
  void editing_changed();
  void flagged_changed();
  void full_name_changed();
  void heard_as_changed();
  void heard_as_in_context_changed();
  void is_new_changed();
  void kind_changed();
  void list_width_changed();
  void me_changed();
  void name_changed();
  void notes_changed();
  void problem_changed();
  void rows_changed();
  void search_changed();
  void selected_changed();
  void title_head_changed();
  void title_tail_changed();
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
