// The list model that carries rows to the screens: a list of row records
// (gadgets of one type) whose roles are the record's property names.
#pragma once

#include <functional>

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class RowList : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY count_changed)

 public:
  RowList(const QMetaObject* row_type, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return int(rows_.size()); }
  // One row record, or an empty value past the end.
  Q_INVOKABLE QVariant get(int index) const;

  // Replaces the whole list: the model resets.
  void set(QVariantList rows);
  // A new list of `count` rows, each made by `make` when it is first read.
  void set_made(int count, std::function<QVariant(int)> make);
  void set_row(int index, QVariant row);
  // Replaces the list row by row, so a view keeps its delegates, selection and
  // scroll: rows are matched by the record property `key` (the n-th row with a
  // key to the n-th with the same key), matched rows keep their order, and
  // only removed, inserted and changed rows are announced. No reset.
  void update(QVariantList rows, const char* key);
  // The same with each row's key made by `key`, for a key of several fields.
  void update(QVariantList rows, const std::function<QString(const QVariant&)>& key);
  template <class Row>
  Row row(int index) const {
    return get(index).value<Row>();
  }

 signals:
  void count_changed();

 private:
  const QMetaObject* type_;
  mutable QVariantList rows_;  // an invalid value: not made yet
  std::function<QVariant(int)> make_;
};
