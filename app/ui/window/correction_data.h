// The word-correction panel.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class CorrectionData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  GLOBAL_PROPERTY(bool, can_remember, false)
  GLOBAL_PROPERTY(bool, can_replace, false)
  GLOBAL_PROPERTY(QString, from)
  GLOBAL_PROPERTY(QString, hint)
  GLOBAL_PROPERTY(QString, hint_icon)
  GLOBAL_PROPERTY(int, kind, 0)
  GLOBAL_PROPERTY(bool, new_entry, false)
  GLOBAL_PROPERTY(bool, remember, true)
  GLOBAL_PROPERTY(QString, remember_text)
  GLOBAL_PROPERTY(QString, to)
  GLOBAL_PROPERTY(QVariantList, words)
  GLOBAL_PROPERTY(qreal, words_height, 0)

 public:
  explicit CorrectionData(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  void pick_word(const QString& word);
  void from_edited(const QString& text);
  void to_edited(const QString& text);
  void toggle_remember();
  void pick_kind(const QString& kind);
  void replace();
};
