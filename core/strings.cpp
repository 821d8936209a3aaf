/*
 * Text helpers for times, blanks, case and quoting. The trimming functions return views into the
 * caller's bytes, which must outlive the result; the functions returning std::string build new
 * text. Blank tests on single chars know ASCII only, while trim_unicode, lower and quoted work on
 * whole code points through ICU.
 */
#include "core/strings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/unicode.h"

namespace strings {

// NaN and negative times show as 0:00, and fractions are cut off: 3599.9 gives 59:59, 3725 gives
// 1:02:05.
std::string clock_text(double seconds) {
  // 9.2e18 lies below 2^63: the cast is defined for every value it lets by.
  long long s = std::isnan(seconds) || seconds < 0 ? 0 : static_cast<long long>(std::min(seconds, 9.2e18));
  if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
  return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Empty text counts as blank.
bool is_blank(std::string_view text) {
  for (char c : text)
    if (!is_blank(c)) return false;
  return true;
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return trim_end(text);
}

std::string_view trim_unicode(std::string_view text) {
  std::size_t start = 0, end = text.size();
  while (start < end) {
    // The step is tried on a copy, so start moves only past white space and stays before the first
    // other character. If all is white space, start meets end and the second loop does not run.
    std::size_t i = start;
    if (!u_isUWhiteSpace(static_cast<UChar32>(unicode::next(text, i)))) break;
    start = i;
  }
  while (end > start) {
    std::size_t i = end;
    if (!u_isUWhiteSpace(static_cast<UChar32>(unicode::previous(text, i)))) break;
    end = i;
  }
  return text.substr(start, end - start);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string lower(std::string_view text) {
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

namespace {

bool hidden(char32_t c) {
  if (c < 0x20 || c == 0x7F) return true;
  // Returning here keeps the plain space visible, which the space separator case below would hide;
  // U+00A0 does reach that case.
  if (c < 0x80) return false;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR: return true;
    default: return false;
  }
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t c = unicode::next(text, i);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case 0: out += "\\0"; continue;
      default: break;
    }
    if (hidden(c))
      out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
    else
      out.append(text.substr(start, i - start));
  }
  out += '"';
  return out;
}

}  // namespace strings
