// The runs this program launched and has not filed yet, kept in a small
// file of its own beside settings.json (never in the library), so that a
// run that ends while no copy follows it is still filed at the next start.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "core/error.h"

namespace queue {

// unfiled.json beside settings.json; none without a home.
std::optional<std::filesystem::path> noted_file();
// The ids noted for the library; none when the file is missing or unreadable.
std::set<std::string> noted(const std::filesystem::path& file, const std::filesystem::path& library);
// Adds and drops ids of the library's list, rewriting the file whole; a
// file that exists but does not read is left alone.
Result<> note(const std::filesystem::path& file, const std::filesystem::path& library,
              const std::set<std::string>& add, const std::set<std::string>& drop);

}  // namespace queue
