// How a run reaches Claude: through an Anthropic API key or through Claude
// Code. The pipeline's environment and the Claude set-up decide it alike.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace claude_route {

struct Route {
  bool api = false;
  // KAVRO_CLAUDE decided it: the run inherits that variable as it is.
  bool from_environment = false;
  // The key for the API route, when the rule found one (never with
  // from_environment).
  std::optional<std::string> key;
  bool operator==(const Route&) const = default;
};

// KAVRO_CLAUDE, when it is valid UTF-8 and not empty, decides alone: "api"
// is the API route, anything else Claude Code. Otherwise the API route needs
// the preference (use_api) and a key: ANTHROPIC_API_KEY when valid UTF-8 and
// not empty, else the stored key (asked only then); without one, Claude Code.
Route choose(std::optional<std::string_view> kavro_claude, std::optional<std::string_view> env_key, bool use_api,
             const std::function<std::optional<std::string>()>& stored_key);

// The same with KAVRO_CLAUDE and ANTHROPIC_API_KEY read from this process's
// environment.
Route choose(bool use_api, const std::function<std::optional<std::string>()>& stored_key);

}  // namespace claude_route
