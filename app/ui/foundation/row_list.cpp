#include "app/ui/foundation/row_list.h"

#include <utility>

#include <QMetaProperty>

RowList::RowList(const QMetaObject* row_type, QObject* parent) : QAbstractListModel(parent), type_(row_type) {}

int RowList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant RowList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  int prop = role - Qt::UserRole;
  if (prop < 0 || prop >= type_->propertyCount()) return {};
  QVariant row = get(index.row());
  return type_->property(prop).readOnGadget(row.constData());
}

QHash<int, QByteArray> RowList::roleNames() const {
  QHash<int, QByteArray> names;
  for (int i = 0; i < type_->propertyCount(); ++i) names.insert(Qt::UserRole + i, type_->property(i).name());
  return names;
}

QVariant RowList::get(int index) const {
  if (index < 0 || index >= rows_.size()) return {};
  if (!rows_.at(index).isValid() && make_) rows_[index] = make_(index);
  return rows_.at(index);
}

void RowList::set(QVariantList rows) {
  bool count_changes = rows.size() != rows_.size();
  beginResetModel();
  rows_ = std::move(rows);
  make_ = nullptr;
  endResetModel();
  if (count_changes) emit count_changed();
}

void RowList::set_made(int count, std::function<QVariant(int)> make) {
  bool count_changes = count != rows_.size();
  beginResetModel();
  rows_ = QVariantList(count);
  make_ = std::move(make);
  endResetModel();
  if (count_changes) emit count_changed();
}

void RowList::set_row(int index, QVariant row) {
  if (index < 0 || index >= rows_.size()) return;
  rows_[index] = std::move(row);
  emit dataChanged(this->index(index), this->index(index));
}
