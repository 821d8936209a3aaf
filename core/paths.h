// Where the program's folders lie when nobody names them: the home folder
// (KAVRO_HOME, else $XDG_DATA_HOME/kavro) and the library's data folder.
#pragma once

#include <filesystem>
#include <optional>

namespace library {

// $HOME when set and not empty, else the password database's entry for this
// user; empty when neither gives one.
std::filesystem::path user_home();

// The program's own folder in the user's home: $XDG_DATA_HOME/kavro when
// that is an absolute path, else ~/.local/share/kavro; none without a home.
// Settings and models live here whatever KAVRO_HOME says.
std::optional<std::filesystem::path> support_folder();

// KAVRO_HOME when set and not empty, else support_folder(), else the
// relative folder "kavro".
std::filesystem::path home_folder();

// The library's data folder: KAVRO_HOME/data when KAVRO_HOME is set and not
// empty, else support_folder()/data, else "kavro/data" relative to the
// working folder. Never fails.
std::filesystem::path data_folder();

}  // namespace library
