// Where the program's folders lie when nobody names them: the user's home
// and XDG folders, the program's own file, the home folder (KAVRO_HOME,
// else $XDG_DATA_HOME/kavro) and the library's data folder.
#pragma once

#include <filesystem>
#include <optional>

namespace paths {

// $HOME when set and not empty, else the password database's entry for this
// user; empty when neither gives one.
std::filesystem::path home();

// The XDG base folders.
enum class Xdg { Config, Data, Cache, State };

// $XDG_CONFIG_HOME (DATA, CACHE, STATE) when it is an absolute path, else
// its default under home(): ~/.config, ~/.local/share, ~/.cache,
// ~/.local/state; none without a home.
std::optional<std::filesystem::path> xdg_home(Xdg which);

// This program's own file (/proc/self/exe); none when it cannot be read.
std::optional<std::filesystem::path> self_executable();

}  // namespace paths

namespace library {

// The program's own folder in the user's home: xdg_home(Data)/kavro; none
// without a home.
// Settings and models live here whatever KAVRO_HOME says.
std::optional<std::filesystem::path> support_folder();

// KAVRO_HOME when set and not empty, else support_folder(), else the
// relative folder "kavro".
std::filesystem::path home_folder();

// The library folder when nobody names one: support_folder()/data, else
// "kavro/data" relative to the working folder.
std::filesystem::path default_data_folder();

// settings.json: KAVRO_PREFS when set and not empty, else in
// support_folder(); none without a home.
std::optional<std::filesystem::path> settings_file();

// The libraryPath that settings.json holds, when it is a text that is not
// empty; none when the file is missing or does not read.
std::optional<std::filesystem::path> saved_library();

// The path made absolute against the working folder, its "." and ".."
// parts and a final separator taken away; links are kept as named. The
// empty path stays empty.
std::filesystem::path absolute(const std::filesystem::path& path);

// The folder a child started on the library works in and gets as
// KAVRO_HOME: the library's parent, the library itself when it has none.
std::filesystem::path home_of(const std::filesystem::path& library);

// The library's data folder: KAVRO_LIBRARY when set and not empty; else
// KAVRO_HOME/data when KAVRO_HOME is set and not empty; else (with `saved`)
// the libraryPath that settings.json holds, when it is a text that is not
// empty; else default_data_folder(). Never fails.
std::filesystem::path data_folder(bool saved = true);

}  // namespace library
