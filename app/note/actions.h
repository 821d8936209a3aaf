// What the note screen's buttons and keys ask for, worked out without
// touching a file: a fix button becomes an entry to save, a speaker to name
// or forms to ignore; keys from the screens are looked up among the note's
// own rows, fixes and offered choices, never taken as paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/model/dictionary.h"
#include "app/model/recording.h"
#include "app/note/fixes.h"
#include "app/note/rows.h"
#include "app/note/vocabulary.h"

namespace note_view {

struct SaveEntry {
  dictionary::Entry entry;
  std::string sentence;
};
struct NameSpeaker {
  std::string label;
  std::string name;
  std::optional<std::string> previous;
  std::string sentence;
};
struct IgnoreForms {
  std::vector<std::string> forms;
};
using FixPress = std::variant<std::monostate, SaveEntry, NameSpeaker, IgnoreForms>;

// The fix button at `position` (0 the main button, then the other kind's,
// then "Ignore") of the fix with that id. Nothing for an id the split no
// longer gives, a negative position, or an apply with a blank text. A new
// entry takes the dictionary's next id.
FixPress press_fix(const Recording& r, const Vocabulary& v, const note::Shown& shown, dictionary::Dictionary& dict,
                   std::string_view id, int position);

// A "keep:" click (the text after "keep:"): flips the form in the fix's kept
// set, starting from its kept-at-first forms. False, and nothing changed,
// when the text names no fix and one of its forms.
bool toggle_kept(note::Shown& shown, const doubts::Split& split, std::string_view text);

// A "point:" key of the column: its section key, index and the row's time.
struct PointTarget {
  std::string section;
  std::uint64_t index = 0;
  double time = -1;
};
// None unless the key reads as "point:<section>:<number>" and is a row of
// the column.
std::optional<PointTarget> point_target(const note::Column& column, std::string_view key);

// What a row click asks for, by its key.
enum class Click { check, undo_fix, all, done, checked, said, keep, point, other };
struct ClickKey {
  Click kind = Click::other;
  std::string rest;  // the check key after "check:", the text after "keep:", the whole point key
};
ClickKey click(std::string_view key);
// Flips the show flag of an "all", "done", "checked" or "said" click; false
// for any other click.
bool flip(note::Shown& shown, Click kind);

// The section in view at a scroll position: the last anchor at most a point
// below it, else the first anchor's; none without anchors.
std::optional<note::Section> section_at(const std::vector<std::pair<note::Section, float>>& anchors, float y);

// The note column's share of the pane, held to 0.3..0.7; none for a share
// that is not a number.
std::optional<double> split_share(double share);

// The value after `prefix` when it is one of the offered choices.
std::optional<std::string> offered(std::string_view value, std::string_view prefix,
                                   const std::vector<std::string>& choices);

}  // namespace note_view
