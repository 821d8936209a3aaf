// The note column as measured rows: the records the column is built of and
// the builders of its rows, tabs and chips. Plain values over the text
// measurer; the screens copy them one to one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "app/model/note.h"
#include "app/model/recording.h"
#include "app/note/fixes.h"
#include "app/note/vocabulary.h"
#include "app/text/text.h"

namespace note {

enum class Section : std::uint32_t { ideas = 0, summary = 1, actions = 2, decisions = 3, questions = 4, doubts = 5 };

// "ideas", "summary", … "doubts"; the tabs' and anchors' keys.
std::string_view section_key(Section s);
std::optional<Section> section_of(std::string_view key);

enum class ItemKind : std::uint32_t {
  heading = 0,
  point = 1,
  link = 2,
  action = 3,
  body = 4,
  fix = 5,
  divider = 6,
  warning = 7,
  said_bar = 8,
  said_turn = 9,
  undo = 10,
};

// A chip of a fix row or of the correction panel, placed by flow().
struct Placed {
  std::string text;
  std::uint32_t kind = 0;
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Placed&) const = default;
};

struct FixButton {
  std::string text;
  std::int32_t choice = 0;  // 2 the main action, 0 the other, 1 "Ignore"
  std::uint16_t weight = 500;
  bool enabled = true;
  bool operator==(const FixButton&) const = default;
};

struct Item {
  std::string text;
  std::string tag;
  std::vector<text::Line> lines;
  std::string id;
  std::string detail;
  std::vector<text::Line> meta_lines;
  std::string label;
  std::vector<Placed> words;
  std::vector<FixButton> fix_parts;
  std::string icon;
  double time = 0;
  ItemKind kind = ItemKind::heading;
  float top_gap = 0;
  float height = 0;
  float text_width = 0;
  std::uint32_t tone = 0;
  float side_width = 0;
  bool large = false;
  bool current = false;
  bool dimmed = false;
  bool checked = false;
};

struct Stack {
  std::vector<Item> rows;
  float y = 4;
  bool fresh = true;

  // Places the row below the last one, `gap` lower unless fresh.
  void place(Item row, float gap = 2);
  void heading(std::string title, std::optional<std::string> tag, bool large);
  void link(std::string text, std::string id, std::uint32_t tone, std::string icon, float pad);
};

struct Column {
  std::vector<Item> rows;
  std::vector<std::pair<Section, float>> anchors;
  float height = 0;
};

// What the user opened, picked and edited in the column of one recording.
struct Shown {
  std::optional<std::uint64_t> playing;
  std::optional<std::pair<std::string, std::uint64_t>> selected;
  std::optional<std::string> undo_text;
  std::map<std::string, std::set<std::string>> kept;
  std::map<std::string, std::string> edited;
  bool all_summary = false;
  bool show_done = false;
  bool show_checked = false;
  bool said_open = false;
  bool operator==(const Shown&) const = default;
};

// The width of a symbol as the window draws it: (name, weight, size).
using IconWidth = std::function<float(std::string_view, std::uint16_t, float)>;

struct Maker {
  std::map<std::string, std::string> names;
  const Recording* recording = nullptr;
  const Shown* shown = nullptr;
  IconWidth icon_width;
  float width = 0;
  const Vocabulary* vocabulary = nullptr;

  Item point(const Point& p, std::string_view section, std::size_t index, std::string icon, float indent) const;
  Item action(const Action& a) const;
  void actions(Stack& stack, const std::vector<const Action*>& actions, bool mine_first) const;
  Item warning(std::size_t index, const Point& p, bool checked) const;
  Item fix(const doubts::Fix& fix) const;
};

struct Tab {
  std::string title;
  std::uint32_t count = 0;
  Section section = Section::summary;
  bool flagged = false;
  bool operator==(const Tab&) const = default;
};

// A stretch of text in one style.
text::Span span(std::string s, float size, std::uint16_t weight, bool tabular, std::int32_t tone);
// A text's width: its advances summed, raised to the next half point.
float width(std::string_view text, float size, std::uint16_t weight, bool tabular = false);
// A sum of advances raised to the next half point.
float half_up(double sum);

// The one clock text of every screen.
using strings::clock_text;
// The time link's text and width.
std::pair<std::string, float> time_link(const IconWidth& icon_width, double seconds);

// The last turn starting at or before the time (the first when the time is
// before every start); none without turns.
std::optional<std::int64_t> turn_at(const std::vector<library::Turn>& turns, double seconds);
std::vector<Tab> tabs(const Recording& r, const doubts::Split& split);
// Places the chips in lines; their total height.
float flow(std::vector<Placed>& chips, float width, float gap);

// The measured rows of the note column.
Column column(const Recording& r, const doubts::Split& split, const Shown& shown, const Vocabulary& vocabulary,
              const IconWidth& icon_width, float width, float available);

}  // namespace note
