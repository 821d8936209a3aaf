/*
 * Works out where folders lie by falling through a fixed order: an environment variable first,
 * then settings or the user's home, then a path relative to the working folder. The library
 * functions build on support_folder(), which rests on xdg_home() and home(). Results are worked
 * out afresh on each call, from the environment and, for the saved library, from settings.json; no
 * folder is created here.
 */
#include "core/paths.h"

#include "core/files.h"
#include "core/json.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Unset and empty variables both come back as an empty string, so callers need only one test.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

fs::path paths::home() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  // The strings of pw point into buf, so pw_dir has to be turned into a path before buf goes out
  // of scope.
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
  // The value of which is the index, so kBases must keep the order of the enumerators in Xdg.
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

fs::path library::default_data_folder() { return support_folder().value_or(fs::path("kavro")) / "data"; }

std::optional<fs::path> library::settings_file() {
  if (std::string p = env("KAVRO_PREFS"); !p.empty()) return fs::path(p);
  auto support = support_folder();
  if (!support) return std::nullopt;
  return *support / "settings.json";
}

std::optional<fs::path> library::saved_library() {
  // A file that does not read is passed over.
  if (auto file = settings_file())
    if (auto read = files::read_optional<Json>(*file); read && *read)
      if (const Json* path = json::member(**read, "libraryPath"); path && path->is_string() && !path->get_ref<const std::string&>().empty())
        return fs::path(path->get<std::string>());
  return std::nullopt;
}

fs::path library::data_folder(bool saved) {
  if (std::string chosen = env("KAVRO_LIBRARY"); !chosen.empty()) return chosen;
  if (std::string home = env("KAVRO_HOME"); !home.empty()) return fs::path(home) / "data";
  // With saved false, settings.json is not read at all.
  if (auto chosen = saved ? saved_library() : std::nullopt) return *chosen;
  return default_data_folder();
}

fs::path library::absolute(const fs::path& path) {
  if (path.empty()) return path;
  std::error_code ec;
  fs::path whole = fs::absolute(path, ec);
  if (ec) return path;
  whole = whole.lexically_normal();
  // After normalising, /a/b/ has no file name and loses its separator to become /a/b; the root /
  // has none either but is left alone.
  if (!whole.has_filename() && whole != whole.root_path()) whole = whole.parent_path();
  return whole;
}

fs::path library::home_of(const fs::path& library) {
  // The parent of / is / itself, and a bare name such as lib has none: both come back unchanged.
  return library.has_parent_path() && library.parent_path() != library ? library.parent_path() : library;
}
