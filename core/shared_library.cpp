/*
 * Wraps dlopen so that unresolved symbols already fail at loading, with dlerror's text as the
 * reason.
 */
#include "core/shared_library.h"

Result<void*> shared_library::open(const char* file, std::string_view what) {
  void* lib = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (lib) return lib;
  const char* why = dlerror();
  return Error(why ? why : "not found").context("loading the {} {}", what, file);
}
