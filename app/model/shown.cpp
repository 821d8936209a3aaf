/*
 * Shortens long texts for display, counting code points rather than bytes so that no character is
 * split.
 */
#include "app/model/shown.h"

#include <utility>

#include "core/unicode.h"

namespace shown {

std::string cut(std::string_view text, std::size_t chars) {
  // Every character takes at least a byte.
  if (text.size() <= chars) return std::string(text);
  std::size_t end = unicode::offset_of(text, chars);
  // More bytes than `chars` can still be few enough characters: four two-byte letters with a limit
  // of 5 stay whole.
  if (end == text.size()) return std::string(text);
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\n' || text[end - 1] == '\t')) --end;
  std::string out(text.substr(0, end));
  out += "\u2026";
  return out;
}

std::string cut(std::string&& text, std::size_t chars) {
  if (text.size() <= chars) return std::move(text);
  return cut(std::string_view(text), chars);
}

}  // namespace shown
