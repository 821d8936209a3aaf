// Whole-word search and replacement of literal text, and the small Unicode
// text helpers the dictionary code shares.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace words {

// A literal text to look for; never read as a pattern syntax.
class WordPattern {
 public:
  WordPattern() = default;
  WordPattern(std::string text, bool case_insensitive);

  bool empty() const { return text_.empty(); }
  const std::string& text() const { return text_; }
  bool case_insensitive() const { return case_insensitive_; }

  // The leftmost occurrence starting at or after byte `from` (on a character
  // boundary): its byte start and end, or none.
  std::optional<std::pair<std::size_t, std::size_t>> find(std::string_view haystack,
                                                           std::size_t from) const;

 private:
  std::string text_;
  bool case_insensitive_ = false;
  std::u32string folded_;  // simple case folding, when case-insensitive
};

// A pattern that matches `text` literally (Unicode simple case folding when
// case_insensitive).
WordPattern literal(std::string_view text, bool case_insensitive);

// Replaces every whole-word occurrence of the pattern: one whose neighbours
// (the characters just before and after it) are not word characters
// (letters, combining marks, digits and other numbers, the underscore).
// Returns the new text and the number of replacements.
std::pair<std::string, std::size_t> replace_matches(std::string_view text,
                                                    const WordPattern& pattern,
                                                    std::string_view replacement);

// replace_matches with literal(find, case_insensitive). An empty `find`
// returns the text unchanged and 0. Replacing a word by itself counts its
// whole-word occurrences.
std::pair<std::string, std::size_t> replace_words(std::string_view text, std::string_view find,
                                                  std::string_view replacement,
                                                  bool case_insensitive);

}  // namespace words
