// The features the shell reaches but that are not built yet.
#pragma once

namespace not_built_yet {

// Writes "not built yet: <what>" to the error stream, for a stub that a
// user's action reaches.
void say(const char* what);

}  // namespace not_built_yet
