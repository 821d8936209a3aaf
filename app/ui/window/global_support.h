// What every interface global shares: the list model that carries rows to
// the screens, the row records themselves, and put(), which writes one member
// and announces it only when the value changed.
#pragma once

#include <functional>
#include <utility>

#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "app/ui/window/rows.h"

// A list of row records (gadgets of one type) as a model; the roles are the
// record's property names. Replacing the whole list resets the model.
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

  void set(QVariantList rows);
  // A new list of `count` rows, each made by `make` when it is first read.
  void set_made(int count, std::function<QVariant(int)> make);
  void set_row(int index, QVariant row);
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

// Writes value into g->*member and emits the change signal, unless the member
// already holds it.
template <class G, class T, class V>
void put(G* g, T G::*member, void (G::*changed)(), V&& value) {
  if (g->*member == value) return;
  g->*member = std::forward<V>(value);
  emit(g->*changed)();
}

#define PUT(g, name, value) \
  put((g), &std::remove_pointer_t<decltype(g)>::name, &std::remove_pointer_t<decltype(g)>::name##_changed, (value))
