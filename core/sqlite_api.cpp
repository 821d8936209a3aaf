/*
 * Fills one shared table of SQLite functions on first use and keeps its address.
 */
#include "core/sqlite_api.h"

namespace sqlite {
namespace {
const Api* kept = nullptr;
}

Result<const Api*> api() {
  return shared_library::functions(KAVRO_SQLITE_LIBRARY, "database library", kept,
                                   SHARED_LIBRARY_FILL(SQLITE_FUNCTIONS));
}

}  // namespace sqlite
