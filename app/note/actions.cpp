/*
 * Translates presses, clicks and scroll positions of the note screen into values the caller acts
 * on. press_fix splits the recording again, finds the fix by its id and returns the action as a
 * variant, without storing it. Only toggle_kept and flip change anything, and that is the shown
 * state passed to them. The kept sets that toggle_kept edits are the ones press_fix later reads to
 * choose the forms of an entry.
 */
#include "app/note/actions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/note/models.h"
#include "core/strings.h"
#include "core/words.h"

namespace note_view {

FixPress press_fix(const Recording& r, const Vocabulary& v, const note::Shown& shown, dictionary::Dictionary& dict,
                   std::string_view id, int position) {
  using doubts::Fix;
  if (position < 0 || !v.loaded) return {};
  doubts::Split split = doubts::split(r, v.known, v.ignored);
  const Fix* fix = doubts::find(split, id);
  if (!fix) return {};
  auto edited = shown.edited.find(std::string(id));
  // A text the user edited wins over the one the fix proposes.
  std::string text(strings::trim_unicode(edited != shown.edited.end() ? edited->second : fix->text));
  auto kept_it = shown.kept.find(std::string(id));
  std::set<std::string> kept = kept_it != shown.kept.end() ? kept_it->second : Fix::kept_at_first(*fix);
  bool named = dict.entry_named(text) != nullptr;
  // A speaker, or a text the dictionary already has, leaves no choice of kind: one apply button,
  // so position 1 ignores. Otherwise 0 and 1 apply and 2 ignores.
  int applying = fix->is_speaker() || named ? 1 : 2;
  // Tested before the blank text, so forms can be ignored even after the text was cleared.
  if (position >= applying) return IgnoreForms{fix->heard};
  if (text.empty()) return {};
  if (fix->is_speaker()) {
    std::optional<std::string> previous;
    for (const auto& s : Recording::speakers(r))
      if (s.label == fix->kind.label) {
        previous = s.name;
        break;
      }
    return NameSpeaker{fix->kind.label, text, previous, fix->kind.label + " named " + text};
  }
  // Position 0 keeps the fix's own kind and position 1 takes the other: for a person fix, 0 adds a
  // person and 1 a term.
  bool as_term = (position == 0 && !fix->person) || (position == 1 && fix->person);
  auto [entry, sentence] = doubts::fix_entry(dict, text, Fix::ticked(*fix, kept, text), as_term);
  return SaveEntry{std::move(entry), std::move(sentence)};
}

bool toggle_kept(note::Shown& shown, const doubts::Split& split, std::string_view text) {
  auto target = doubts::keep_target(split, text);
  if (!target) return false;
  auto [fix, form] = *target;
  std::string id = doubts::Fix::id(*fix);
  auto it = shown.kept.find(id);
  // The set is seeded before the flip; starting from an empty one, the first click would lose the
  // forms that are kept by default.
  if (it == shown.kept.end()) it = shown.kept.emplace(id, doubts::Fix::kept_at_first(*fix)).first;
  if (!it->second.erase(form)) it->second.insert(form);
  return true;
}

std::optional<PointTarget> point_target(const note::Column& column, std::string_view key) {
  if (!key.starts_with("point:")) return std::nullopt;
  std::string_view rest = key.substr(6);
  std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view number = rest.substr(colon + 1);
  // Text after a further colon is not part of the number, but it still counts when the whole key
  // is compared with the row ids below.
  number = number.substr(0, number.find(':'));
  // from_chars takes no leading plus, so one is removed first.
  if (number.starts_with('+')) number.remove_prefix(1);
  std::uint64_t index = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
  if (number.empty() || ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  for (const auto& row : column.rows)
    if (row.id == key) return PointTarget{std::string(rest.substr(0, colon)), index, row.time};
  return std::nullopt;
}

ClickKey click(std::string_view key) {
  if (key.starts_with("check:")) return {Click::check, std::string(key.substr(6))};
  if (key.starts_with("keep:")) return {Click::keep, std::string(key.substr(5))};
  if (key.starts_with("point:")) return {Click::point, std::string(key)};
  static constexpr std::pair<std::string_view, Click> plain[] = {
      {"undo-fix", Click::undo_fix}, {"all", Click::all}, {"done", Click::done},
      {"checked", Click::checked},   {"said", Click::said}};
  for (auto [word, kind] : plain)
    if (key == word) return {kind, ""};
  return {};
}

bool flip(note::Shown& shown, Click kind) {
  bool* flag = kind == Click::all       ? &shown.all_summary
               : kind == Click::done    ? &shown.show_done
               : kind == Click::checked ? &shown.show_checked
               : kind == Click::said    ? &shown.said_open
                                        : nullptr;
  if (!flag) return false;
  *flag = !*flag;
  return true;
}

std::optional<note::Section> section_at(const std::vector<std::pair<note::Section, float>>& anchors, float y) {
  if (anchors.empty()) return std::nullopt;
  std::optional<note::Section> out;
  // The last match wins, so the anchors must come in ascending order. With anchors at 0 and 300, y
  // = 299 already gives the second.
  for (const auto& [section, offset] : anchors)
    if (offset <= y + 1) out = section;
  return out ? out : anchors.front().first;
}

std::optional<double> split_share(double share) {
  // clamp would hand a NaN straight back, so it is stopped here.
  if (!std::isfinite(share)) return std::nullopt;
  return std::clamp(share, 0.3, 0.7);
}

std::optional<std::string> offered(std::string_view value, std::string_view prefix,
                                   const std::vector<std::string>& choices) {
  if (!value.starts_with(prefix)) return std::nullopt;
  std::string_view v = value.substr(prefix.size());
  for (const auto& c : choices)
    if (c == v) return c;
  return std::nullopt;
}

}  // namespace note_view
