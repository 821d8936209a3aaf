// SQLite, opened on first use rather than with the program: the importers
// and the Voice Memos list share this one table of its functions.
#pragma once

#include <sqlite3.h>

#include "core/error.h"
#include "core/shared_library.h"

namespace sqlite {

#define SQLITE_FUNCTIONS(X) \
  X(sqlite3_open_v2)        \
  X(sqlite3_close)          \
  X(sqlite3_errmsg)         \
  X(sqlite3_errstr)         \
  X(sqlite3_prepare_v2)     \
  X(sqlite3_step)           \
  X(sqlite3_finalize)       \
  X(sqlite3_column_type)    \
  X(sqlite3_column_name)    \
  X(sqlite3_column_text)    \
  X(sqlite3_column_bytes)   \
  X(sqlite3_column_int64)   \
  X(sqlite3_column_double)  \
  X(sqlite3_progress_handler) \
  X(sqlite3_limit)

struct Api {
  SQLITE_FUNCTIONS(SHARED_LIBRARY_POINTER)
};

// The functions, the library opened on the first call; the error reads
// "loading the database library <file>: <why>".
Result<const Api*> api();

}  // namespace sqlite
