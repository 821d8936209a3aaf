/*
 * Settles the route in a fixed order: the first variable overrides everything, then the preference
 * must allow the API, then a key must turn up. The shorter overload only reads the environment and
 * hands over to the longer one.
 */
#include "app/model/claude_route.h"

#include <cstdlib>

#include "core/unicode.h"

namespace claude_route {
namespace {

bool usable(const std::optional<std::string_view>& v) { return v && !v->empty() && unicode::valid_utf8(*v); }

std::optional<std::string_view> variable(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string_view>(v) : std::nullopt;
}

}  // namespace

Route choose(std::optional<std::string_view> kavro_claude, std::optional<std::string_view> env_key, bool use_api,
             const std::function<std::optional<std::string>()>& stored_key) {
  if (usable(kavro_claude)) return Route{*kavro_claude == "api", true, std::nullopt};
  if (!use_api) return {};
  std::optional<std::string> key;
  // A variable that is set but empty or not valid UTF-8 counts as absent, so the stored key still
  // gets its turn.
  if (usable(env_key))
    key = std::string(*env_key);
  else if (stored_key)
    key = stored_key();
  if (!key || key->empty()) return {};
  return Route{true, false, std::move(key)};
}

Route choose(bool use_api, const std::function<std::optional<std::string>()>& stored_key) {
  return choose(variable("KAVRO_CLAUDE"), variable("ANTHROPIC_API_KEY"), use_api, stored_key);
}

}  // namespace claude_route
