// The Claude connectors whose tools only read, as a print-mode run of
// `claude` reports them in its first "system"/"init" message.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace connectors {

struct Connector {
  std::string name;
  std::vector<std::string> tools;
  bool operator==(const Connector&) const = default;
};

// How long the run may take to print its init message before it is killed.
inline constexpr std::chrono::seconds INIT_LIMIT{60};

// Starts `claude` and reads its init message. Fails only when the command
// cannot be started; no init message (the output ended, or the time limit
// passed) gives the empty list.
Result<std::vector<Connector>> discover(std::chrono::milliseconds limit = INIT_LIMIT);

// The init message that one line of the run's output is, if it is one.
std::optional<nlohmann::ordered_json> init_message(std::string_view line);

// The connectors of one init message.
std::vector<Connector> from_init(const nlohmann::ordered_json& init);

// "mcp__" + the name with every character outside [A-Za-z0-9_-] as "_" + "__".
std::string prefix(std::string_view server);

// Whether a tool, by the words of its own name, only reads.
bool reads_only(std::string_view tool);

// The read-only tools among `tools` that belong to the server.
std::vector<std::string> connected(std::string_view server, const std::vector<std::string>& tools);

// The words of a tool's own name, lower-cased.
std::vector<std::string> words(std::string_view own_name);

// The result as one line of compact JSON (without the line feed).
std::string to_json(const std::vector<Connector>& list);

}  // namespace connectors
