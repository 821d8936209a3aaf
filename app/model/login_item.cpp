#include "app/model/login_item.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "core/files.h"
#include "core/paths.h"

namespace fs = std::filesystem;

namespace login_item {

namespace {

constexpr const char* kOutside =
    "Only kavro installed as an app can open at login: this copy runs outside an app bundle.";

// One argument of an Exec line: quoted, with the reserved characters escaped,
// then escaped once more as a desktop entry string; % doubled.
std::string exec_argument(const std::string& arg) {
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string out;
  for (char c : quoted) {
    if (c == '\\') out += "\\\\";
    else if (c == '%') out += "%%";
    else out += c;
  }
  return out;
}

std::string change_error(const std::string& why) { return fmt::format("Couldn't change Open at Login: {}", why); }

}  // namespace

std::optional<fs::path> bundle(const fs::path& executable) {
  fs::path dir = executable.parent_path();
  if (executable.filename().empty() || dir.filename() != "bin") return std::nullopt;
  fs::path prefix = dir.parent_path();
  std::error_code ec;
  if (prefix.empty() || !fs::is_directory(prefix / "share" / "kavro", ec)) return std::nullopt;
  return prefix;
}

fs::path entry_file(const Place& place) { return place.config_home / "autostart" / "kavro-app.desktop"; }

std::string entry_text(const fs::path& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=kavro\n"
         "Exec=" + exec_argument(executable.string()) + "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool is_on(const Place& place) {
  auto text = files::read_text(entry_file(place));
  if (!text) return false;
  for (std::string_view line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"})
    if (text->find(std::string("\n") + std::string(line)) != std::string::npos) return false;
  return text->starts_with("[Desktop Entry]");
}

std::optional<std::string> set(const Place& place, bool on) {
  if (!place.executable || !bundle(*place.executable)) return kOutside;
  fs::path file = entry_file(place);
  std::error_code ec;
  if (!on) {
    fs::remove(file, ec);
    if (ec) return change_error(fmt::format("removing {}: {}", file.string(), ec.message()));
    return std::nullopt;
  }
  if (place.executable->string().find_first_of("\n\r") != std::string::npos)
    return change_error("the program's path holds a line break");
  fs::create_directories(file.parent_path(), ec);
  if (ec) return change_error(fmt::format("making {}: {}", file.parent_path().string(), ec.message()));
  std::string text = entry_text(*place.executable);
  auto done = files::replace(file, text);
  if (!done) return change_error(fmt::format("{:#}", done.error()));
  return std::nullopt;
}

namespace system {

Place place() {
  Place p;
  p.config_home = paths::xdg_home(paths::Xdg::Config).value_or(fs::path());
  p.executable = paths::self_executable();
  return p;
}

bool in_bundle() {
  Place p = place();
  return p.executable && bundle(*p.executable).has_value();
}

bool is_on() { return in_bundle() && login_item::is_on(place()); }

std::optional<std::string> set(bool on) {
  Place p = place();
  if (p.config_home.empty() && p.executable && bundle(*p.executable))
    return change_error("no home folder is known (HOME and XDG_CONFIG_HOME are unset)");
  return login_item::set(p, on);
}

}  // namespace system

}  // namespace login_item
