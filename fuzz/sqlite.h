// A value of any SQLite type for a fuzz target's database rows.
#pragma once

#include <sqlite3.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace fuzz {

// Binds null, an integer, a real, a text (up to `text` bytes) or a blob (up
// to `blob` bytes), as the input chooses.
inline void bind_any(sqlite3_stmt* st, int at, FuzzedDataProvider& in, size_t text = 200, size_t blob = 50) {
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: sqlite3_bind_null(st, at); break;
    case 1: sqlite3_bind_int64(st, at, in.ConsumeIntegral<int64_t>()); break;
    case 2: sqlite3_bind_double(st, at, in.ConsumeFloatingPoint<double>()); break;
    case 3: {
      std::string s = in.ConsumeRandomLengthString(text);
      sqlite3_bind_text(st, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      std::string s = in.ConsumeRandomLengthString(blob);
      sqlite3_bind_blob(st, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
}

}  // namespace fuzz
