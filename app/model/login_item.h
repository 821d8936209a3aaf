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
// The argument the entry starts kavro-app with: the window stays closed
// (where the desktop has a tray), ready to record from the tray.
inline constexpr const char* kHiddenArgument = "--hidden";
// The entry's text for the executable (its Exec line quoted as desktop
// entries want, then the argument).
std::string entry_text(const std::filesystem::path& executable);

// True when the entry exists and is not hidden.
bool is_on(const Place& place);
// Writes or removes the entry; the error text to show, or none.
std::optional<std::string> set(const Place& place, bool on);
// While it is on: an entry written before it carried the argument (its
// Exec this program alone) is written again; the error text, or none.
std::optional<std::string> renew(const Place& place);

namespace system {
// From the environment and the running executable.
Place place();
bool in_bundle();
bool is_on();
std::optional<std::string> set(bool on);
std::optional<std::string> renew();
}  // namespace system

}  // namespace login_item
