/*
 * Decides whether a word correction goes into the dictionary and builds the entry that would hold
 * it. rememberable gives the kind or declines; remembered takes a kind and returns a changed copy,
 * which the caller has to save.
 */
#include "app/model/remember.h"

#include <algorithm>
#include <string>
#include <vector>

#include <unicode/uchar.h>

#include "core/strings.h"
#include "core/unicode.h"
#include "core/words.h"

namespace corrections {
namespace {

// An exact comparison, so the caller lower-cases the wrong words first.
bool knows(const dictionary::Entry& e, std::string_view wrong_lower) {
  std::vector<std::string> s = e.spellings();
  return std::find(s.begin(), s.end(), wrong_lower) != s.end();
}

}  // namespace

std::optional<Kind> rememberable(const dictionary::Dictionary& dict, std::string_view wrong, std::string_view right,
                                 std::optional<Kind> chosen) {
  std::string_view w = strings::trim_unicode(wrong);
  if (right.empty() || w.empty()) return std::nullopt;
  std::string wl = strings::lower(w);
  if (wl == strings::lower(right)) return std::nullopt;
  std::size_t pieces = 0;
  for (std::size_t i = 0; i < right.size();) {
    while (i < right.size() && right[i] == ' ') ++i;
    if (i >= right.size()) break;
    ++pieces;
    while (i < right.size() && right[i] != ' ') ++i;
  }
  // Four words or more, such as "see you next week", are too long for an entry.
  if (pieces > 3) return std::nullopt;
  // An existing entry comes before the capital-letter rules, and its own kind overrides the chosen
  // one.
  if (const dictionary::Entry* e = dict.entry_named(right)) {
    if (knows(*e, wl)) return std::nullopt;
    return e->is_term ? Kind::Term : Kind::Person;
  }
  std::size_t i = 0;
  char32_t first = unicode::next(right, i);
  if (u_isUUppercase(UChar32(first))) return chosen.value_or(Kind::Person);
  // Several words starting in lower case are declined even when a kind was chosen.
  if (right.find(' ') != std::string_view::npos) return std::nullopt;
  return chosen.value_or(Kind::Term);
}

std::optional<dictionary::Entry> remembered(dictionary::Dictionary& dict, std::string_view wrong,
                                            std::string_view right, Kind kind) {
  dictionary::Entry entry;
  if (const dictionary::Entry* e = dict.entry_named(right)) {
    entry = e->clone();
  } else {
    entry.name = std::string(right);
    entry.is_term = kind == Kind::Term;
    // Only a new entry uses up an id; an existing one keeps its own through the clone.
    entry.id = dict.take_id();
  }
  if (knows(entry, strings::lower(wrong))) return std::nullopt;
  entry.heard_as_in_context.emplace_back(wrong);
  return entry;
}

}  // namespace corrections
