// Opening files and addresses with the desktop's programs, started on their
// own (a detached process: no zombie left behind, nothing waited for).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"

namespace platform {

// Starts the program (an absolute path) with the arguments. Fails when it
// cannot be started ("running {program}").
Result<> start_detached(const std::string& program, const std::vector<std::string>& args);

// Opens a file, folder or address with the desktop's default application.
Result<> open(const std::string& target);

// The file: URI of an absolute path, every byte but the unreserved ones
// and "/" percent-encoded.
std::string file_uri(const std::filesystem::path& path);

// The program's version, compiled in.
const char* version();

// The installed tree around a program: <prefix> when it is
// <prefix>/bin/<name> beside <prefix>/share/kavro; none otherwise (a build).
std::optional<std::filesystem::path> installed_prefix(const std::filesystem::path& program);
// The installed tree this program runs from.
std::optional<std::filesystem::path> installed_prefix();

}  // namespace platform
