/*
 * Turns laid-out text and recordings into the plain values the note pane shows. column() does most
 * of the work: it splits the doubts, measures whether the tab titles fit, takes the free height
 * from body_height() and has note::column() wrap the rows to the width that remains. The results
 * depend on the pane's measures, so they have to be built again when those change.
 */
#include "app/note/models.h"

#include <algorithm>
#include <cmath>

#include "app/note/header.h"

namespace note_view {

std::vector<Run> runs(const text::Line& pieces) {
  std::vector<Run> out;
  out.reserve(pieces.size());
  for (const auto& p : pieces) {
    Run r;
    if (p.icon) {
      r.icon = p.icon->name;
      r.icon_size = p.icon->size;
      r.icon_weight = p.icon->weight;
    }
    r.text = p.text;
    r.size = p.size;
    r.tone = p.tone;
    r.weight = p.weight;
    r.width = p.width;
    r.x = p.x;
    r.marked = p.marked;
    r.tabular = p.figures;
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<TextLine> lines(const std::vector<text::Line>& wrapped, float size, float gap) {
  auto placed = text::stack(wrapped, size, gap);
  std::vector<TextLine> out;
  // Only lines present in both lists are used; each placed pair holds the top first and the size
  // second.
  std::size_t n = std::min(wrapped.size(), placed.lines.size());
  for (std::size_t i = 0; i < n; ++i) out.push_back({runs(wrapped[i]), placed.lines[i].second, placed.lines[i].first});
  return out;
}

std::vector<std::string> texts(const std::vector<Run>& rs) {
  std::vector<std::string> out;
  for (const auto& r : rs) out.push_back(r.text);
  return out;
}

std::vector<std::string> texts(const text::Line& pieces) {
  std::vector<std::string> out;
  for (const auto& p : pieces) out.push_back(p.text);
  return out;
}

text::Line one_line(const std::string& s, float size, std::uint16_t weight, bool tabular, std::int32_t tone) {
  std::vector<text::Span> spans{note::span(s, size, weight, tabular, tone)};
  auto gl = text::glyphs(spans);
  return text::pieces(spans, gl, 0, gl.size());
}

// Halves round up: at scale 2, 100.3 becomes 201 device pixels, which is 100.5.
float snap(double value, float scale) { return float(std::floor(value * scale + 0.5) / scale); }

namespace {

bool is_memo_note(const Recording& r) { return r.note && r.note->kind == "memo"; }

std::string digits(std::uint32_t n) { return std::to_string(n); }

}  // namespace

// What the header, the undo strip and the speaker strip leave over. A pane 800 high with three
// settled speakers, a transcript, levels and no undo strip has a head of 109 and a strip of 45 +
// 21, so 800 - 125 - 1 - 66 = 608 remain.
float body_height(const Pane& pane, const Recording& r) {
  note::Header h;
  // The icon lookup can return nothing because only the people are read here.
  note::header(h, r, [](std::string_view) { return std::string(); });
  float head = 83;
  if (!h.people.empty())
    head = std::any_of(h.people.begin(), h.people.end(), [](const note::Person& p) { return p.state == 2; }) ? 112
                                                                                                          : 109;
  if (pane.undo_strip) head += 30;
  float strip = 0;
  if (r.transcript) {
    float per = pane.has_levels ? 15 : 9;
    float n = float(std::max<std::size_t>(Recording::speakers(r).size(), 1));
    strip = std::max(per * n, 36.f) + 21;
  }
  return pane.height - (head + 16) - 1 - strip;
}

float column_width(const Pane& pane, const Recording& r) {
  if (is_memo_note(r)) return pane.width;
  return snap(double(pane.width) * pane.split, pane.scale);
}

doubts::Split split_of(const Recording& r, const Vocabulary& v) {
  if (v.loaded) return doubts::split(r, v.known, v.ignored);
  doubts::Split s;
  if (r.note) s.left = r.note->doubts;
  return s;
}

ColumnModel column(const Pane& pane, const Recording& r, const Vocabulary& v, const note::Shown& shown,
                   std::optional<note::Section> picked, const note::IconWidth& icon_width) {
  ColumnModel out;
  out.split = split_of(r, v);
  auto tabs = note::tabs(r, out.split);
  std::optional<note::Section> selected = picked;
  // The pick is settled before measuring, since the selected title is wider in its heavier weight.
  if (!selected && !tabs.empty()) selected = tabs.front().section;

  float natural = tabs.empty() ? 40 : 40 + 14 * float(tabs.size() - 1);
  for (const auto& t : tabs) {
    natural += note::width(t.title, 13, t.section == selected ? 600 : 500);
    if (t.flagged) natural += icon_width("questionmark.circle.fill", 400, 10) + 4;
    natural += note::width(digits(t.count), 13, t.flagged ? 600 : 400, true) + 4;
  }
  float w = column_width(pane, r);
  out.show_tabs = natural <= w;
  // The counts are measured again below because they shrink to 12 when the strip does not fit.
  float count_size = out.show_tabs ? 13 : 12;
  for (const auto& t : tabs) {
    std::string n = digits(t.count);
    std::uint16_t weight = t.flagged ? 600 : 400;
    out.tabs.push_back({runs(one_line(n, count_size, weight, true, 1)), std::string(note::section_key(t.section)),
                        t.title, note::width(n, count_size, weight, true), t.section == selected, t.flagged});
  }
  out.empty_text = r.note ? "" : "No summary yet.";
  out.available = body_height(pane, r) - (out.show_tabs ? 36 : 35) - 1;

  bool memo = is_memo_note(r);
  auto text_width = [&](float room) { return (memo ? std::min(w - room, 780.f) : w - room) - 30; };
  out.column = note::column(r, out.split, shown, v, icon_width, text_width(pane.scroller), out.available);
  // The first pass leaves room for the scroller; when everything fits, the rows are built again at
  // full width. note::column() adds at least available - 160 below its rows, so with 600 available
  // only rows up to 160 high pass this test.
  if (out.column.height <= out.available && pane.scroller > 0)
    out.column = note::column(r, out.split, shown, v, icon_width, text_width(0), out.available);
  return out;
}

}  // namespace note_view
