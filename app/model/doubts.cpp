/*
 * Pulls quoted texts out of doubts and matches doubts to the keys they are ticked by. Both checked
 * and find build the key afresh through key, so a change to its format would stop keys stored
 * earlier from matching.
 */
#include "app/model/doubts.h"

#include <unicode/uchar.h>

#include <fmt/format.h>

#include "core/note.h"
#include "core/unicode.h"

namespace doubts {
namespace {

constexpr std::string_view kOpen = "\u00ab";
constexpr std::string_view kClose = "\u00bb";

bool space_at(std::string_view s, std::size_t i, std::size_t& next) {
  next = i;
  return u_isUWhiteSpace(UChar32(unicode::next(s, next)));
}

}  // namespace

std::vector<std::string> quotes(std::string_view text) {
  // Equivalent to the pattern «\s*([^»]+?)\s*».
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    std::size_t open = text.find(kOpen, from);
    if (open == std::string_view::npos) break;
    std::size_t begin = open + kOpen.size();
    std::size_t close = text.find(kClose, begin);
    if (close == std::string_view::npos) break;
    // The pattern needs at least one character between the marks, so an empty pair gives no text
    // and the search goes on after the opening mark.
    if (close == begin) {
      from = begin;
      continue;
    }
    std::string_view inner = text.substr(begin, close - begin);
    // Leading blanks, keeping at least one character for the group.
    std::size_t start = 0, last_start = 0, next;
    while (start < inner.size() && space_at(inner, start, next)) {
      // Remembers where the last blank began. If the quote holds nothing but blanks, that one
      // blank is the result: three spaces between the marks give one space.
      last_start = start;
      start = next;
    }
    if (start == inner.size()) {
      out.emplace_back(inner.substr(last_start));
    } else {
      std::size_t end = inner.size();
      while (end > start) {
        std::size_t i = end;
        // Steps back by whole characters, so a blank of several bytes is never cut in half.
        char32_t c = unicode::previous(inner, i);
        if (!u_isUWhiteSpace(UChar32(c))) break;
        end = i;
      }
      out.emplace_back(inner.substr(start, end - start));
    }
    from = close + kClose.size();
  }
  return out;
}

std::string key(const Point& doubt) {
  if (doubt.at.empty()) return doubt.text;
  std::string k = "at ";
  // Times 12.5 and 31.25 give "at 12.5,31.25".
  for (std::size_t i = 0; i < doubt.at.size(); ++i) k += (i ? "," : "") + fmt::format("{}", doubt.at[i]);
  return k;
}

bool checked(const Point& doubt, const std::optional<std::vector<std::string>>& checked_keys) {
  if (!checked_keys) return false;
  std::string k = key(doubt);
  // Accepts the plain text as well, so a doubt that has times also counts as checked when its text
  // was stored.
  for (const auto& c : *checked_keys)
    if (c == k || c == doubt.text) return true;
  return false;
}

const Point* find(const std::vector<Point>& doubts, std::string_view k) {
  for (const auto& d : doubts)
    if (key(d) == k) return &d;
  return nullptr;
}

}  // namespace doubts
