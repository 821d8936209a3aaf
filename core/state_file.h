// The windowed program's file layout: two spaces per level, keys sorted in
// byte order, " : " between key and value, no final line break; and its
// replacing step.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/json.h"

namespace state_file {

// Appends the rendering of value at the given depth to out.
void write(const Json& value, size_t depth, std::string& out);

// The whole file text for value (depth 0).
std::string render(const Json& value);

// Replaces the target with bytes through the one whole-file writer.
Result<> replace(const std::filesystem::path& target, std::string_view bytes);

}  // namespace state_file
