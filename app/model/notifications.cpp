/*
 * Writes a notification's target into its identifier and parses it back on a click, so no table of
 * posted notifications is needed here; the trailing number makes posts at different times differ
 * and is dropped on reading.
 */
#include "app/model/notifications.h"

#include <chrono>

#include <fmt/format.h>

namespace notifications {

std::string identifier(const Target& target, std::uint64_t nanos) {
  switch (target.kind) {
    case Kind::Open: return fmt::format("open:{}:{}", target.id, nanos);
    case Kind::Update: return fmt::format("update:{}", nanos);
    case Kind::Note: break;
  }
  return fmt::format("note:{}", nanos);
}

std::string identifier(const Target& target) {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto n = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  return identifier(target, n > 0 ? static_cast<std::uint64_t>(n) : 0);
}

Route route(std::string_view text) {
  constexpr std::string_view open = "open:", update = "update:";
  if (text.size() > 4 && text.starts_with(open)) {
    std::string_view rest = text.substr(open.size());
    // Split at the last colon, since the id may hold colons itself: "open:a:b:17" gives "a:b".
    // Without another colon the whole rest is the id.
    auto colon = rest.rfind(':');
    return {Click::Open, std::string(colon == std::string_view::npos ? rest : rest.substr(0, colon))};
  }
  if (text.size() > 6 && text.starts_with(update)) return {Click::Update, {}};
  return {};
}

}  // namespace notifications
