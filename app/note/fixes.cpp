/*
 * Groups the unknown terms of a recording into fixes and decides which fixes and which of the
 * note's doubts are still open. candidates merges terms by speaker label or by lower-cased
 * spelling; split then drops what is known, ignored or settled, and the doubts those fixes already
 * cover. The ids from Fix::id tie a click back to its fix through find and keep_target, both of
 * which return pointers into the Split they were given. fix_entry builds the dictionary entry for
 * an accepted fix but leaves saving it to the caller.
 */
#include "app/note/fixes.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>
#include <unordered_map>

#include <fmt/format.h>

#include "core/unicode.h"
#include "core/strings.h"
#include "core/words.h"

namespace doubts {
namespace {

using strings::lower;
constexpr auto trim = strings::trim_unicode;

// One fixed pattern, compiled on first use and kept for the process.
class Pattern {
 public:
  explicit Pattern(const char* source) {
    UErrorCode status = U_ZERO_ERROR;
    pattern_.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), 0, status));
    if (U_FAILURE(status)) std::abort();  // a fixed text: a programming error
  }
  // Group 1 of the first match.
  std::optional<std::string> first(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so u is declared first and outlives m.
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(u, status));
    if (U_FAILURE(status) || !m->find(status) || U_FAILURE(status)) return std::nullopt;
    std::string out;
    m->group(1, status).toUTF8String(out);
    if (U_FAILURE(status)) return std::nullopt;
    return out;
  }

 private:
  std::unique_ptr<icu::RegexPattern> pattern_;
};

const Pattern& speaker_pattern() {
  // ICU patterns can be shared between threads; the state of a search lives in the matcher that
  // first creates for each call.
  static const Pattern p("\\b(S\\d+)\\b");
  return p;
}
const Pattern& name_pattern() {
  // One to three capitalised words right before a bracket: "Marie Dupont (membre)" gives "Marie
  // Dupont".
  static const Pattern p("^(\\p{Lu}[^\\s,;()]*(?:\\s\\p{Lu}[^\\s,;()]*){0,2})\\s*\\(");
  return p;
}
const Pattern& maybe_pattern() {
  // One or two capitalised words after the French "maybe", with or without an opening quote:
  // "peut-être « Jean Martin »" gives "Jean Martin".
  static const Pattern p("peut-\u00eatre\\s+\u00ab?\\s*(\\p{Lu}[^\\s,;()/\u00bb]*(?:\\s\\p{Lu}[^\\s,;()/\u00bb]*)?)");
  return p;
}

constexpr std::string_view kPersonWords[] = {"pr\u00e9nom", "personne", "membre", "coll\u00e8gue", "g\u00e9rant",
                                              "participant"};
// Compared with lower-cased text. The space in "nom " keeps words such as "nommé" from matching.
constexpr std::string_view kDescriptionWords[] = {"peut-\u00eatre", "pr\u00e9nom",     "nom ",       "absent",
                                                  "incertain",      "probablement", "d\u00e9form\u00e9"};
constexpr std::string_view kSeparators[] = {",", "(", ")", "?", ":", ";", "\u00ab", "\u00bb"};

template <std::size_t N>
bool contains_any(std::string_view text, const std::string_view (&words)[N]) {
  for (auto w : words)
    if (text.find(w) != std::string_view::npos) return true;
  return false;
}

// Pieces between spaces (U+0020), empty ones dropped.
std::vector<std::string_view> space_words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  // The bound includes the size itself: find then returns npos, j becomes the size, and i steps
  // past it to end the loop. The pieces are views into text and live no longer than it does.
  while (i <= text.size()) {
    std::size_t j = text.find(' ', i);
    if (j == std::string_view::npos) j = text.size();
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

char32_t first_char(std::string_view text) {
  std::size_t i = 0;
  return text.empty() ? 0 : unicode::next(text, i);
}

bool upper(char32_t c) { return u_charType(UChar32(c)) == U_UPPERCASE_LETTER; }
bool numeric(char32_t c) { return (U_GET_GC_MASK(UChar32(c)) & U_GC_N_MASK) != 0; }

std::string strip_braces(std::string_view s) {
  auto edge = [](char c) { return c == ' ' || c == '{' || c == '}'; };
  while (!s.empty() && edge(s.front())) s.remove_prefix(1);
  while (!s.empty() && edge(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// The form a guess proposes, or none.
std::optional<std::string> from_guess(std::string_view guess) {
  std::string_view g = trim(guess);
  if (g.empty() || g == "None") return std::nullopt;
  std::size_t n = space_words(g).size();
  // A guess that reads as a description is not used whole; only a name that one of the two
  // patterns can pull out of it is. "Marie (prénom)" gives "Marie", while "Prénom (incertain)"
  // gives none, because the heading itself is refused.
  if (contains_any(lower(g), kDescriptionWords) || n > 3 || contains_any(g, kSeparators)) {
    if (auto m = maybe_pattern().first(g)) return m;
    if (auto m = name_pattern().first(g); m && *m != "Nom" && *m != "Pr\u00e9nom") return m;
    return std::nullopt;
  }
  // What is left is at most three words without separators. A single word passes in lower case
  // too, but "une ville" has two words and no capital, so it gives none.
  if (upper(first_char(g)) || n == 1) return std::string(g);
  return std::nullopt;
}

bool has_equal_ignoring_case(const std::vector<std::string>& forms, std::string_view form) {
  std::string l = lower(form);
  for (const auto& f : forms)
    if (lower(f) == l) return true;
  return false;
}

}  // namespace

std::string debug(const FixKind& kind) {
  if (kind.tag == FixKind::Spelling) return "Spelling";
  std::string out = "Speaker(\"";
  for (char c : kind.label) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\")";
}

std::string Fix::id(const Fix& fix) {
  // Lower case makes the id independent of how the spelling is capitalised, in line with the key
  // candidates merges by.
  return fix.is_speaker() ? "speaker|" + fix.kind.label : "spelling|" + lower(fix.text);
}

// A form is plain when it can be added as a spelling without asking. It must differ from the text
// by more than case, hold none of the three punctuation marks, and have capitals on all its words
// or on none.
bool Fix::is_plain(std::string_view text, std::string_view form) {
  if (lower(form) == lower(text)) return false;
  if (form.find_first_of(",:;") != std::string_view::npos) return false;
  auto words = space_words(form);
  if (words.empty()) return true;
  std::size_t capital = 0;
  for (auto w : words) {
    char32_t c = first_char(w);
    if (upper(c) || numeric(c)) ++capital;
  }
  // Digits count as capitals, so "GPT 4" is 2 of 2 and plain; "Jon est" is 1 of 2 and is not.
  return capital == 0 || capital == words.size();
}

// Kept means kept out of the entry: ticked leaves these forms out, so the doubtful ones start
// unticked.
std::set<std::string> Fix::kept_at_first(const Fix& fix) {
  std::set<std::string> out;
  for (const auto& f : fix.heard)
    if (!is_plain(fix.text, f)) out.insert(f);
  return out;
}

std::vector<std::string> Fix::ticked(const Fix& fix, const std::set<std::string>& kept, std::string_view text) {
  std::vector<std::string> out;
  std::string l = lower(text);
  // The text may have been edited since, so a form equal to it is dropped here as well; a name
  // needs no spelling identical to itself.
  for (const auto& f : fix.heard)
    if (!kept.contains(f) && lower(f) != l) out.push_back(f);
  return out;
}

std::vector<Fix> candidates(const Recording& r) {
  std::unordered_set<std::string> labels;
  for (const auto& s : Recording::speakers(r)) labels.insert(s.label);

  std::vector<Fix> fixes;  // in order of first appearance
  std::unordered_map<std::string, std::size_t> speaker_at, spelling_at;
  std::vector<bool> gone;

  auto time_of = [&](const library::UnknownTerm& t) -> std::optional<double> {
    if (!t.turn || !r.transcript) return std::nullopt;
    for (const auto& turn : r.transcript->turns)
      if (turn.i == *t.turn) return turn.start;
    return std::nullopt;
  };

  for (const auto& t : *r.unknown_terms) {
    std::string heard(trim(t.heard));
    if (heard.empty()) continue;
    // A guess of "" or "None" is no guess.
    const bool guessed = t.guess && !t.guess->empty() && *t.guess != "None";
    std::optional<std::string> guess = guessed ? t.guess : std::nullopt;
    // A stated kind decides alone; the words of the guess are searched only without one.
    bool person = t.kind ? *t.kind == "person" : guessed && contains_any(lower(*t.guess), kPersonWords);

    std::optional<std::string> label, spelling;
    if (t.speaker) {
      std::string l = strip_braces(*t.speaker);
      // Braces are stripped first, so "{S2}" is read as S2. A label the recording does not have is
      // not accepted.
      if (labels.contains(l)) label = l;
    }
    // The guess may name the speaker instead: "prénom de S2" gives S2. A term with a spelling of
    // its own skips this.
    if (!label && t.guess && !t.spelling && lower(*t.guess).find("pr\u00e9nom") != std::string::npos) {
      if (auto l = speaker_pattern().first(*t.guess); l && labels.contains(*l)) label = l;
    }
    if (!label) {
      if (t.spelling && !t.spelling->empty())
        spelling = *t.spelling;
      else if (guess)
        spelling = from_guess(*guess);
      // With neither a speaker nor a spelling there is nothing to propose, so the term gives no
      // fix.
      if (!spelling) continue;
    }

    if (label) {
      // The map stores the index the new fix is about to get, so the push must follow before fixes
      // grows otherwise. gone grows in step and is read with the same index.
      auto [it, fresh] = speaker_at.try_emplace(*label, fixes.size());
      if (fresh) {
        fixes.push_back(Fix{time_of(t), {}, t.spelling ? *t.spelling : heard, FixKind{FixKind::Speaker, *label},
                            guess, true});
        gone.push_back(false);
      }
      fixes[it->second].heard.push_back(heard);
      continue;
    }
    std::string key = lower(*spelling);
    auto [it, fresh] = spelling_at.try_emplace(key, fixes.size());
    if (fresh) {
      fixes.push_back(Fix{time_of(t), {}, *spelling, FixKind{}, std::nullopt, person});
      gone.push_back(false);
    }
    // This reference is valid only until the next push_back, which can move the vector's elements.
    Fix& fix = fixes[it->second];
    if (!has_equal_ignoring_case(fix.heard, heard)) fix.heard.push_back(heard);
    // The first guess that says more than the spelling itself is kept.
    if (!fix.guess && guess && lower(*guess) != key) fix.guess = guess;
  }

  // Speaker fixes absorb the spelling fix of their text.
  for (std::size_t i = 0; i < fixes.size(); ++i) {
    if (!fixes[i].is_speaker()) continue;
    auto it = spelling_at.find(lower(fixes[i].text));
    if (it == spelling_at.end() || gone[it->second]) continue;
    // Marked instead of erased, since erasing would shift the indexes held in the maps. The mark
    // also stops a second speaker with the same text from taking these forms again.
    gone[it->second] = true;
    auto& from = fixes[it->second].heard;
    fixes[i].heard.insert(fixes[i].heard.end(), from.begin(), from.end());
  }
  std::vector<Fix> out;
  for (std::size_t i = 0; i < fixes.size(); ++i)
    if (!gone[i]) out.push_back(std::move(fixes[i]));
  return out;
}

// known and ignored are searched with lower-cased forms, so they must hold lower-case words.
Split split(const Recording& r, const Words& known, const Words& ignored) {
  Split out;
  std::vector<Fix> all = candidates(r);
  std::unordered_set<std::string> covered, covered_labels;
  for (const auto& f : all) {
    // Collected before any fix is dropped, so a doubt about a known or ignored word counts as
    // covered and goes away too.
    for (const auto& h : f.heard) covered.insert(lower(h));
    if (f.is_speaker()) covered_labels.insert(f.kind.label);
  }
  auto speakers = Recording::speakers(r);
  auto settled = [](const Speaker& s) {
    // An explicit answer, yes or no, overrides the signs tested below.
    if (s.sure) return *s.sure;
    return (s.name && s.confirmed) || s.source == "voice" || s.confidence == "high";
  };
  for (auto& f : all) {
    if (f.is_speaker()) {
      bool open = false;
      for (const auto& s : speakers)
        if (s.label == f.kind.label && !settled(s)) open = true;
      if (open) out.fixes.push_back(std::move(f));
      continue;
    }
    std::vector<std::string> unknown;
    for (auto& h : f.heard) {
      std::string l = lower(h);
      if (!known.contains(l) && !ignored.contains(l)) unknown.push_back(h);
    }
    if (unknown.empty()) continue;
    // Only the forms still unknown stay, so a fix for three forms with one in the dictionary goes
    // on with two.
    f.heard = std::move(unknown);
    out.fixes.push_back(std::move(f));
  }

  if (!r.note) return out;
  for (const auto& d : r.note->doubts) {
    bool keep;
    if (d.terms) {
      if (d.terms->empty() && !d.speaker) {
        keep = true;
      } else {
        bool all_covered = true;
        for (const auto& t : *d.terms)
          if (!covered.contains(lower(t))) all_covered = false;
        // A doubt with a speaker goes only when that label has a fix and its terms are all
        // covered; an empty list of terms counts as covered.
        if (d.speaker)
          keep = covered_labels.empty() || !covered_labels.contains(*d.speaker) || !all_covered;
        else
          keep = !all_covered;
      }
    } else {
      auto qs = quotes(d.text);
      // Without a quoted phrase there is nothing to compare, so the doubt stays.
      if (qs.empty() || covered.empty()) {
        keep = true;
      } else {
        keep = false;
        for (const auto& q0 : qs) {
          std::string q = lower(q0);
          bool hit = false;
          for (const auto& h : covered)
            if (unicode::length(h) > 2 && (q.find(h) != std::string::npos || h.find(q) != std::string::npos)) {
              hit = true;
              break;
            }
          if (!hit) {
            // One quote that no form hits keeps the doubt, whatever the others gave.
            keep = true;
            break;
          }
        }
      }
    }
    if (keep) out.left.push_back(d);
  }
  return out;
}

const Fix* find(const Split& s, std::string_view id) {
  for (const auto& f : s.fixes)
    if (Fix::id(f) == id) return &f;
  return nullptr;
}

std::optional<std::pair<const Fix*, std::string>> keep_target(const Split& s, std::string_view text) {
  for (const auto& f : s.fixes) {
    std::string id = Fix::id(f);
    // Matched by the whole id and not split at the first bar, because the id holds one itself:
    // "spelling|kubeflow|cube flow" is the id "spelling|kubeflow" and the form "cube flow".
    if (text.size() > id.size() && text.starts_with(id) && text[id.size()] == '|') {
      std::string form(text.substr(id.size() + 1));
      for (const auto& h : f.heard)
        if (h == form) return std::pair{&f, form};
    }
  }
  return std::nullopt;
}

std::pair<dictionary::Entry, std::string> fix_entry(dictionary::Dictionary& dict, std::string_view text,
                                                    const std::vector<std::string>& forms, bool as_term) {
  if (const dictionary::Entry* found = dict.entry_named(text)) {
    // Works on a clone, so the dictionary's own entry stays as it is until the caller saves.
    // as_term has no effect on an existing entry.
    dictionary::Entry e = found->clone();
    std::string listed;
    for (const auto& f : forms) {
      // Read again for each form, so one added a moment ago is seen. The sentence lists the forms
      // already there as well.
      auto spellings = e.spellings();
      std::string l = lower(f);
      bool there = false;
      for (const auto& s : spellings)
        if (s == l) there = true;
      if (!there) e.heard_as.push_back(f);
      if (!listed.empty()) listed += ", ";
      listed += "\u00ab " + f + " \u00bb";
    }
    // Built before the move below, which may empty e.name.
    std::string sentence = listed + " added to " + e.name;
    return {std::move(e), std::move(sentence)};
  }
  dictionary::Entry e;
  e.name = std::string(text);
  e.heard_as = forms;
  // An id is taken only for a new entry, which is why dict is not const.
  e.id = dict.take_id();
  e.is_term = as_term;
  return {std::move(e), std::string(text) + " added as a " + (as_term ? "term" : "person")};
}

std::vector<std::string> report(const Fix& fix) {
  std::vector<std::string> out;
  // The marks follow is_plain and so show the default ticks, not what the user has flipped since.
  for (const auto& f : fix.heard) out.push_back((Fix::is_plain(fix.text, f) ? "[x] " : "[ ] ") + f);
  return out;
}

std::vector<std::string> report_lines(const Split& split) {
  std::vector<std::string> out;
  for (const Fix& f : split.fixes) {
    std::string forms;
    for (const auto& h : f.heard) forms += (forms.empty() ? "" : ", ") + strings::quoted(h);
    // A fix without a guess leaves the part after the bar empty.
    out.push_back(fmt::format("FIX {} [{}] \u2192 {} {} | {}", debug(f.kind), forms, f.text,
                              f.person ? "person" : "term", f.guess.value_or("")));
  }
  return out;
}

}  // namespace doubts
