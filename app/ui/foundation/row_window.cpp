/*
 * Filters a list model down to the rows whose cached top and height meet a band. The cached places
 * and the ascending list of shown source rows follow the model's signals: inserts, removals and
 * data changes patch them, while resets, moves and layout changes, like a new model or role name,
 * rebuild them. Moving the band only runs refit over the cache, without reading the model, and
 * refit turns the difference into row removals and insertions. A view's reads map through the
 * shown list back to the model.
 */
#include "app/ui/foundation/row_window.h"

#include <algorithm>

RowWindow::RowWindow(QObject* parent) : QAbstractListModel(parent) {}

int RowWindow::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant RowWindow::data(const QModelIndex& index, int role) const {
  if (!model_ || !index.isValid() || index.row() >= count()) return {};
  return model_->data(model_->index(shown_[std::size_t(index.row())], 0), role);
}

QHash<int, QByteArray> RowWindow::roleNames() const {
  return model_ ? model_->roleNames() : QHash<int, QByteArray>{};
}

int RowWindow::source_row(int row) const { return row >= 0 && row < count() ? shown_[std::size_t(row)] : -1; }

void RowWindow::set_model(QAbstractItemModel* model) {
  if (model == model_) return;
  for (auto& link : links_) disconnect(link);
  links_.clear();
  model_ = model;
  if (model_) {
    links_ = {
        connect(model_, &QAbstractItemModel::rowsInserted, this, &RowWindow::inserted),
        connect(model_, &QAbstractItemModel::rowsRemoved, this, &RowWindow::removed),
        connect(model_, &QAbstractItemModel::dataChanged, this, &RowWindow::changed),
        connect(model_, &QAbstractItemModel::modelReset, this, &RowWindow::rebuild),
        connect(model_, &QAbstractItemModel::layoutChanged, this, &RowWindow::rebuild),
        connect(model_, &QAbstractItemModel::rowsMoved, this, &RowWindow::rebuild),
        connect(model_, &QObject::destroyed, this, [this] { set_model(nullptr); }),
    };
  }
  // Runs for a null model too, which leaves the window empty, and comes before the signal so that
  // listeners find the new rows.
  rebuild();
  emit model_changed();
}

void RowWindow::set_y_role(const QString& role) {
  if (role == y_role_) return;
  y_role_ = role;
  rebuild();
  emit y_role_changed();
}

void RowWindow::set_height_role(const QString& role) {
  if (role == height_role_) return;
  height_role_ = role;
  rebuild();
  emit height_role_changed();
}

void RowWindow::set_top(double top) {
  if (top == top_) return;
  top_ = top;
  refit();
  emit top_changed();
}

void RowWindow::set_bottom(double bottom) {
  if (bottom == bottom_) return;
  bottom_ = bottom;
  refit();
  emit bottom_changed();
}

void RowWindow::rebuild() {
  const int before = count();
  beginResetModel();
  y_id_ = height_id_ = -1;
  tops_.clear();
  heights_.clear();
  shown_.clear();
  if (model_) {
    const auto names = model_->roleNames();
    // A role name the model lacks gives -1, which read_places turns into 0; without a height role
    // no row meets the band, so the window stays empty.
    y_id_ = names.key(y_role_.toUtf8(), -1);
    height_id_ = names.key(height_role_.toUtf8(), -1);
    const int rows = model_->rowCount();
    tops_.resize(std::size_t(rows));
    heights_.resize(std::size_t(rows));
    read_places(0, rows - 1);
    for (int i = 0; i < rows; ++i)
      if (meets(i)) shown_.push_back(i);
  }
  endResetModel();
  if (count() != before) emit count_changed();
}

void RowWindow::read_places(int first, int last) {
  for (int i = first; i <= last; ++i) {
    QModelIndex at = model_->index(i, 0);
    tops_[std::size_t(i)] = y_id_ < 0 ? 0 : model_->data(at, y_id_).toDouble();
    heights_[std::size_t(i)] = height_id_ < 0 ? 0 : model_->data(at, height_id_).toDouble();
  }
}

bool RowWindow::meets(int source) const {
  const double y = tops_[std::size_t(source)], h = heights_[std::size_t(source)];
  // Both ends are half-open: for the band [100, 200), a row at 80 with height 20 ends at 100 and
  // stays out, as does a row starting at 200.
  return h > 0 && y < bottom_ && y + h > top_;
}

void RowWindow::refit() {
  if (!model_) return;
  const int before = count();
  // Removals, last run first, so the runs before keep their places.
  for (int i = count(); i > 0;) {
    if (meets(shown_[std::size_t(i - 1)])) {
      --i;
      continue;
    }
    // With four rows shown and the middle two gone from the band, end is 3 and i walks down to 1,
    // so rows 1 to 2 go in one removal.
    int end = i;
    while (i > 0 && !meets(shown_[std::size_t(i - 1)])) --i;
    beginRemoveRows({}, i, end - 1);
    shown_.erase(shown_.begin() + i, shown_.begin() + end);
    endRemoveRows();
  }
  // Insertions in the model's order: each run goes before the first shown
  // row that follows it.
  const int rows = int(tops_.size());
  std::size_t at = 0;  // the first shown row past the model row looked at
  for (int s = 0; s < rows;) {
    if (at < shown_.size() && shown_[at] == s) {
      ++at, ++s;
      continue;
    }
    if (!meets(s)) {
      ++s;
      continue;
    }
    int end = s;
    // The run stops at the next row already shown. With 2 and 5 shown and 2 to 5 meeting the band,
    // 3 and 4 go in at position 1, giving 2, 3, 4, 5.
    const int next = at < shown_.size() ? shown_[at] : rows;
    while (end < next && meets(end)) ++end;
    beginInsertRows({}, int(at), int(at) + (end - s) - 1);
    std::vector<int> run;
    for (int k = s; k < end; ++k) run.push_back(k);
    shown_.insert(shown_.begin() + std::ptrdiff_t(at), run.begin(), run.end());
    endInsertRows();
    at += std::size_t(end - s);
    s = end;
  }
  if (count() != before) emit count_changed();
}

void RowWindow::inserted(const QModelIndex& parent, int first, int last) {
  if (parent.isValid()) return;
  const int n = last - first + 1;
  // Shown rows at or after the insertion are renumbered first, so that refit compares them with
  // the right places: 2, 3 becomes 2, 4 when one row arrives at 3.
  for (int& s : shown_)
    if (s >= first) s += n;
  tops_.insert(tops_.begin() + first, std::size_t(n), 0);
  heights_.insert(heights_.begin() + first, std::size_t(n), 0);
  read_places(first, last);
  refit();
}

void RowWindow::removed(const QModelIndex& parent, int first, int last) {
  if (parent.isValid()) return;
  const int n = last - first + 1;
  // The binary searches rely on shown_ being ascending.
  auto from = std::lower_bound(shown_.begin(), shown_.end(), first);
  auto to = std::upper_bound(from, shown_.end(), last);
  if (from != to) {
    const int at = int(from - shown_.begin());
    beginRemoveRows({}, at, at + int(to - from) - 1);
    from = shown_.erase(from, to);
    endRemoveRows();
    emit count_changed();
  }
  // Here from is the first shown row past the removed range, whether or not any were erased; later
  // rows close the gap, so 2, 5 becomes 2, 4 when row 3 goes.
  for (auto i = from; i != shown_.end(); ++i) *i -= n;
  tops_.erase(tops_.begin() + first, tops_.begin() + last + 1);
  heights_.erase(heights_.begin() + first, heights_.begin() + last + 1);
}

void RowWindow::changed(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
  if (from.parent().isValid()) return;
  const int first = from.row(), last = to.row();
  read_places(first, last);
  // The rows that were shown and still are hear of the change; those that
  // leave go unread, those that come in read it as they are made.
  std::vector<int> were(std::lower_bound(shown_.begin(), shown_.end(), first),
                        std::upper_bound(shown_.begin(), shown_.end(), last));
  // The earlier rows were copied beforehand because this call rewrites shown_.
  refit();
  auto w = were.begin();
  for (std::size_t i = 0; i < shown_.size() && w != were.end();) {
    while (w != were.end() && *w < shown_[i]) ++w;
    if (w == were.end() || *w != shown_[i]) {
      ++i;
      continue;
    }
    // One signal covers neighbours in the window: if 3, 4, 6 were shown and now 3, 4, 5, 6 are,
    // rows 0 to 1 and then row 3 are announced, skipping the newcomer.
    std::size_t end = i;
    while (end < shown_.size() && w != were.end() && *w == shown_[end]) ++end, ++w;
    emit dataChanged(index(int(i)), index(int(end) - 1), roles);
    i = end;
  }
}
