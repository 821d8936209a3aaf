// Unicode text helpers over UTF-8: accent folding, word characters, code
// point counting and validation. Backed by ICU.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace library {

// Accent folding for search and name comparison: compatibility decomposition
// (NFKD), every combining mark dropped, then full Unicode lower-casing.
// "Café" and "CAFE" both give "cafe"; the ligature "ﬁ" gives "fi".
// Invalid UTF-8 bytes become U+FFFD.
std::string fold(std::string_view text);

// Appends fold(text) to out (no allocation beyond what out needs).
void fold_into(std::string_view text, std::string& out);

}  // namespace library

namespace unicode {

// A word character as Unicode regular expressions define \w for simple word
// boundaries: letters (Alphabetic), marks, decimal digits, connector
// punctuation and join controls.
bool is_word(char32_t c);

// The code point starting at text[i] (U+FFFD for an invalid sequence) and
// advances i past it.
char32_t next(std::string_view text, std::size_t& i);
// The code point ending just before text[i], and moves i back to its start.
char32_t previous(std::string_view text, std::size_t& i);

// Whether text is well-formed UTF-8.
bool valid_utf8(std::string_view text);
// text with every invalid byte sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

// Number of code points in (valid) UTF-8 text.
std::size_t length(std::string_view text);
// Byte offset of code point number n (text.size() when n is past the end).
std::size_t offset_of(std::string_view text, std::size_t n);

// Whether a word boundary (in the \b sense) lies at byte offset i.
bool at_boundary(std::string_view text, std::size_t i);

// The maximal runs of word characters of text, in order.
std::vector<std::string_view> words(std::string_view text);

// Appends the UTF-8 form of c.
void append(std::string& out, char32_t c);

}  // namespace unicode
