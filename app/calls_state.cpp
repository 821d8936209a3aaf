/*
 * Picks the calls folder: under a non-empty KAVRO_HOME, else the support folder, else a relative
 * kavro/calls.
 */
#include "app/calls_state.h"

#include <cstdlib>

#include "core/paths.h"

namespace calls {

std::filesystem::path folder() {
  const char* home = std::getenv("KAVRO_HOME");
  if (home && *home) return std::filesystem::path(home) / "calls";
  auto support = library::support_folder();
  return (support ? *support : std::filesystem::path("kavro")) / "calls";
}

}  // namespace calls
