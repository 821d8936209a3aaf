// The word-correction panel.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class CorrectionData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool can_remember MEMBER can_remember NOTIFY can_remember_changed)
  Q_PROPERTY(bool can_replace MEMBER can_replace NOTIFY can_replace_changed)
  Q_PROPERTY(QString from MEMBER from NOTIFY from_changed)
  Q_PROPERTY(QString hint MEMBER hint NOTIFY hint_changed)
  Q_PROPERTY(QString hint_icon MEMBER hint_icon NOTIFY hint_icon_changed)
  Q_PROPERTY(int kind MEMBER kind NOTIFY kind_changed)
  Q_PROPERTY(bool new_entry MEMBER new_entry NOTIFY new_entry_changed)
  Q_PROPERTY(bool remember MEMBER remember NOTIFY remember_changed)
  Q_PROPERTY(QString remember_text MEMBER remember_text NOTIFY remember_text_changed)
  Q_PROPERTY(QString to MEMBER to NOTIFY to_changed)
  Q_PROPERTY(QVariantList words MEMBER words NOTIFY words_changed)
  Q_PROPERTY(qreal words_height MEMBER words_height NOTIFY words_height_changed)

 public:
  explicit CorrectionData(QObject* parent = nullptr) : QObject(parent) {}

  bool can_remember = false;
  bool can_replace = false;
  QString from;
  QString hint;
  QString hint_icon;
  int kind = 0;
  bool new_entry = false;
  bool remember = true;
  QString remember_text;
  QString to;
  QVariantList words;
  qreal words_height = 0;

 signals:
  void can_remember_changed();
  void can_replace_changed();
  void from_changed();
  void hint_changed();
  void hint_icon_changed();
  void kind_changed();
  void new_entry_changed();
  void remember_changed();
  void remember_text_changed();
  void to_changed();
  void words_changed();
  void words_height_changed();
  void pick_word(const QString& word);
  void from_edited(const QString& text);
  void to_edited(const QString& text);
  void toggle_remember();
  void pick_kind(const QString& kind);
  void replace();
};
