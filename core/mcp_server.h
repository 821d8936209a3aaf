// The MCP server through which Claude reads the library: JSON-RPC 2.0, one
// compact message per line on standard input and output.
#pragma once

#include <optional>
#include <string_view>

#include "core/json.h"

namespace mcp_server {

// The reply to one parsed message, or none (notifications, non-objects).
std::optional<Json> answer(const Json& message);

// The three tool descriptions.
Json tools();

// The schema of a date argument with the given description.
Json date_property(std::string_view description);

// The reply to one input line (parse errors included), or none.
std::optional<Json> answer_line(std::string_view line);

// Serves requests from in_fd until input ends or a reply cannot be written.
// Always gives 0.
int main(int in_fd = 0, int out_fd = 1);

}  // namespace mcp_server
