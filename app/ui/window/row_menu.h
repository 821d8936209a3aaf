// The context menu of a recording row; the logic answers each question.
// One instance per QML engine, so each top-level window has its own;
// the logic writes the members and emits their change signals.
#pragma once

#include "app/ui/window/global_support.h"

class RowMenu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit RowMenu(QObject* parent = nullptr) : QObject(parent) {}


  // Answered by the logic; QVariantList() while no handler is bound.
  std::function<QVariantList(QString)> on_entries;
  Q_INVOKABLE QVariantList entries(const QString& id) const { return on_entries ? on_entries(id) : QVariantList(); }

  // Answered by the logic; QVariantList() while no handler is bound.
  std::function<QVariantList(QString)> on_folders;
  Q_INVOKABLE QVariantList folders(const QString& id) const { return on_folders ? on_folders(id) : QVariantList(); }

  // Answered by the logic; QVariant() while no handler is bound.
  std::function<QVariant(QString)> on_kind;
  Q_INVOKABLE QVariant kind(const QString& id) const { return on_kind ? on_kind(id) : QVariant(); }

  // Answered by the logic; QVariant() while no handler is bound.
  std::function<QVariant(QString)> on_delete_entry;
  Q_INVOKABLE QVariant delete_entry(const QString& id) const { return on_delete_entry ? on_delete_entry(id) : QVariant(); }

 signals:
  void picked(const QString& id, const QString& key);
};
