// The note's doubts made into proposed fixes: a speaker to name, or a word
// to write differently; the doubts no fix covers stay warnings. Nothing
// here reads or writes a file.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/model/dictionary.h"
#include "app/model/doubts.h"
#include "app/model/recording.h"

namespace doubts {

// A speaker fix carries the label of the speaker to name; a spelling fix
// carries nothing (label empty).
struct FixKind {
  enum Tag { Speaker, Spelling } tag = Spelling;
  std::string label;
  bool operator==(const FixKind&) const = default;
};

// Debug form: Speaker("S1") or Spelling.
std::string debug(const FixKind& kind);

struct Fix {
  std::optional<double> at;
  std::vector<std::string> heard;
  std::string text;
  FixKind kind;
  std::optional<std::string> guess;
  bool person = false;

  bool is_speaker() const { return kind.tag == FixKind::Speaker; }

  // "spelling|" + the text lower-cased, or "speaker|" + the label.
  static std::string id(const Fix& fix);
  // Whether replacing the form by the text goes without asking.
  static bool is_plain(std::string_view text, std::string_view form);
  // The forms shown as kept until the user ticks them.
  static std::set<std::string> kept_at_first(const Fix& fix);
  // The forms applying the fix replaces, in order.
  static std::vector<std::string> ticked(const Fix& fix, const std::set<std::string>& kept, std::string_view text);

  bool operator==(const Fix&) const = default;
};

struct Split {
  std::vector<Fix> fixes;
  std::vector<Point> left;
};

using Words = std::unordered_set<std::string>;

// The candidate fixes of the recording's unknown terms, in order of first
// appearance, speaker fixes having absorbed spelling fixes of their text.
std::vector<Fix> candidates(const Recording& r);

// The fixes still worth offering and the doubts none of the candidates covers.
Split split(const Recording& r, const Words& known, const Words& ignored);

// The fix with that id, or none.
const Fix* find(const Split& s, std::string_view id);

// A "keep:" key's text (fix id, "|", form) matched against the fixes: the fix
// whose id followed by "|" starts the text, and the rest as the form. Fix ids
// hold a "|" themselves, so the text is never cut at its first one.
std::optional<std::pair<const Fix*, std::string>> keep_target(const Split& s, std::string_view text);

// The dictionary entry that applying a spelling fix saves, and its sentence.
// A new entry takes the dictionary's next id.
std::pair<dictionary::Entry, std::string> fix_entry(dictionary::Dictionary& dict, std::string_view text,
                                                    const std::vector<std::string>& forms, bool as_term);

// "[x] form" when the form is plain against the fix's text, else "[ ] form".
std::vector<std::string> report(const Fix& fix);

// One line per fix: 'FIX <kind> ["form", …] → <text> person|term | <guess>'.
std::vector<std::string> report_lines(const Split& split);

}  // namespace doubts
