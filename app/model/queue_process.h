// The processes the queue looks at: probes, command lines, and whether a
// pid is the pipeline command of a recording.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace queue {

// A process that a signal-0 probe finds (EPERM counts when `eperm`).
bool probe(std::int32_t pid, bool eperm = false);
// The process's command line, none when it cannot be read.
std::optional<std::vector<std::string>> command_line(std::int32_t pid);
// The process's environment as it was started, NAME=value each; none when
// it cannot be read.
std::optional<std::vector<std::string>> environment(std::int32_t pid);
// Whether the pid runs the pipeline command for this id (its command line
// says so, or cannot be read while the probe finds it).
bool runs_pipeline(std::int32_t pid, std::string_view id);
// The pid passes the probe and its command line shows the pipeline command
// for this id: only then may it be signalled.
bool is_pipeline(std::int32_t pid, std::string_view id);

}  // namespace queue
