#include "app/ui/foundation/row_list.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QMetaProperty>
#include <QPair>
#include <QString>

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

namespace {

using Identity = QPair<QString, int>;  // a key and how many earlier rows share it

std::vector<Identity> identities(const QVariantList& rows, const std::function<QString(const QVariant&)>& key) {
  std::vector<Identity> out;
  out.reserve(std::size_t(rows.size()));
  QHash<QString, int> seen;
  for (const QVariant& row : rows) {
    QString k = key(row);
    out.emplace_back(k, seen[k]++);
  }
  return out;
}

// Which of `at` (distinct numbers) form a longest increasing run, in order.
std::vector<bool> longest_increasing(const std::vector<int>& at) {
  std::vector<int> tails, before(at.size(), -1);  // tails: the last index of each run length
  for (std::size_t i = 0; i < at.size(); ++i) {
    auto place = std::lower_bound(tails.begin(), tails.end(), at[i],
                                  [&](int t, int v) { return at[std::size_t(t)] < v; });
    before[i] = place == tails.begin() ? -1 : *(place - 1);
    if (place == tails.end())
      tails.push_back(int(i));
    else
      *place = int(i);
  }
  std::vector<bool> in(at.size(), false);
  for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[std::size_t(i)]) in[std::size_t(i)] = true;
  return in;
}

}  // namespace

void RowList::update(QVariantList rows, const char* key) {
  int key_index = type_->indexOfProperty(key);
  Q_ASSERT(key_index >= 0);
  if (key_index < 0) return set(std::move(rows));
  QMetaProperty property = type_->property(key_index);
  update(std::move(rows), [&](const QVariant& row) { return property.readOnGadget(row.constData()).toString(); });
}

void RowList::update(QVariantList rows, const std::function<QString(const QVariant&)>& key) {
  for (int i = 0; i < rows_.size(); ++i) get(i);
  make_ = nullptr;
  const qsizetype old_count = rows_.size();

  // Where each old row goes in the new list, or -1.
  auto new_ids = identities(rows, key);
  QHash<Identity, int> new_at;
  for (std::size_t j = 0; j < new_ids.size(); ++j) new_at.insert(new_ids[j], int(j));
  auto old_ids = identities(rows_, key);
  std::vector<int> goes(old_ids.size());
  std::vector<int> found;  // the new places of the old rows that stay, in old order
  std::vector<std::size_t> found_old;
  for (std::size_t i = 0; i < old_ids.size(); ++i) {
    goes[i] = new_at.value(old_ids[i], -1);
    if (goes[i] >= 0) found.push_back(goes[i]), found_old.push_back(i);
  }
  // Rows that moved against the others leave and come back in their place.
  auto in_order = longest_increasing(found);
  std::vector<bool> keep(old_ids.size(), false);
  for (std::size_t k = 0; k < found.size(); ++k) keep[found_old[k]] = in_order[k];

  // Removals, last run first, so earlier indexes stay valid.
  for (qsizetype last = old_count - 1; last >= 0;) {
    if (keep[std::size_t(last)]) {
      --last;
      continue;
    }
    qsizetype first = last;
    while (first > 0 && !keep[std::size_t(first - 1)]) --first;
    beginRemoveRows({}, int(first), int(last));
    rows_.remove(first, last - first + 1);
    endRemoveRows();
    last = first - 1;
  }
  // Insertions, first run first: the rows before j already match the new list.
  std::vector<bool> kept_new(std::size_t(rows.size()), false);
  for (std::size_t i = 0; i < keep.size(); ++i)
    if (keep[i]) kept_new[std::size_t(goes[i])] = true;
  for (qsizetype j = 0; j < rows.size();) {
    if (kept_new[std::size_t(j)]) {
      ++j;
      continue;
    }
    qsizetype end = j;
    while (end < rows.size() && !kept_new[std::size_t(end)]) ++end;
    beginInsertRows({}, int(j), int(end - 1));
    rows_.insert(j, end - j, QVariant());
    std::copy(rows.begin() + j, rows.begin() + end, rows_.begin() + j);
    endInsertRows();
    j = end;
  }
  // Matched rows whose record changed.
  for (qsizetype j = 0; j < rows.size();) {
    if (!kept_new[std::size_t(j)] || rows_.at(j) == rows.at(j)) {
      ++j;
      continue;
    }
    qsizetype end = j;
    while (end < rows.size() && kept_new[std::size_t(end)] && rows_.at(end) != rows.at(end)) {
      rows_[end] = rows.at(end);
      ++end;
    }
    emit dataChanged(index(int(j)), index(int(end - 1)));
    j = end;
  }
  if (rows_.size() != old_count) emit count_changed();
}
