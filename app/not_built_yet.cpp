// Stubs of the features that are not built yet. Those a refresh calls stay
// silent; those a user's action reaches say so on the error stream.
#include "app/not_built_yet.h"

#include <cstdio>

#include "app/controller.h"
#include "app/presenters/menus.h"

void not_built_yet::say(const char* what) {
  std::fprintf(stderr, "not built yet: %s\n", what);
  std::fflush(stderr);
}

