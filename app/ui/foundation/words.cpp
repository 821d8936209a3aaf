/*
 * Cuts text at its last or second-to-last space. pushed() searches what but_last() leaves to find
 * where its line break goes.
 */
#include "app/ui/foundation/words.h"

#include "core/strings.h"

using strings::is_blank;
using strings::trim_end;

namespace words {

std::string but_last(std::string_view text) {
  std::string_view t = trim_end(text);
  auto space = t.rfind(' ');
  if (space == std::string_view::npos || is_blank(t.substr(0, space))) return {};
  return std::string(trim_end(t.substr(0, space)));
}

std::string pushed(std::string_view text) {
  std::string head = but_last(text);
  // Both trims cut only the end, so h is a prefix of text and the index fits both: "a b c" leaves
  // "a b", whose space at 1 gives "a\nb c".
  std::string_view h = trim_end(head);
  auto space = h.rfind(' ');
  if (space == std::string_view::npos || is_blank(h.substr(0, space))) return std::string(text);
  return std::string(trim_end(h.substr(0, space))) + "\n" + std::string(text.substr(space + 1));
}

}  // namespace words

QString Words::but_last(const QString& text) {
  return QString::fromStdString(words::but_last(text.toStdString()));
}

QString Words::pushed(const QString& text) { return QString::fromStdString(words::pushed(text.toStdString())); }
