#include "core/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

fs::path paths::home() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

std::optional<fs::path> paths::xdg_home(Xdg which) {
  struct Base {
    const char* variable;
    const char* under_home;
  };
  static constexpr Base kBases[] = {
      {"XDG_CONFIG_HOME", ".config"},
      {"XDG_DATA_HOME", ".local/share"},
      {"XDG_CACHE_HOME", ".cache"},
      {"XDG_STATE_HOME", ".local/state"},
  };
  const Base& base = kBases[static_cast<int>(which)];
  std::string set = env(base.variable);
  if (!set.empty() && set.front() == '/') return fs::path(set);
  fs::path h = home();
  if (h.empty()) return std::nullopt;
  return h / base.under_home;
}

std::optional<fs::path> paths::self_executable() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return std::nullopt;
  return self;
}

std::optional<fs::path> library::support_folder() {
  auto data = paths::xdg_home(paths::Xdg::Data);
  if (!data) return std::nullopt;
  return *data / "kavro";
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
