/*
 * Builds the path of the recordings folder; nothing here creates it.
 */
#include "record/calls.h"

#include "core/paths.h"

namespace calls {

std::filesystem::path folder() { return library::home_folder() / "calls"; }

}  // namespace calls
