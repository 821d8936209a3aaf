// Open at login as an XDG autostart entry: a desktop entry file in the
// autostart folder of the user's configuration folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace login_item {

// The installed tree around the executable: <prefix> when the executable
// lies in <prefix>/bin beside <prefix>/share/kavro; none otherwise (a build
// tree, for example).
std::optional<std::filesystem::path> bundle(const std::filesystem::path& executable);

// Where the entry lives and which program it starts.
struct Place {
  std::filesystem::path config_home;  // $XDG_CONFIG_HOME, or ~/.config
  std::optional<std::filesystem::path> executable;
};

std::filesystem::path entry_file(const Place& place);
// The entry's text for the executable (its Exec line quoted as desktop entries want).
std::string entry_text(const std::filesystem::path& executable);

// True when the entry exists and is not hidden.
bool is_on(const Place& place);
// Writes or removes the entry; the error text to show, or none.
std::optional<std::string> set(const Place& place, bool on);

namespace system {
// From the environment and the running executable.
Place place();
bool in_bundle();
bool is_on();
std::optional<std::string> set(bool on);
}  // namespace system

}  // namespace login_item
