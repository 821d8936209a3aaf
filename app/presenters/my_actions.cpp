/*
 * Fills the list of open and done actions from the loaded recordings and remakes as few rows as it
 * can. A refresh compares the view's change count with the one the rows were made at, then clears
 * the list, keeps it, splices in one recording or rebuilds it all. blocks_ records how many rows
 * each recording has, in recording order, and both rebuild paths must keep it in step with the row
 * list. tick() notes its change count before it asks for the refresh, which is how the refresh
 * knows that one recording is enough.
 */
#include "app/presenters/my_actions.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "app/controller.h"
#include "app/presenters/edits.h"

namespace actions {

ActionLine row(const Line& l) {
  return ActionLine{.meta = q(l.meta),
                    .key = q(l.key),
                    .tag = q(l.tag),
                    .recording = q(l.recording),
                    .text = q(l.text),
                    .time = q(l.time),
                    .at = float(l.at),
                    .done = l.done,
                    .head = l.head,
                    .mine = l.mine};
}

}  // namespace actions

namespace {

QString line_key(const QVariant& row) {
  auto l = row.value<ActionLine>();
  // The recording is part of the key, so equal action keys in two recordings stay two rows.
  return l.recording + '/' + l.key;
}

QVariantList rows_of(const std::vector<actions::Line>& lines) {
  QVariantList rows;
  rows.reserve(qsizetype(lines.size()));
  for (const auto& l : lines) rows.push_back(QVariant::fromValue(actions::row(l)));
  return rows;
}

}  // namespace

// The lines come from the loaded recordings alone: while the view has not
// changed since they were made, they stand; after a tick and nothing else,
// only the ticked recording's lines are made again.
void MyActionsPresenter::show(const presenters::State& s, Globals& g) {
  const view::State& v = s.view;
  RowList* list = g.find<MyActions>()->lines;
  const unsigned long long now = c.view.changes();
  const moment::Date today = moment::today();
  // False while made_at_ is empty, which is what guards the uses of *made_at_ below.
  const bool same_day = made_at_ && today == today_;
  if (v.sidebar.kind != library::Sidebar::Actions) {
    // Forgetting made_at_ makes the next visit to the screen a full rebuild, so no splice works on
    // emptied blocks.
    blocks_.clear();
    made_at_.reset();
    if (list->count()) list->update({}, line_key);
  } else if (same_day && *made_at_ == now) {
    // Nothing the lines come from has changed.
  } else if (same_day && ticked_at_ == now && *made_at_ + 1 == now) {
    // Rows made at change 41 and a tick that is change 42 come here; one more change, 43, fails
    // the test and rebuilds everything.
    rebuild_one(v, list, ticked_);
  } else {
    today_ = today;
    rebuild(v, list);
  }
  if (v.sidebar.kind == library::Sidebar::Actions) made_at_ = now;
  // A tick counts for one refresh only.
  ticked_at_.reset();
  // The count of open actions is the sum of each recording's open actions.
  PUT(g.find<MyActions>(), open_count, int(s.counts().open_actions));
  PUT(g.find<MyActions>(), show_done, v.screens.show_done);
}

void MyActionsPresenter::rebuild(const view::State& v, RowList* list) {
  blocks_.clear();
  QVariantList rows;
  for (std::size_t i = 0; i < v.recordings.size(); ++i) {
    auto lines = actions::block(v.recordings[i], v.screens.show_done, today_);
    if (lines.empty()) continue;
    // Recordings without lines get no block, and the places go in rising, as the binary search in
    // rebuild_one needs.
    blocks_.push_back({i, int(lines.size())});
    rows.append(rows_of(lines));
  }
  list->update(std::move(rows), line_key);
}

void MyActionsPresenter::rebuild_one(const view::State& v, RowList* list, const std::string& id) {
  const Recording* r = v.find(id);
  if (!r) return;
  // The place is a pointer difference, so find() has to return an element of v.recordings itself.
  const std::size_t at = std::size_t(r - v.recordings.data());
  auto lines = actions::block(*r, v.screens.show_done, today_);
  auto it = std::lower_bound(blocks_.begin(), blocks_.end(), at, [](const Block& b, std::size_t a) { return b.at < a; });
  int first = 0;
  // The first row is the sum of the counts before it. With blocks {0,3}, {2,2}, {5,4}, recording 5
  // replaces 4 rows from row 5; recording 3 has no block and goes in at row 5, replacing none.
  for (auto b = blocks_.begin(); b != it; ++b) first += b->count;
  const bool had = it != blocks_.end() && it->at == at;
  list->update_part(first, had ? it->count : 0, rows_of(lines), line_key);
  if (lines.empty()) {
    if (had) blocks_.erase(it);
  } else if (had) {
    it->count = int(lines.size());
  } else {
    blocks_.insert(it, {at, int(lines.size())});
  }
}

Result<> MyActionsPresenter::connect(Globals& g) {
  auto weak = self(this);
  MyActions* m = g.find<MyActions>();
  QObject::connect(m, &MyActions::toggle_show_done, m, presenters::bind(weak, &MyActionsPresenter::toggle_show_done));
  QObject::connect(m, &MyActions::tick, m, presenters::bind(weak, &MyActionsPresenter::tick));
  return {};
}

void MyActionsPresenter::toggle_show_done() {
  {
    auto v = c.view.write();
    v->screens.show_done = !v->screens.show_done;
  }
  c.noted();
  c.show();
}

// The shared tick (edits::tick), then only that recording's lines made again.
void MyActionsPresenter::tick(const std::string& recording, const std::string& key, bool done) {
  edits::tick(c, recording, key, done);
  // Read after the edit, so it includes the edit's own change. If nothing was changed it still
  // equals made_at_, and the rows stand.
  ticked_at_ = c.view.changes();
  ticked_ = recording;
  c.show();
}
