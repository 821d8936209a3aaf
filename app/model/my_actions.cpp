/*
 * Turns recordings into one flat list of display lines: lines() takes the recordings in the order
 * given and appends what block() yields for each. block() picks the actions to show, puts a head
 * line before them and has action_line() build the rest, with one name map for the whole
 * recording. Nothing is kept between calls, so a change to the done actions shows only once the
 * lines are built again.
 */
#include "app/model/my_actions.h"

#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "app/model/library_list.h"
#include "app/model/note.h"
#include "app/model/shown.h"
#include "core/note.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace actions {

Line action_line(const Recording& r, const Action& action, const std::map<std::string, std::string>& names) {
  Line line;
  bool mine = note::is_mine(r, action);
  std::string owner = shown::cut(note::owner_name(action, names));
  std::vector<std::string> meta;
  // Measured after the cut: another person's name of length 12 stays in the tag, one of 13 moves
  // to the meta text and leaves the tag empty.
  bool owner_in_meta = !mine && unicode::length(owner) >= 13;
  if (owner_in_meta) meta.push_back(owner);
  if (action.due) meta.push_back("due " + shown::cut(note::fill(*action.due, names)));
  for (std::size_t i = 0; i < meta.size(); ++i) line.meta += (i ? " · " : "") + meta[i];
  line.recording = r.meta.id;
  line.key = action.id;
  line.text = shown::cut(note::fill(action.text, names));
  bool memo = r.note && r.note->kind && *r.note->kind == "memo";
  if (!owner_in_meta && !memo) line.tag = mine ? "You" : owner;
  line.done = r.state->actions_done.contains(action.id);
  // An action without times keeps the default at of -1 and an empty time; otherwise the first time
  // counts.
  if (!action.at.empty()) {
    line.time = strings::clock_text(action.at.front());
    line.at = action.at.front();
  }
  line.mine = mine;
  return line;
}

std::vector<Line> block(const Recording& r, bool show_done, const moment::Date& today) {
  std::vector<Line> out;
  std::vector<const Action*> kept;
  // kept points into this vector, so it has to live until the last action_line() call below.
  const std::vector<Action> mine = Recording::my_actions(r);
  for (const Action& a : mine)
    if (show_done || !r.state->actions_done.contains(a.id)) kept.push_back(&a);
  if (kept.empty()) return out;
  out.reserve(kept.size() + 1);
  Line head;
  head.recording = r.meta.id;
  head.text = Recording::title(r);
  if (auto at = Recording::recorded_at(r))
    head.meta = fmt::format("{} · {}", library::day(at->date, today), moment::hh_mm(*at));
  head.head = true;
  head.at = 0;
  out.push_back(std::move(head));
  auto names = note::names(r);
  for (const Action* a : kept) out.push_back(action_line(r, *a, names));
  return out;
}

std::vector<Line> lines(const std::vector<Recording>& recordings, bool show_done, const moment::Date& today) {
  std::vector<Line> out;
  for (const Recording& r : recordings) {
    auto b = block(r, show_done, today);
    std::move(b.begin(), b.end(), std::back_inserter(out));
  }
  return out;
}

}  // namespace actions
