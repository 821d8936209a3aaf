// Shared libraries loaded on first use rather than with the program.
#pragma once

#include <dlfcn.h>

#include <string_view>

#include "core/error.h"

namespace shared_library {

// Opens the library file (all its symbols now, kept local); the error reads
// "loading the <what> <file>: <why>".
Result<void*> open(const char* file, std::string_view what);

// The function `name` of an opened library into out; false when it has none.
template <class F>
bool symbol(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  return out != nullptr;
}

}  // namespace shared_library
