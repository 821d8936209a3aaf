/*
 * Works out the home, library and dictionary paths from environment variables, the saved library
 * and the working folder, and moves a dictionary left in the home folder into the library. The
 * choosing functions only build paths and create nothing; settle_dictionary alone changes the
 * disk, working on the Paths they give.
 */
#include "core/companion_home.h"

#include <cstdlib>
#include <system_error>

#include "core/paths.h"

namespace fs = std::filesystem;

namespace {

// An empty base gives a relative path, which the system resolves against the working folder.
fs::path join(const fs::path& base, const char* name) {
  return base.empty() ? fs::path(name) : base / name;
}

// Follows symbolic links: a dangling link counts as absent.
bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// A variable set to nothing counts as unset, so the next choice applies.
const char* set_text(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

// The empty path when it cannot be found.
fs::path working_folder() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? fs::path() : cwd;
}

Error fs_error(const std::error_code& ec) { return Error(ec.message()); }

}  // namespace

// Home "/h" gives "/h/data" and "/h/data/dictionary.yml".
Paths Paths::in_home(const fs::path& home) { return in_library(home, join(home, "data")); }

Paths Paths::in_library(const fs::path& home, const fs::path& data) {
  Paths p;
  p.home = home;
  p.data = data;
  p.dictionary = join(data, "dictionary.yml");
  return p;
}

Paths Paths::from_environment() {
  const char* home = set_text("KAVRO_HOME");
  // The library the app hands its children, whatever its name.
  if (const char* chosen = set_text("KAVRO_LIBRARY")) {
    fs::path data(chosen);
    // KAVRO_HOME still decides the home here; only without it is the home derived from the
    // library.
    return in_library(home ? fs::path(home) : library::home_of(data), data);
  }
  if (home) return in_home(fs::path(home));
  // Run by hand: the library chosen in the settings window.
  if (auto saved = library::saved_library()) return in_library(working_folder(), *saved);
  return in_home(working_folder());
}

fs::path Paths::import_library() {
  if (const char* chosen = set_text("KAVRO_LIBRARY")) return fs::path(chosen);
  const char* home = set_text("KAVRO_HOME");
  return in_home(home ? fs::path(home) : working_folder()).data;
}

Result<> Paths::settle_dictionary(const Paths& paths) {
  const fs::path old_file = join(paths.home, "dictionary.yml");
  if (!present(old_file)) return {};
  // The library's own dictionary wins, and the old file stays where it is.
  if (present(paths.dictionary)) return {};
  std::error_code ec;
  // The rename needs its target folder; one that already exists is no error.
  fs::create_directories(paths.data, ec);
  if (ec) return fs_error(ec);
  fs::rename(old_file, paths.dictionary, ec);
  if (ec) return fs_error(ec);
  const fs::path old_backup = join(paths.home, "dictionary.yml.bak");
  if (present(old_backup)) {
    fs::rename(old_backup, join(paths.data, "dictionary.yml.bak"), ec);
    if (ec) return fs_error(ec);
  }
  return {};
}
