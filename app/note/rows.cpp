/*
 * Lays a recording's note out as one vertical list of rows, each with its wrapped text, height and
 * absolute position. column() takes its sections from tabs(), so the tab strip and the rows keep
 * the same order; Maker measures each row and Stack gives it a place. Shown supplies the passing
 * screen state, such as folded lists, edits and the selected point, and is only read here. Heights
 * come from wrapped text plus fixed padding, so a row's width must be final before it is placed. A
 * memo ends with the block of what was said, which sets its own positions.
 */
#include "app/note/rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/model/shown.h"
#include "core/note.h"
#include "core/unicode.h"
#include "core/strings.h"
#include "core/words.h"

namespace note {
namespace {

constexpr text::Style kBase{14, 0, 400, 0, false};

float stacked(const std::vector<text::Line>& lines, float size, float gap) {
  return text::stack(lines, size, gap).height;
}

// Lets column() bind one reference whether or not the note has ideas, without copying the list.
const std::vector<Point>& empty_points() {
  static const std::vector<Point> none;
  return none;
}

}  // namespace

// The enum's value is the index, so the keys must stay in the enum's order and gain an entry with
// each new section.
std::string_view section_key(Section s) {
  static constexpr std::string_view keys[] = {"ideas", "summary", "actions", "decisions", "questions", "doubts"};
  return keys[std::size_t(s)];
}

// The bound 5 is the last key's index and has to grow with the keys; an unknown key gives none.
std::optional<Section> section_of(std::string_view key) {
  for (std::uint32_t i = 0; i <= 5; ++i)
    if (section_key(Section(i)) == key) return Section(i);
  return std::nullopt;
}

text::Span span(std::string s, float size, std::uint16_t weight, bool tabular, std::int32_t tone) {
  text::Span sp;
  sp.text = std::move(s);
  sp.size = size;
  sp.weight = weight;
  sp.tabular = tabular;
  sp.tone = tone;
  return sp;
}

float half_up(double sum) { return float(std::ceil(2 * sum - 0.001) / 2); }

float width(std::string_view s, float size, std::uint16_t weight, bool tabular) {
  if (s.empty()) return 0;
  double sum = 0;
  for (const auto& [at, advance] : *text::advances(size, 0, weight, 0, tabular, s)) sum += advance;
  return half_up(sum);
}

// The width covers the text, the play icon and the gap of 4 between them; callers take it off the
// room for their own text.
std::pair<std::string, float> time_link(const IconWidth& icon_width, double seconds) {
  std::string t = clock_text(seconds);
  float w = width(t, 12, 500, true) + icon_width("play.fill", 700, 7) + 4;
  return {std::move(t), w};
}

namespace {

// Index of the last turn starting at or before t, the first when none does.
std::size_t last_started(const std::vector<library::Turn>& turns, double t) {
  // A binary search, so the turns must be sorted by start. With starts 0, 5 and 12, both t = 5 and
  // t = 11.9 give index 1.
  auto it = std::upper_bound(turns.begin(), turns.end(), t,
                             [](double v, const library::Turn& turn) { return v < turn.start; });
  return it == turns.begin() ? 0 : std::size_t(it - turns.begin()) - 1;
}

}  // namespace

// Returns the turn's own i, not its position in the list. A time before the first turn gives the
// first turn; only an empty list gives none.
std::optional<std::int64_t> turn_at(const std::vector<library::Turn>& turns, double seconds) {
  if (turns.empty()) return std::nullopt;
  return turns[last_started(turns, seconds)].i;
}

// Despite its name, top_gap receives the row's absolute top. From y = 100 with a gap of 2, a row
// 30 high gets 102 and leaves y at 132. A set fresh drops the gap for one row.
void Stack::place(Item row, float gap) {
  if (!fresh) y += gap;
  fresh = false;
  row.top_gap = y;
  y += row.height;
  rows.push_back(std::move(row));
}

void Stack::heading(std::string title, std::optional<std::string> tag, bool large) {
  Item row;
  row.kind = ItemKind::heading;
  row.text = std::move(title);
  row.tag = tag.value_or("");
  row.large = large;
  row.height = large ? 60 : 41;
  place(std::move(row));
}

void Stack::link(std::string text, std::string id, std::uint32_t tone, std::string icon, float pad) {
  Item row;
  row.kind = ItemKind::link;
  row.text = std::move(text);
  row.id = std::move(id);
  row.tone = tone;
  row.icon = std::move(icon);
  row.height = 2 * pad + 16;
  place(std::move(row));
}

// The names are filled in before the text is cut, so the limit applies to what the reader sees.
// indent is extra room the caller needs beside the text, as warning() does for its links.
Item Maker::point(const Point& p, std::string_view section, std::size_t index, std::string icon,
                  float indent) const {
  Item row;
  float room = icon.empty() ? 0 : 24;
  auto spans = text::markdown(shown::cut(fill(p.text, names)), kBase, 0);
  row.time = -1;
  if (!p.at.empty()) {
    spans.push_back(span("  ", 12, 500, true, 2));
    // U+FFFC holds the icon's place in the text, so the icon and the time wrap along with the last
    // words.
    text::Span play = span("\uFFFC", 12, 500, true, 2);
    play.icon = text::Icon{"play.fill", 12, icon_width("play.fill", 500, 12) * 10.25f / 11, 500};
    spans.push_back(std::move(play));
    spans.push_back(span(" " + clock_text(p.at[0]), 12, 500, true, 2));
    row.time = p.at[0];
  }
  row.text_width = width - indent - 20 - room;
  row.lines = text::wrap(spans, row.text_width);
  row.height = stacked(row.lines, 14, 2) + 14;
  row.id = fmt::format("point:{}:{}", section, index);
  row.icon = std::move(icon);
  // section is the key the caller passed: questions come as "open" and doubts as "warnings", so a
  // selection has to carry those rather than section_key()'s names.
  row.current = shown->selected && shown->selected->first == section && shown->selected->second == index;
  row.kind = ItemKind::point;
  return row;
}

// The owner's label and the time link stand beside the text and narrow it, so both are measured
// before wrapping. An owner too long for the side moves to the small line below, next to the due
// date.
Item Maker::action(const Action& a) const {
  const Recording& r = *recording;
  bool done = r.state->actions_done.contains(a.id);
  bool mine = is_mine(r, a);
  std::string owner = shown::cut(owner_name(a, names));
  bool memo = r.note && r.note->kind == "memo";

  // A memo's actions name no owner. Otherwise an owner of 12 characters still fits beside the
  // text, while one of 13 goes below.
  std::string label;
  bool owner_below = false;
  if (memo) {
  } else if (mine) {
    label = "You";
  } else if (unicode::length(owner) < 13) {
    label = owner;
  } else {
    owner_below = true;
  }
  float l = label.empty() ? 0 : note::width(label, 12, 600);
  std::optional<std::pair<std::string, float>> link;
  if (!a.at.empty()) link = time_link(icon_width, a.at[0]);
  float t = link ? link->second : 0;
  // The gap of 8 counts only between two things: a label 30 wide and a link of 45 take 83, the
  // link alone 45.
  float side = l + t + (l > 0 && link ? 8 : 0);

  Item row;
  row.detail = label;
  row.side_width = t;
  auto spans = text::markdown(shown::cut(fill(a.text, names)), kBase, done ? 1 : 0);
  if (done)
    for (auto& s : spans) s.marked = true;
  row.text_width = width - 56 - side;
  row.lines = text::wrap(spans, row.text_width);

  std::vector<std::string> parts;
  if (owner_below) parts.push_back(owner);
  if (a.due) parts.push_back("due " + shown::cut(fill(*a.due, names)));
  float h = stacked(row.lines, 14, 2);
  if (!parts.empty()) {
    std::string joined;
    for (const auto& p : parts) joined += (joined.empty() ? "" : " \u00b7 ") + p;
    row.meta_lines = text::wrap({span(joined, 12, 400, false, 1)}, row.text_width);
    h += 2 + stacked(row.meta_lines, 12, 0);
  }
  // Keeps a one-line action tall enough for its link.
  if (link) h = std::max(h, 18.5f);
  row.height = h + 12;
  row.id = a.id;
  row.label = link ? link->first : "";
  row.time = a.at.empty() ? -1 : a.at[0];
  row.tone = mine && !done ? 2 : 1;
  row.checked = done;
  row.kind = ItemKind::action;
  return row;
}

// Open actions come first, then a link counting the done ones, which follow only when unfolded.
// The link is placed even while folded, as it is the way to open them.
void Maker::actions(Stack& stack, const std::vector<const Action*>& list, bool mine_first) const {
  const Recording& r = *recording;
  std::vector<const Action*> open, done;
  for (const Action* a : list) (r.state->actions_done.contains(a->id) ? done : open).push_back(a);
  // The sort is stable, so within the user's actions and within the others the note's order holds.
  if (mine_first && open.size() >= 2)
    std::stable_sort(open.begin(), open.end(),
                     [&](const Action* a, const Action* b) { return is_mine(r, *a) && !is_mine(r, *b); });
  for (const Action* a : open) stack.place(action(*a));
  if (done.empty()) return;
  stack.link(fmt::format("{} done", done.size()), "done", 1, shown->show_done ? "chevron.down" : "chevron.right",
             6);
  if (shown->show_done)
    for (const Action* a : done) stack.place(action(*a));
}

// Builds on point() and then overrides what differs. index is the place in the whole list of left
// doubts, not among the unchecked ones, so a row keeps its id when another doubt is checked.
Item Maker::warning(std::size_t index, const Point& p, bool checked) const {
  float links = checked ? note::width("Uncheck", 12, 500)
                        : std::max(note::width("Correct it", 12, 500), note::width("Check", 12, 500));
  // The wider of the two links sets the room, passed as indent so that the text wraps clear of
  // them.
  Item row = point(p, "warnings", index, checked ? "checkmark" : "exclamationmark.triangle", links + 22);
  row.kind = ItemKind::warning;
  row.text = checked ? "Uncheck" : "Check";
  row.tag = "check:" + doubts::key(p);
  row.side_width = links;
  // An unchecked warning has two links and needs at least 38; a checked one has only "Uncheck" and
  // needs 15.
  row.height = std::max(row.height, checked ? 15.f : 38.f);
  row.checked = row.dimmed = checked;
  return row;
}

// Shows one proposed fix as chips, a hint and buttons. The user's edits and kept forms, looked up
// by the fix's id, replace the proposed text and the forms kept at first, so an id that changed
// would lose them.
Item Maker::fix(const doubts::Fix& f) const {
  using doubts::Fix;
  std::string id = Fix::id(f);
  std::optional<std::pair<std::string, float>> link;
  if (f.at) link = time_link(icon_width, *f.at);
  float w = link ? link->second : 0;

  auto edited = shown->edited.find(id);
  // The chip shows the field as typed; the lookup and the buttons use the trimmed text, so spaces
  // alone count as empty.
  std::string field = edited != shown->edited.end() ? edited->second : f.text;
  std::string trimmed(strings::trim_unicode(field));
  auto kept_it = shown->kept.find(id);
  std::set<std::string> kept = kept_it != shown->kept.end() ? kept_it->second : Fix::kept_at_first(f);
  std::optional<std::string> known;
  if (vocabulary) known = vocabulary->kind_of(strings::lower(trimmed));

  std::vector<Placed> chips;
  // The chip's second value tells its role: 0 a form to replace, 1 a kept form, 2 the speaker's
  // label, 3 the arrow, 4 the text field, 5 the note that the word is known.
  if (!f.is_speaker()) {
    for (const auto& form : f.heard) {
      if (kept.contains(form))
        chips.push_back({form, 1, 0, 0, note::width(form, 14, 400) + 18 + (note::width("kept", 11, 600) + 5), 25});
      else
        chips.push_back({form, 0, 0, 0, note::width(form, 14, 600) + 18, 25});
    }
  } else {
    chips.push_back({f.kind.label, 2, 0, 0,
                     note::width(f.kind.label, 12, 600) + 16 + 4 + icon_width("questionmark.circle.fill", 600, 10),
                     19});
  }
  chips.push_back({"", 3, 0, 0, icon_width("arrow.right", 600, 11), 13});
  chips.push_back({field, 4, 0, 0, 150, 23});
  if (known) {
    std::string already = "already a " + *known;
    float aw = note::width(already, 13, 400);
    chips.push_back({std::move(already), 5, 0, 0, aw, 16});
  }
  // flow() fills in the chips' x and y, left at 0 until now, and its height decides the row's. The
  // link takes its width and 12 off the line.
  float h = flow(chips, width - 20 - (link ? w + 12 : 0), 8);

  // A speaker fix lists the heard forms that differ from its text and falls back on the guess only
  // when there are none.
  std::string hint;
  if (f.is_speaker()) {
    for (const auto& form : f.heard)
      if (form != f.text) hint += (hint.empty() ? "" : ", ") + ("heard \u00ab " + form + " \u00bb");
    if (hint.empty() && f.guess) hint = *f.guess;
  } else if (f.guess) {
    hint = *f.guess;
  }

  std::vector<FixButton> buttons;
  // An empty field disables naming and adding, while "Ignore" stays enabled.
  bool any = !trimmed.empty();
  if (f.is_speaker()) {
    buttons.push_back({fmt::format("Name {} {}", f.kind.label, trimmed), 2, 600, any});
  } else if (known) {
    // For a word already known, only spellings are left to add, so this button is disabled when no
    // form is ticked.
    buttons.push_back({"Add spelling", 2, 600, !Fix::ticked(f, kept, trimmed).empty()});
  } else if (f.person) {
    buttons.push_back({"Add person", 2, 600, any});
    buttons.push_back({"Add as term", 0, 500, any});
  } else {
    buttons.push_back({"Add as term", 2, 600, any});
    buttons.push_back({"Add person", 0, 500, any});
  }
  buttons.push_back({"Ignore", 1, 500, true});

  Item row;
  row.kind = ItemKind::fix;
  row.id = std::move(id);
  row.text = std::move(hint);
  row.words = std::move(chips);
  row.fix_parts = std::move(buttons);
  row.label = link ? link->first : "";
  row.side_width = w;
  row.time = f.at.value_or(-1);
  row.height = std::max(h, link ? 15.f : 0.f) + 44;
  return row;
}

// Decides which sections exist and in what order, for column() as well. The main ones stay even
// when empty, questions need at least one entry, and a memo gets no tab for doubts whatever the
// split holds.
std::vector<Tab> tabs(const Recording& r, const doubts::Split& split) {
  std::vector<Tab> out;
  if (!r.note) return out;
  const library::Note& n = *r.note;
  std::uint32_t open = 0;
  for (const auto& a : n.actions)
    if (!r.state->actions_done.contains(a.id)) ++open;
  auto count = [](std::size_t v) { return std::uint32_t(v); };
  if (n.kind == "memo") {
    out.push_back({"Ideas", count(n.ideas ? n.ideas->size() : 0), Section::ideas, false});
    out.push_back({"To do", open, Section::actions, false});
    if (!n.open_questions.empty())
      out.push_back({"Open questions", count(n.open_questions.size()), Section::questions, false});
    return out;
  }
  out.push_back({"Summary", count(n.summary.size()), Section::summary, false});
  out.push_back({"Actions", open, Section::actions, false});
  out.push_back({"Decisions", count(n.decisions.size()), Section::decisions, false});
  if (!n.open_questions.empty()) out.push_back({"Questions", count(n.open_questions.size()), Section::questions, false});
  // Fixes and warnings share one section, and fixes take the tab; only they flag it. Checked
  // warnings are not counted, so the tab may show 0.
  if (!split.fixes.empty()) {
    out.push_back({"To fix", count(split.fixes.size()), Section::doubts, true});
  } else if (!split.left.empty()) {
    std::uint32_t unchecked = 0;
    for (const auto& d : split.left)
      if (!doubts::checked(d, r.state->checked_doubts)) ++unchecked;
    out.push_back({"Warnings", unchecked, Section::doubts, false});
  }
  return out;
}

// Places chips left to right and returns the height used. With width 130, gap 8 and chips 60, 50
// and 40 wide, the first two take 118 and the third starts a new line; for heights 25, 13 and 23
// the result is 25 + 8 + 23 = 56.
float flow(std::vector<Placed>& chips, float width, float gap) {
  if (chips.empty()) return 0;
  // Break into lines: [begin, end) ranges with their heights.
  struct LineOf {
    std::size_t begin, end;
    float height;
  };
  std::vector<LineOf> lines;
  float running = 0;
  for (std::size_t i = 0; i < chips.size(); ++i) {
    // The first chip opens a line without this test, and a chip wider than the width still gets a
    // line to itself.
    if (!lines.empty() && gap + running + chips[i].width <= width) {
      running += gap + chips[i].width;
      lines.back().end = i + 1;
      lines.back().height = std::max(lines.back().height, chips[i].height);
    } else {
      lines.push_back({i, i + 1, chips[i].height});
      running = chips[i].width;
    }
  }
  float top = 0, total = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    float x = 0;
    for (std::size_t i = lines[k].begin; i < lines[k].end; ++i) {
      chips[i].x = x;
      // Centres each chip in its line: one 13 high in a line of 25 sits 6 lower.
      chips[i].y = top + (lines[k].height - chips[i].height) / 2;
      x += chips[i].width + gap;
    }
    top += lines[k].height + gap;
    total += lines[k].height + (k ? gap : 0);
  }
  return total;
}

namespace {

void body(Stack& stack, std::string sentence) {
  Item row;
  row.kind = ItemKind::body;
  row.text = std::move(sentence);
  row.height = 25;
  stack.place(std::move(row));
}

// The index goes into the row's id, so points are taken from the front and keep the same ids when
// a summary is unfolded.
void points(Stack& stack, const Maker& maker, const std::vector<Point>& list, std::string_view key,
            const std::string& icon, std::size_t count) {
  for (std::size_t i = 0; i < count && i < list.size(); ++i) stack.place(maker.point(list[i], key, i, icon, 0));
}

// Fixes come first, then the undo row, then the doubts no fix covers. The headings are large
// because tabs() puts this section after the summary.
void doubts_section(Stack& stack, const Maker& maker, const Recording& r, const doubts::Split& split,
                    const Shown& shown) {
  if (!split.fixes.empty()) {
    stack.heading("To fix", fmt::format("{} \u00b7 fixes the transcript, no new analysis", split.fixes.size()), true);
    for (std::size_t i = 0; i < split.fixes.size(); ++i) {
      stack.place(maker.fix(split.fixes[i]), i == 0 ? 2 : 0);
      Item divider;
      divider.kind = ItemKind::divider;
      divider.height = 1;
      stack.place(std::move(divider), 0);
    }
  } else if (shown.undo_text) {
    stack.heading("To fix", "done", true);
  }
  if (shown.undo_text) {
    Item undo;
    undo.kind = ItemKind::undo;
    undo.text = *shown.undo_text;
    undo.id = "undo-fix";
    undo.height = 38;
    stack.place(std::move(undo), split.fixes.empty() ? 2 : 0);
  }
  if (split.left.empty()) return;
  // Each doubt's state is found once with its index, because the count goes into the heading
  // before the rows, and the list is then walked separately for unchecked and checked doubts.
  std::vector<std::pair<std::size_t, bool>> state;
  std::size_t unchecked = 0;
  for (std::size_t i = 0; i < split.left.size(); ++i) {
    bool c = doubts::checked(split.left[i], r.state->checked_doubts);
    state.emplace_back(i, c);
    if (!c) ++unchecked;
  }
  std::size_t checked = split.left.size() - unchecked;
  stack.heading("Warnings",
                unchecked ? fmt::format("{} \u00b7 listen, then correct or set aside", unchecked) : "all checked", true);
  for (auto [i, c] : state)
    if (!c) stack.place(maker.warning(i, split.left[i], false));
  if (!checked) return;
  stack.link(fmt::format("{} checked \u00b7 {}", checked, shown.show_checked ? "Hide" : "Show"), "checked", 1, "", 8);
  if (shown.show_checked)
    for (auto [i, c] : state)
      if (c) stack.place(maker.warning(i, split.left[i], true));
}

// Bypasses Stack::place because the turns lie inside the bar's box: the bar begins 20 below y and
// its height is known only after the turns are laid out. With y = 100 and one turn 31 high, the
// turn runs from 168 to 199, the bar is 85 high from 120, and y ends at 205.
void said_block(Stack& stack, const Maker& maker, const Recording& r, const Shown& shown) {
  float y = stack.y;
  Item bar;
  bar.kind = ItemKind::said_bar;
  bar.id = "said";
  bar.text = shown.said_open ? "Hide" : "Show";
  bar.checked = shown.said_open;
  bar.top_gap = y + 20;
  std::vector<Item> rows;
  if (!shown.said_open) {
    bar.height = 41;
  } else if (r.transcript && !r.transcript->turns.empty()) {
    float top = y + 68;
    float text_width = maker.width - 94;
    for (const auto& t : r.transcript->turns) {
      Item row;
      row.kind = ItemKind::said_turn;
      row.lines = text::wrap({span(shown::cut(t.text), 14, 400, false, 0)}, text_width);
      row.text_width = text_width;
      auto [label, w] = time_link(maker.icon_width, t.start);
      row.label = std::move(label);
      row.side_width = w;
      row.time = t.start;
      // The sign is tested before the cast, which would turn a negative number into a huge one.
      row.current = shown.playing && t.i >= 0 && *shown.playing == std::uint64_t(t.i);
      row.height = std::max(stacked(row.lines, 14, 2), 18.5f) + 12;
      if (!rows.empty()) top += 2;
      row.top_gap = top;
      top += row.height;
      rows.push_back(std::move(row));
    }
    bar.height = (top + 6) - (y + 20);
  } else {
    Item none;
    none.kind = ItemKind::body;
    none.text = "No transcript.";
    none.height = 25;
    none.top_gap = y + 72;
    rows.push_back(std::move(none));
    bar.height = 93;
  }
  stack.y = y + 20 + bar.height;
  // The bar goes in before the rows it surrounds, though its height came from them.
  stack.rows.push_back(std::move(bar));
  for (auto& row : rows) stack.rows.push_back(std::move(row));
  stack.fresh = true;
}

}  // namespace

// Walks the tabs and builds each section's rows in turn. Without a note the result stays empty.
// The Maker points at the arguments and the Stack is local, so neither may outlive this call.
Column column(const Recording& r, const doubts::Split& split, const Shown& shown, const Vocabulary& vocabulary,
              const IconWidth& icon_width, float width, float available) {
  Column out;
  if (!r.note) return out;
  const library::Note& n = *r.note;
  Maker maker{names(r), &r, &shown, icon_width, width, &vocabulary};
  Stack stack;
  bool memo = n.kind == "memo";
  auto all_tabs = tabs(r, split);
  for (std::size_t pos = 0; pos < all_tabs.size(); ++pos) {
    // The first section gets the small heading, 41 high instead of 60.
    bool large = pos != 0;
    Section section = all_tabs[pos].section;
    // The anchor is taken before the heading is placed, and fresh drops the gap, so the heading
    // starts exactly at its anchor.
    out.anchors.emplace_back(section, stack.y);
    stack.fresh = true;
    switch (section) {
      case Section::summary: {
        std::size_t total = n.summary.size();
        // Four points are enough to fold: the heading then says "3 of 4". The link below appears
        // in both states, so an unfolded summary can be folded again.
        bool cut = total >= 4 && !shown.all_summary;
        stack.heading("Summary", cut ? std::optional(fmt::format("{} of {}", 3, total)) : std::nullopt, large);
        points(stack, maker, n.summary, "summary", "", cut ? 3 : total);
        if (total >= 4)
          stack.link(cut ? fmt::format("Show all {} points", total) : "Show fewer", "all", 2, "", 4);
        break;
      }
      case Section::actions: {
        std::vector<const Action*> list;
        for (const auto& a : n.actions) list.push_back(&a);
        if (memo) {
          stack.heading("To do", n.actions.empty() ? "nothing" : "also in My actions", large);
        } else {
          // Both counts leave out done actions, so "yours" is never more than "open".
          std::size_t open = 0, yours = 0;
          for (const auto& a : n.actions)
            if (!r.state->actions_done.contains(a.id)) {
              ++open;
              if (is_mine(r, a)) ++yours;
            }
          stack.heading("Actions", n.actions.empty() ? "none" : fmt::format("{} open \u00b7 {} yours", open, yours),
                        large);
        }
        // A memo keeps the note's order.
        maker.actions(stack, list, !memo);
        break;
      }
      case Section::decisions:
        stack.heading("Decisions", std::nullopt, large);
        if (n.decisions.empty())
          body(stack, "No explicit decision.");
        else
          points(stack, maker, n.decisions, "decisions", "checkmark", n.decisions.size());
        break;
      case Section::ideas: {
        stack.heading("Ideas", std::nullopt, large);
        const auto& ideas = n.ideas ? *n.ideas : empty_points();
        if (ideas.empty())
          body(stack, "No idea stood out.");
        else
          points(stack, maker, ideas, "ideas", "", ideas.size());
        break;
      }
      case Section::questions:
        stack.heading("Open questions", std::nullopt, large);
        points(stack, maker, n.open_questions, "open", "questionmark", n.open_questions.size());
        break;
      case Section::doubts:
        doubts_section(stack, maker, r, split, shown);
        break;
    }
    stack.y += 6;
  }
  if (memo) said_block(stack, maker, r, shown);
  // Empty room below the rows lets the last section scroll up toward the top. With 600 available
  // it is 440, so a view that high can scroll until only the last 160 of the rows remain in sight;
  // the room never falls below 40.
  out.height = stack.y + std::max(available - 160, 40.f);
  out.rows = std::move(stack.rows);
  return out;
}

}  // namespace note
