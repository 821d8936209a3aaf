// Shared libraries loaded on first use rather than with the program.
#pragma once

#include <dlfcn.h>

#include <mutex>
#include <optional>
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

// Looks functions up in an opened library and keeps the first it lacks.
class Lookup {
 public:
  explicit Lookup(void* lib) : lib_(lib) {}
  template <class F>
  void operator()(const char* name, F& out) {
    if (!missing_ && !symbol(lib_, name, out)) missing_ = name;
  }
  const char* missing() const { return missing_; }

 private:
  void* lib_;
  const char* missing_ = nullptr;
};

// A library's functions as one struct of pointers (Api), opened and filled by
// fill(api, lookup) on the first call, then kept in `kept`; every later call
// gives the same answer. Its errors: the library's loading error, or "the
// <what> <file> has no <function>".
//
// With a list of the functions, LIST(X) naming each as X(function):
//   struct Api { LIST(SHARED_LIBRARY_POINTER) };
//   functions(file, what, kept, SHARED_LIBRARY_FILL(LIST))
template <class Api, class Fill>
Result<const Api*> functions(const char* file, std::string_view what, const Api*& kept, Fill fill) {
  static std::once_flag once;
  static Api api;
  static std::optional<Error> failed;
  std::call_once(once, [&] {
    auto opened = open(file, what);
    if (!opened) {
      failed = std::move(opened.error());
      return;
    }
    Lookup look(*opened);
    fill(api, look);
    if (look.missing()) failed = Error::msg("the {} {} has no {}", what, file, look.missing());
    else
      kept = &api;  // once, inside the call every caller waits for
  });
  if (failed) return *failed;
  return &api;
}

#define SHARED_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define SHARED_LIBRARY_LOOKUP(name) look(#name, api.name);
#define SHARED_LIBRARY_FILL(LIST) [](auto& api, auto& look) { LIST(SHARED_LIBRARY_LOOKUP) }

}  // namespace shared_library
