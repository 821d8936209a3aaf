#include "core/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

fs::path library::user_home() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

std::optional<fs::path> library::support_folder() {
  std::string xdg = env("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return fs::path(xdg) / "kavro";
  fs::path home = user_home();
  if (home.empty()) return std::nullopt;
  return home / ".local" / "share" / "kavro";
}

fs::path library::home_folder() {
  std::string home = env("KAVRO_HOME");
  if (!home.empty()) return home;
  return support_folder().value_or(fs::path("kavro"));
}

fs::path library::data_folder() {
  // The earlier program's saved library path (its preferences domain) has
  // no counterpart on Linux, so that step answers nothing.
  return home_folder() / "data";
}
