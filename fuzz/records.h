// What every record target checks: the reader as a file reaches it (with
// the retry on bare NaN and infinities) never fails silently, and takes
// only UTF-8.
#pragma once

#include "core/files.h"
#include "core/unicode.h"
#include "fuzz/fuzz.h"

namespace fuzz {

template <class T>
Result<T> record(std::string_view text) {
  Result<T> r = files::parse_repaired<T>(text);
  if (r) {
    FUZZ_CHECK(unicode::valid_utf8(text), "a record read from text that is not UTF-8");
  } else {
    FUZZ_CHECK(!r.error().full().empty(), "an error without a message");
  }
  return r;
}

}  // namespace fuzz
