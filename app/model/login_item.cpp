/*
 * Turns opening at login on and off by writing or removing one desktop entry file, and reads the
 * setting back from that same file, so no other copy of it is kept here. The functions that take a
 * Place work on the paths in it; those in system build a Place from the environment and the
 * running executable and hand it on. Both directions of set need an executable that bundle
 * accepts, and renew goes through set to write its entry.
 */
#include "app/model/login_item.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "core/files.h"
#include "core/paths.h"
#include "platform/desktop_open.h"

namespace fs = std::filesystem;

namespace login_item {

namespace {

constexpr const char* kOutside = "Only an installed kavro can open at login: this copy runs from its build folder.";

// One argument of an Exec line: quoted, with the reserved characters escaped,
// then escaped once more as a desktop entry string; % doubled.
std::string exec_argument(const std::string& arg) {
  // Two passes, because the entry file is unescaped first as a string and then as a command line.
  // A $ in the path becomes \$ in the first pass and \\$ in the second; one backslash ends up as
  // four.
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
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

// A control character other than a tab has no escape in an entry.
bool unnameable(const std::string& path) {
  return std::any_of(path.begin(), path.end(),
                     [](char c) { return (c != '\t' && static_cast<unsigned char>(c) < 0x20) || c == 0x7f; });
}

std::string exec_line(const fs::path& executable) { return "Exec=" + exec_argument(executable.string()); }

std::string change_error(const std::string& why) { return fmt::format("Couldn't change Open at Login: {}", why); }

}  // namespace

std::optional<fs::path> bundle(const fs::path& executable) { return platform::installed_prefix(executable); }

fs::path entry_file(const Place& place) { return place.config_home / "autostart" / "kavro-app.desktop"; }

std::string entry_text(const fs::path& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=kavro\n"
         + exec_line(executable) + " " + kHiddenArgument + "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool is_on(const Place& place) {
  auto text = files::read_text(entry_file(place));
  if (!text) return false;
  // The leading newline ties each match to the start of a line, so the same words inside another
  // value don't count. A key can't be missed on the first line, since that must be the group
  // header checked below.
  for (std::string_view line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"})
    if (text->find(std::string("\n") + std::string(line)) != std::string::npos) return false;
  return text->starts_with("[Desktop Entry]");
}

std::optional<std::string> set(const Place& place, bool on) {
  if (!place.executable || !bundle(*place.executable)) return kOutside;
  fs::path file = entry_file(place);
  std::error_code ec;
  if (!on) {
    // Removing an entry that isn't there sets no error, so switching off twice succeeds.
    fs::remove(file, ec);
    if (ec) return change_error(fmt::format("removing {}: {}", file.string(), ec.message()));
    return std::nullopt;
  }
  if (unnameable(place.executable->string())) return change_error("the program's path holds a control character");
  fs::create_directories(file.parent_path(), ec);
  if (ec) return change_error(fmt::format("making {}: {}", file.parent_path().string(), ec.message()));
  std::string text = entry_text(*place.executable);
  auto done = files::replace(file, text);
  if (!done) return change_error(fmt::format("{:#}", done.error()));
  return std::nullopt;
}

std::optional<std::string> renew(const Place& place) {
  if (!place.executable || !is_on(place)) return std::nullopt;
  auto text = files::read_text(entry_file(place));
  if (!text) return std::nullopt;
  // The newline right after the quoted path makes this match only an Exec line without an
  // argument. An entry that already ends in --hidden, or that starts another program, is left as
  // it is.
  std::string old = "\n" + exec_line(*place.executable) + "\n";
  if (text->find(old) == std::string::npos) return std::nullopt;
  return set(place, true);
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

std::optional<std::string> renew() {
  Place p = place();
  if (p.config_home.empty()) return std::nullopt;
  return login_item::renew(p);
}

std::optional<std::string> set(bool on) {
  Place p = place();
  // Without a configuration folder the entry's path would be relative to the working folder. An
  // executable that isn't installed falls through, so that set gives its own message for that.
  if (p.config_home.empty() && p.executable && bundle(*p.executable))
    return change_error("no home folder is known (HOME and XDG_CONFIG_HOME are unset)");
  return login_item::set(p, on);
}

}  // namespace system

}  // namespace login_item
