#include "core/companion_home.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path join(const fs::path& base, const char* name) {
  return base.empty() ? fs::path(name) : base / name;
}

// Follows symbolic links: a dangling link counts as absent.
bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

Error fs_error(const std::error_code& ec) { return Error(ec.message()); }

}  // namespace

Paths Paths::in_home(const fs::path& home) {
  Paths p;
  p.home = home;
  p.data = join(home, "data");
  p.dictionary = join(p.data, "dictionary.yml");
  return p;
}

Paths Paths::from_environment() {
  const char* env = std::getenv("KAVRO_HOME");
  if (env != nullptr && *env != '\0') return in_home(fs::path(env));
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return in_home(ec ? fs::path() : cwd);
}

fs::path Paths::import_library() {
  const char* chosen = std::getenv("KAVRO_LIBRARY");
  if (chosen != nullptr && *chosen != '\0') return fs::path(chosen);
  return from_environment().data;
}

Result<> Paths::settle_dictionary(const Paths& paths) {
  const fs::path old_file = join(paths.home, "dictionary.yml");
  if (!present(old_file)) return {};
  if (present(paths.dictionary)) return {};
  std::error_code ec;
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
