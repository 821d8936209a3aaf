// Installing a verified update archive over the installed tree, and opening
// the program again once this process has ended.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>

#include "core/error.h"

namespace updates {

// Where a copy that updates itself lives: <root>/bin/kavro-app with <root>
// a folder named kavro holding share/kavro. Otherwise why it does not.
struct NotSelfUpdating {
  std::string reason;  // "it was built from a checkout", …
};
std::variant<std::filesystem::path, NotSelfUpdating> update_root(const std::filesystem::path& executable,
                                                                  bool has_key);

// The file-system calls the swap makes; tests make them fail.
struct SwapCalls {
  // renameat2 with RENAME_EXCHANGE; -1 with errno when refused.
  std::function<int(const char* a, const char* b)> exchange;
  std::function<int(const char* from, const char* to)> rename;
  static SwapCalls system();
};

struct InstallInput {
  std::filesystem::path archive;  // the verified .tar.xz
  std::string sha256;             // its digest when it was verified
  std::filesystem::path root;     // the installed tree
  pid_t pid = 0;                  // names the set-aside copy
};

// Unpacks the archive into a private folder beside the tree, checks that it
// holds one folder with a regular bin/kavro-app, and swaps it with the tree.
// The archive is deleted last, whatever the outcome.
Result<> install(const InstallInput& in, const SwapCalls& calls = SwapCalls::system());

// Removes the staging folders an install killed on its way left beside the
// tree; a folder an install still works in is kept. How many went.
std::size_t remove_leftovers(const std::filesystem::path& root);

// Starts a shell that waits for the process to end, then starts
// <root>/bin/kavro-app.
Result<> relaunch(const std::filesystem::path& root, pid_t pid);

}  // namespace updates
