// A recording's summary and transcript as the MCP companion hands them out.
#pragma once

#include <filesystem>
#include <string>

#include "core/error.h"

namespace library {

// The text of one recording: a header naming it, then its summary, its
// transcript or both (part "summary", "transcript" or "all"). A recording
// that is not done gives a text saying so. Fails for an id that names no
// recording and, for a done recording, for any other part.
Result<std::string> read(const std::filesystem::path& data, const std::string& id, const std::string& part);

}  // namespace library
