// Whole-file reads and safe whole-file replacement of raw bytes.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace file_text {

// The file's bytes, or the system's reason it could not be read.
std::expected<std::string, std::string> read(const std::filesystem::path& path);

// Writes the bytes into a new file beside the target and renames it over the
// target, so the target is never seen half written. The error is
// "{path}: {system reason}".
std::expected<void, std::string> replace(const std::filesystem::path& target, std::string_view bytes);

// Whether the path's metadata cannot be read (the file counts as missing).
bool missing(const std::filesystem::path& path);

}  // namespace file_text
