// The list model that carries rows to the screens: a list of row records
// (gadgets of one type) whose roles are the record's property names.
#pragma once

#include <functional>
#include <vector>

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

  int count() const { return rowCount(); }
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
  // Replaces the list with rows that are not its own (another recording's):
  // row j is kept, and announced as changed, where the old row j is `same`
  // as it (of the same kind), so a view keeps that delegate; the other rows
  // are removed and inserted. Later updates match rows by `key` again.
  void update_in_place(QVariantList rows, const std::function<QString(const QVariant&)>& key,
                       const std::function<bool(const QVariant&, const QVariant&)>& same);
  // Replaces the list row by row with `keys.size()` rows, row j made by
  // `make(j)` when first read: matched by key as update does, a kept row is
  // remade and compared now only if it was already read (a row nobody read
  // has nothing to announce), so a refresh costs one key per row. A row not
  // read may go and come back rather than stay.
  void update_made(std::vector<QString> keys, std::function<QVariant(int)> make);
  // Replaces the `count` rows from `first` by `rows`, matched by key among
  // themselves as update does; the rows outside the part are neither read
  // nor compared. For a caller that knows which part of the list changed.
  void update_part(int first, int count, QVariantList rows, const std::function<QString(const QVariant&)>& key);
  template <class Row>
  Row row(int index) const {
    return get(index).value<Row>();
  }

 signals:
  void count_changed();

 private:
  // A row, or while it is not made yet, where its maker finds it.
  struct Slot {
    QVariant row;
    int from = -1;     // the maker's index for an unmade row
    bool old = false;  // made by the maker being replaced
  };
  Slot& slot(int index) const;
  // Moves the rows to the new keys, announcing the removed and the inserted
  // runs (each row moved once); inserted rows come from `inserted`. With
  // made_only, a row not made yet is never kept (no view has shown it), so
  // scattered changes make few long runs. Returns, per new row, whether it
  // was kept.
  std::vector<bool> splice(const std::vector<QString>& new_keys, const std::function<Slot(qsizetype)>& inserted,
                           bool made_only);
  // After a splice: the kept rows take their new values, changed ones are
  // announced, and the keys are the new rows'.
  void take(const std::vector<bool>& kept, const QVariantList& rows, std::vector<QString> keys);
  // Announces the runs of rows at `changed`, counted from `first`.
  void announce(const std::vector<bool>& changed, int first = 0);

  const QMetaObject* type_;
  mutable std::vector<Slot> rows_;
  std::vector<QString> keys_;  // the rows' keys after an update, else empty
  // While splicing, the list is rows_ followed by back_ from back_from_.
  std::vector<Slot>* back_ = nullptr;
  qsizetype back_from_ = 0;
  std::function<QVariant(int)> make_, old_make_;
};
