/*
 * Replaces a text wherever it stands as a whole word, with or without regard to case.
 * replace_words builds a WordPattern through literal and passes it to replace_matches, which asks
 * find for one hit after another. find knows nothing of word boundaries; replace_matches checks
 * both sides of each hit. Offsets are in bytes throughout.
 */
#include "core/words.h"

#include <optional>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/unicode.h"

namespace words {
namespace {

std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t i) {
  std::size_t at = i;
  char32_t c = unicode::next(text, at);
  return {c, at - i};
}

char32_t decode_before(std::string_view text, std::size_t i) { return unicode::previous(text, i); }

// Letters, marks, digits and the underscore, and other numbers too.
bool is_word_char(char32_t c) {
  // Numbers such as ² count as well, so "x" is not replaced inside "x²".
  return unicode::is_word(c) ||
         u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace

WordPattern::WordPattern(std::string text, bool case_insensitive)
    : text_(std::move(text)), case_insensitive_(case_insensitive) {
  if (!case_insensitive_) return;
  for (std::size_t i = 0; i < text_.size();) {
    auto [c, n] = decode(text_, i);
    // Simple folding maps one code point to one, so "ß" does not match "ss".
    folded_.push_back(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
    i += n;
  }
}

std::optional<std::pair<std::size_t, std::size_t>> WordPattern::find(std::string_view haystack,
                                                                      std::size_t from) const {
  if (text_.empty() || from > haystack.size()) return std::nullopt;
  if (!case_insensitive_) {
    std::size_t at = haystack.find(text_, from);
    if (at == std::string_view::npos) return std::nullopt;
    return std::pair{at, at + text_.size()};
  }
  for (std::size_t start = from; start < haystack.size();) {
    std::size_t i = start;
    std::size_t k = 0;
    for (; k < folded_.size() && i < haystack.size(); ++k) {
      auto [c, n] = decode(haystack, i);
      if (static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)) != folded_[k])
        break;
      i += n;
    }
    // The end is where decoding stopped, not start plus the pattern's size: the three-byte Kelvin
    // sign matches a one-byte "k".
    if (k == folded_.size()) return std::pair{start, i};
    start += decode(haystack, start).second;
  }
  return std::nullopt;
}

WordPattern literal(std::string_view text, bool case_insensitive) {
  return WordPattern(std::string(text), case_insensitive);
}

std::pair<std::string, std::size_t> replace_matches(std::string_view text,
                                                    const WordPattern& pattern,
                                                    std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  std::size_t count = 0, copy = 0, search = 0;
  // copy is the end of the text already written out, search the place to look next.
  while (auto hit = pattern.find(text, search)) {
    auto [start, end] = *hit;
    bool before = start > 0 && is_word_char(decode_before(text, start));
    bool after = end < text.size() && is_word_char(decode(text, end).first);
    if (before || after) {
      // Moves on by one character only, since a good hit may overlap the rejected one: for "a a"
      // in "ba a a" the hit at 1 fails and the one at 3 holds. copy stays, so the passed text is
      // still written.
      search = start + std::max<std::size_t>(1, decode(text, start).second);
      continue;
    }
    out.append(text.substr(copy, start - copy));
    out.append(replacement);
    ++count;
    copy = search = end;
    if (start == end) break;  // an empty hit cannot advance
  }
  // Adds the rest, which is the whole text when nothing was replaced.
  out.append(text.substr(copy));
  return {std::move(out), count};
}

std::pair<std::string, std::size_t> replace_words(std::string_view text, std::string_view find,
                                                  std::string_view replacement,
                                                  bool case_insensitive) {
  if (find.empty()) return {std::string(text), 0};
  return replace_matches(text, literal(find, case_insensitive), replacement);
}

}  // namespace words
