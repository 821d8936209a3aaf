// What the note pane shows, as plain data: styled runs and lines, the tab
// strip, and the column built for the pane's size. The screens turn these
// into their list rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/recording.h"
#include "app/note/fixes.h"
#include "app/note/rows.h"
#include "app/note/vocabulary.h"
#include "app/text/text.h"

namespace note_view {

struct Run {
  std::string icon;
  std::string text;
  float size = 0;
  float icon_size = 0;
  std::uint16_t icon_weight = 0;
  std::int32_t tone = 0;
  std::uint16_t weight = 400;
  float width = 0;
  float x = 0;
  bool marked = false;
  bool tabular = false;
  bool operator==(const Run&) const = default;
};

struct TextLine {
  std::vector<Run> runs;
  float size = 0;
  float top = 0;
  bool operator==(const TextLine&) const = default;
};

std::vector<Run> runs(const text::Line& pieces);
// The lines placed by text::stack at the size and gap.
std::vector<TextLine> lines(const std::vector<text::Line>& wrapped, float size, float gap);
// The texts of runs, or of pieces, in order (the clock compares them).
std::vector<std::string> texts(const std::vector<Run>& runs);
std::vector<std::string> texts(const text::Line& pieces);

// One line of text laid out in one style (the clock, a turn's time).
text::Line one_line(const std::string& s, float size, std::uint16_t weight, bool tabular, std::int32_t tone);

struct Tab {
  std::vector<Run> count_runs;
  std::string key;
  std::string label;
  float width = 0;
  bool selected = false;
  bool flagged = false;
  bool operator==(const Tab&) const = default;
};

// A length snapped to device pixels.
float snap(double value, float scale);

// The pane's measures the column and the transcript are built for.
struct Pane {
  float width = 0;    // the note pane
  float height = 0;
  double split = 0.5;
  float scale = 2;
  float scroller = 0;  // the system scroller's width
  bool has_levels = false;
  bool undo_strip = false;  // the last word correction belongs to the recording
  bool operator==(const Pane&) const = default;
};

// The height left for the column and the transcript; may be negative.
float body_height(const Pane& pane, const Recording& r);
// The note column's width in the pane.
float column_width(const Pane& pane, const Recording& r);

// The doubts as the column sees them: split with the vocabulary when it
// loaded, else no fixes and every doubt left.
doubts::Split split_of(const Recording& r, const Vocabulary& v);

struct ColumnModel {
  doubts::Split split;
  std::vector<Tab> tabs;
  bool show_tabs = true;
  std::string empty_text;
  float available = 0;
  note::Column column;
};

// The column side of the pane: tabs, the rows built for the width and the
// height (narrower by the scroller only when they need it). The caller puts
// the player's turn into shown.playing first; `picked` is the picked tab.
ColumnModel column(const Pane& pane, const Recording& r, const Vocabulary& v, const note::Shown& shown,
                   std::optional<note::Section> picked, const note::IconWidth& icon_width);

}  // namespace note_view
