// Small text helpers shared by every layer: trimming, lower-casing and a
// quoted, escaped form of a text for messages.
#pragma once

#include <string>
#include <string_view>

namespace strings {

// Whole seconds as m:ss, or h:mm:ss from an hour on. NaN and negative
// times read as 0; times past a long long's range are held at its end.
std::string clock_text(double seconds);

// ASCII white space: space, \t, \n, \r, \f and \v.
bool is_blank(char c);
// Whether every byte of text is ASCII white space (true for "").
bool is_blank(std::string_view text);

// The text without ASCII white space at either end, or at its end.
std::string_view trim(std::string_view text);
std::string_view trim_end(std::string_view text);

// The text without Unicode white space (White_Space) at either end.
std::string_view trim_unicode(std::string_view text);

// ASCII letters lower-cased, every other byte as it is.
std::string ascii_lower(std::string_view text);
// Full Unicode lower-casing (root locale).
std::string lower(std::string_view text);

// Text written in double quotes with backslash escapes: \" \\ \n \r \t \0,
// and \u{hex} for other control or non-printing characters (Unicode
// controls, format characters, separators, private use, unassigned).
std::string quoted(std::string_view text);

}  // namespace strings
