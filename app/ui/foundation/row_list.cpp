/*
 * Serves gadget rows to a view, one role for each property, and can turn a new list into removals,
 * insertions and change signals instead of a reset. An update matches old and new rows by key,
 * keeps a longest run of rows still in order, takes out or puts in the rest, and then renews the
 * kept rows' contents. Rows may be lazy: a slot holds only an index until get() has the row made.
 * While splice() works, part of the list waits in a side vector, so reads must go through
 * rowCount() and slot().
 */
#include "app/ui/foundation/row_list.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include <QMetaProperty>
#include <QPair>
#include <QString>

RowList::RowList(const QMetaObject* row_type, QObject* parent) : QAbstractListModel(parent), type_(row_type) {}

int RowList::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // During splice() the list is rows_ followed by the rest of back_. A view that asks between two
  // signals thus gets a count that fits the signals sent so far.
  return int(rows_.size() + (back_ ? qsizetype(back_->size()) - back_from_ : 0));
}

QVariant RowList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  // The role is Qt::UserRole plus the property's index, as roleNames() hands it out; built-in
  // roles come out negative and give an empty value.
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

RowList::Slot& RowList::slot(int index) const {
  if (std::size_t(index) < rows_.size()) return rows_[std::size_t(index)];
  // With 3 rows in rows_ and back_from_ at 5, index 4 is entry 5 + 4 - 3 = 6 of back_. The index
  // is not checked here; callers do that first.
  return (*back_)[std::size_t(back_from_ + index - qsizetype(rows_.size()))];
}

QVariant RowList::get(int index) const {
  if (index < 0 || index >= rowCount()) return {};
  Slot& s = slot(index);
  if (!s.row.isValid() && s.from >= 0) {
    // During update_made() two makers are in use. An old slot's index counts in the old list, so
    // the new maker would give a different row for it.
    const auto& make = s.old ? old_make_ : make_;
    if (make) s.row = make(s.from);
  }
  return s.row;
}

void RowList::set(QVariantList rows) {
  bool count_changes = rows.size() != count();
  beginResetModel();
  rows_.clear();
  rows_.reserve(std::size_t(rows.size()));
  for (QVariant& row : rows) rows_.push_back(Slot{std::move(row)});
  // Having fewer keys than rows marks the keys as unknown: update() then works them out from the
  // rows, and update_made() removes all rows.
  keys_.clear();
  make_ = nullptr;
  endResetModel();
  if (count_changes) emit count_changed();
}

void RowList::set_made(int count, std::function<QVariant(int)> make) {
  bool count_changes = count != this->count();
  beginResetModel();
  rows_.assign(std::size_t(count), Slot{});
  // Nothing is made here; each slot notes its place, and get() calls the maker when the row is
  // first read.
  for (int i = 0; i < count; ++i) rows_[std::size_t(i)].from = i;
  keys_.clear();
  make_ = std::move(make);
  endResetModel();
  if (count_changes) emit count_changed();
}

void RowList::set_row(int index, QVariant row) {
  if (index < 0 || index >= count()) return;
  // keys_ is left alone, so the next update still matches this row by the key it had before.
  slot(index).row = std::move(row);
  emit dataChanged(this->index(index), this->index(index));
}

namespace {

using Identity = QPair<QString, int>;  // a key and how many earlier rows share it

std::vector<Identity> identities(const std::vector<QString>& keys) {
  std::vector<Identity> out;
  out.reserve(keys.size());
  QHash<QString, int> seen;
  seen.reserve(qsizetype(keys.size()));
  // A missing key starts at 0, so A, B, A becomes (A,0), (B,0), (A,1), and no two identities are
  // equal.
  for (const QString& k : keys) out.emplace_back(k, seen[k]++);
  return out;
}

std::vector<int> places(const std::vector<QString>& old_keys, const std::vector<QString>& new_keys) {
  std::vector<int> goes(old_keys.size(), -1);
  // Keys seen once each, the usual case: one table, each new place taken once.
  QHash<QString, int> new_at;
  new_at.reserve(qsizetype(new_keys.size()));
  bool unique = true;
  for (std::size_t j = 0; j < new_keys.size() && unique; ++j) {
    auto at = new_at.find(new_keys[j]);
    if (at != new_at.end()) unique = false;
    else new_at.insert(new_keys[j], int(j));
  }
  if (unique) {
    std::vector<bool> taken(new_keys.size(), false);
    for (std::size_t i = 0; i < old_keys.size(); ++i) {
      int j = new_at.value(old_keys[i], -1);
      // An old key that repeats gets the new place only once: old A, A, B against new B, A gives
      // 1, -1, 0. The second A counts as gone.
      if (j >= 0 && !taken[std::size_t(j)]) goes[i] = j, taken[std::size_t(j)] = true;
    }
    return goes;
  }
  // The new list repeats a key, so rows pair up by key and occurrence: old A, A against new A, B,
  // A gives 0, 2.
  auto new_ids = identities(new_keys);
  QHash<Identity, int> id_at;
  id_at.reserve(qsizetype(new_ids.size()));
  for (std::size_t j = 0; j < new_ids.size(); ++j) id_at.insert(new_ids[j], int(j));
  auto old_ids = identities(old_keys);
  for (std::size_t i = 0; i < old_ids.size(); ++i) goes[i] = id_at.value(old_ids[i], -1);
  return goes;
}

// Where each old row goes when one list is the other with rows left out
// (a search narrowed or widened): each row of the shorter list matched to
// the first row of the longer one with its key after the last match,
// without a table. None when neither list is the other with rows left out.
std::optional<std::vector<int>> places_in_order(const std::vector<QString>& old_keys,
                                                const std::vector<QString>& new_keys) {
  const bool fewer = new_keys.size() <= old_keys.size();
  const auto& longer = fewer ? old_keys : new_keys;
  const auto& shorter = fewer ? new_keys : old_keys;
  std::vector<int> goes(old_keys.size(), -1);
  std::size_t j = 0;
  for (std::size_t i = 0; i < longer.size() && j < shorter.size(); ++i) {
    // Fewer rows are left in the longer list than still need a match, so the walk can stop early.
    if (longer.size() - i < shorter.size() - j) return std::nullopt;
    if (longer[i] != shorter[j]) continue;
    // The result is indexed by old row in both cases. Old a, b, c, d against new b, d gives -1, 0,
    // -1, 1; old a, b against new a, x, b gives 0, 2.
    if (fewer) goes[i] = int(j);
    else goes[j] = int(i);
    ++j;
  }
  if (j < shorter.size()) return std::nullopt;
  return goes;
}

// Which of `at` (distinct numbers) form a longest increasing run, in order.
std::vector<bool> longest_increasing(const std::vector<int>& at) {
  // The numbers are distinct, so sorted means strictly increasing and all of them stay.
  if (std::is_sorted(at.begin(), at.end())) return std::vector<bool>(at.size(), true);
  std::vector<int> tails, before(at.size(), -1);  // tails: the last index of each run length
  for (std::size_t i = 0; i < at.size(); ++i) {
    // For 2, 0, 1: the 0 replaces the 2 as the end of the runs of length one, then the 1 extends
    // it to length two. Walking back through `before` marks 0 and 1, so only the row going to 2
    // has to move.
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
  // With asserts off, a name that is no property leads to a plain reset, because there is nothing
  // to match rows by.
  if (key_index < 0) return set(std::move(rows));
  QMetaProperty property = type_->property(key_index);
  update(std::move(rows), [&](const QVariant& row) { return property.readOnGadget(row.constData()).toString(); });
}

void RowList::update(QVariantList rows, const std::function<QString(const QVariant&)>& key) {
  std::vector<QString> keys;
  keys.reserve(std::size_t(rows.size()));
  for (const QVariant& row : rows) keys.push_back(key(row));
  // Rows made lazily before are made now, to compare.
  for (int i = 0; i < count(); ++i) get(i);
  make_ = nullptr;
  // Keys kept from an earlier update are used without asking `key` about the old rows, so updates
  // in a row must agree on what the key is.
  if (keys_.size() != rows_.size()) {
    keys_.clear();
    for (const Slot& s : rows_) keys_.push_back(key(s.row));
  }
  auto kept = splice(keys, [&](qsizetype j) { return Slot{rows.at(j)}; }, false);
  take(kept, rows, std::move(keys));
}

void RowList::update_in_place(QVariantList rows, const std::function<QString(const QVariant&)>& key,
                              const std::function<bool(const QVariant&, const QVariant&)>& same) {
  std::vector<QString> keys;
  keys.reserve(std::size_t(rows.size()));
  for (const QVariant& row : rows) keys.push_back(key(row));
  for (int i = 0; i < count(); ++i) get(i);
  make_ = nullptr;
  // Keys by place: row j keeps the old row j's where the two are alike, and
  // takes one no old row has where they are not.
  const std::size_t old_count = rows_.size();
  keys_.assign(old_count, QString());
  for (std::size_t i = 0; i < old_count; ++i) keys_[i] = QString::number(i);
  std::vector<QString> places(std::size_t(rows.size()));
  for (std::size_t j = 0; j < places.size(); ++j)
    places[j] = j < old_count && same(rows_[j].row, rows.at(qsizetype(j))) ? QString::number(j)
                                                                           : "+" + QString::number(j);
  // With three old rows of which only the middle one differs, the places are "0", "+1", "2": the
  // old row 1 leaves and a new one comes in at its place. The plus sign keeps a new place from
  // ever equalling an old one. These keys serve this splice only; take() stores the real ones.
  auto kept = splice(places, [&](qsizetype j) { return Slot{rows.at(j)}; }, false);
  take(kept, rows, std::move(keys));
}

void RowList::take(const std::vector<bool>& kept, const QVariantList& rows, std::vector<QString> keys) {
  std::vector<bool> changed(kept.size(), false);
  for (std::size_t j = 0; j < kept.size(); ++j) {
    // Inserted rows already hold their new contents, and an equal row sends no signal, so views
    // are not told of changes that did not happen.
    if (!kept[j] || rows_[j].row == rows.at(qsizetype(j))) continue;
    rows_[j].row = rows.at(qsizetype(j));
    changed[j] = true;
  }
  keys_ = std::move(keys);
  announce(changed);
}

void RowList::update_made(std::vector<QString> keys, std::function<QVariant(int)> make) {
  if (keys_.size() != rows_.size() && !rows_.empty()) {
    // Rows set without keys all go.
    beginRemoveRows({}, 0, count() - 1);
    rows_.clear();
    endRemoveRows();
    emit count_changed();
  }
  if (rows_.empty()) keys_.clear();
  // The old maker, the marks on the slots and the new maker must all be in place before splice(),
  // because its signals can make a view read rows of both kinds.
  old_make_ = std::move(make_);
  for (Slot& s : rows_) s.old = true;
  make_ = std::move(make);
  auto kept = splice(keys, [](qsizetype j) { return Slot{{}, int(j)}; }, true);
  std::vector<bool> changed(kept.size(), false);
  for (std::size_t j = 0; j < kept.size(); ++j) {
    Slot& s = rows_[j];
    if (!kept[j]) continue;
    s.old = false;
    // splice() keeps a slot that was never made only when all keys are unchanged. It takes its
    // index in the new list and stays lazy.
    if (!s.row.isValid()) {
      s.from = int(j);
      continue;
    }
    // A row that was already made is made again at once, since only comparing the two tells
    // whether to announce a change.
    QVariant fresh = make_(int(j));
    if (fresh == s.row) continue;
    s.row = std::move(fresh);
    changed[j] = true;
  }
  // By now no slot is marked old: kept ones were unmarked above, and the others left the list.
  old_make_ = nullptr;
  keys_ = std::move(keys);
  announce(changed);
}

void RowList::update_part(int first, int count, QVariantList rows,
                          const std::function<QString(const QVariant&)>& key) {
  const int total = this->count();
  first = std::clamp(first, 0, total);
  // The range is cut to the list: first 8 and count 5 in a list of 10 become 8 and 2. make_ stays
  // set, so lazy rows outside the part keep the index they were given, even if their place shifts.
  count = std::clamp(count, 0, total - first);
  const bool keyed = keys_.size() == rows_.size();
  std::vector<QString> old_keys, new_keys;
  old_keys.reserve(std::size_t(count));
  new_keys.reserve(std::size_t(rows.size()));
  // Without stored keys only the rows of this part are made and asked for their key; the rest of
  // the list stays untouched.
  for (int i = first; i < first + count; ++i) old_keys.push_back(keyed ? keys_[std::size_t(i)] : key(get(i)));
  for (const QVariant& row : rows) new_keys.push_back(key(row));

  // The old rows that stay: matched by key and in order with each other.
  auto aligned = places_in_order(old_keys, new_keys);
  auto goes = aligned ? std::move(*aligned) : places(old_keys, new_keys);
  std::vector<int> found;
  std::vector<std::size_t> found_old;
  for (std::size_t i = 0; i < goes.size(); ++i)
    if (goes[i] >= 0) found.push_back(goes[i]), found_old.push_back(i);
  auto in_order = longest_increasing(found);
  std::vector<bool> keep(goes.size(), false), kept_new(new_keys.size(), false);
  for (std::size_t k = 0; k < found.size(); ++k)
    if (in_order[k]) keep[found_old[k]] = true, kept_new[std::size_t(found[k])] = true;

  // Removals, last run first, so each run's place is where it was.
  for (int i = count; i > 0;) {
    if (keep[std::size_t(i - 1)]) {
      --i;
      continue;
    }
    int end = i;
    while (i > 0 && !keep[std::size_t(i - 1)]) --i;
    // With first 10 and five rows of which the first and fourth stay, this removes row 14 and then
    // rows 11 to 12.
    beginRemoveRows({}, first + i, first + end - 1);
    rows_.erase(rows_.begin() + first + i, rows_.begin() + first + end);
    if (keyed) keys_.erase(keys_.begin() + first + i, keys_.begin() + first + end);
    endRemoveRows();
  }
  // Insertions, first run first: the rows before a run are in place.
  const int new_count = int(new_keys.size());
  for (int j = 0; j < new_count;) {
    if (kept_new[std::size_t(j)]) {
      ++j;
      continue;
    }
    int end = j;
    while (end < new_count && !kept_new[std::size_t(end)]) ++end;
    beginInsertRows({}, first + j, first + end - 1);
    std::vector<Slot> run;
    run.reserve(std::size_t(end - j));
    for (int k = j; k < end; ++k) run.push_back(Slot{rows.at(k)});
    // Rows and keys change together between the begin and end calls, so their counts still agree
    // when a view reacts.
    rows_.insert(rows_.begin() + first + j, std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
    if (keyed) keys_.insert(keys_.begin() + first + j, new_keys.begin() + j, new_keys.begin() + end);
    endInsertRows();
    j = end;
  }
  // An empty keys_ keeps the keys marked as unknown; leftover ones could match the new row count
  // by chance and pass for good.
  if (!keyed) keys_.clear();
  if (new_count != count) emit count_changed();

  std::vector<bool> changed(kept_new.size(), false);
  for (std::size_t j = 0; j < kept_new.size(); ++j) {
    if (!kept_new[j]) continue;
    get(first + int(j));
    // The get() call has made a lazy row by now, so it can be compared with the new one.
    Slot& s = rows_[std::size_t(first) + j];
    if (s.row == rows.at(qsizetype(j))) continue;
    s.row = rows.at(qsizetype(j));
    changed[j] = true;
  }
  announce(changed, first);
}

// Brings the rows into the order of `new_keys` and tells which new places hold an old row. It
// leaves keys_ and the contents of kept rows as they were; the caller must renew both afterwards.
std::vector<bool> RowList::splice(const std::vector<QString>& new_keys,
                                  const std::function<Slot(qsizetype)>& inserted, bool made_only) {
  const qsizetype old_count = qsizetype(rows_.size());
  const qsizetype new_count = qsizetype(new_keys.size());
  // The same keys in the same order: nothing moves.
  if (keys_ == new_keys) return std::vector<bool>(std::size_t(new_count), true);

  // Where each old row goes in the new list, or -1: the n-th old row with
  // a key to the n-th new one with that key.
  auto aligned = places_in_order(keys_, new_keys);
  // The walk without a table is tried first; hash tables are built only when rows moved or each
  // list has rows that the other lacks.
  auto goes = aligned ? std::move(*aligned) : places(keys_, new_keys);
  // A slot not made yet has no contents to keep, so it leaves and comes back as a new slot with
  // its new index.
  if (made_only)
    for (std::size_t i = 0; i < goes.size(); ++i)
      if (!rows_[i].row.isValid()) goes[i] = -1;
  std::vector<int> found;  // the new places of the old rows that stay, in old order
  std::vector<std::size_t> found_old;
  found.reserve(goes.size());
  found_old.reserve(goes.size());
  for (std::size_t i = 0; i < goes.size(); ++i)
    if (goes[i] >= 0) found.push_back(goes[i]), found_old.push_back(i);
  // Rows that moved against the others leave and come back in their place.
  auto in_order = longest_increasing(found);
  std::vector<bool> keep(goes.size(), false);
  // Old A, B, C, D against new B, C, D, A gives the places 3, 0, 1, 2. B, C and D stay, while A is
  // removed at 0 and inserted again at 3.
  for (std::size_t k = 0; k < found.size(); ++k) keep[found_old[k]] = in_order[k];

  // Removals, then insertions, each first run first: the rows before a run
  // are in their final place in rows_, those after it wait in back_.
  std::vector<Slot> old = std::move(rows_);
  rows_ = {};
  rows_.reserve(std::size_t(old_count));
  // back_ points at a local vector, so it must be null again before this method returns.
  back_ = &old;
  back_from_ = 0;
  for (qsizetype i = 0; i < old_count;) {
    if (keep[std::size_t(i)]) {
      rows_.push_back(std::move(old[std::size_t(i)]));
      back_from_ = ++i;
      continue;
    }
    qsizetype end = i;
    while (end < old_count && !keep[std::size_t(end)]) ++end;
    int at = int(rows_.size());
    beginRemoveRows({}, at, at + int(end - i) - 1);
    // Moving the start of back_ past the run is the whole removal; nothing is shifted, so many
    // runs still cost one pass. If the first and last of four rows stay, rows 1 to 2 go and the
    // count drops from 4 to 2 here.
    back_from_ = end;
    endRemoveRows();
    i = end;
  }
  std::vector<bool> kept_new(std::size_t(new_count), false);
  for (std::size_t i = 0; i < keep.size(); ++i)
    if (keep[i]) kept_new[std::size_t(goes[i])] = true;
  std::vector<Slot> staying = std::move(rows_);
  rows_ = {};
  rows_.reserve(std::size_t(new_count));
  back_ = &staying;
  back_from_ = 0;
  for (qsizetype j = 0; j < new_count;) {
    if (kept_new[std::size_t(j)]) {
      // The kept rows are in increasing order of their new places, so the next one waiting is the
      // one that belongs at j.
      rows_.push_back(std::move(staying[std::size_t(back_from_)]));
      ++back_from_;
      ++j;
      continue;
    }
    qsizetype end = j;
    while (end < new_count && !kept_new[std::size_t(end)]) ++end;
    beginInsertRows({}, int(j), int(end - 1));
    // The new slots are added between the begin and end calls, while the kept rows still waiting
    // in back_ count as the rows after them.
    for (qsizetype k = j; k < end; ++k) rows_.push_back(inserted(k));
    endInsertRows();
    j = end;
  }
  // Cleared before count_changed goes out, so a handler reads the finished list from rows_ alone.
  back_ = nullptr;
  if (new_count != old_count) emit count_changed();
  return kept_new;
}

void RowList::announce(const std::vector<bool>& changed, int first) {
  for (std::size_t j = 0; j < changed.size();) {
    if (!changed[j]) {
      ++j;
      continue;
    }
    std::size_t end = j;
    while (end < changed.size() && changed[end]) ++end;
    // Neighbouring changes share one signal: with first 10 and the second, third and fifth rows
    // changed, it goes out for 11 to 12 and then for 14.
    emit dataChanged(index(first + int(j)), index(first + int(end - 1)));
    j = end;
  }
}
