// Where call recordings are kept.
#pragma once

#include <filesystem>

namespace calls {

// The calls folder: "calls" in the home folder (KAVRO_HOME when set).
std::filesystem::path folder();

}  // namespace calls
