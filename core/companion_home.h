// Where the command-line companions find the home folder, the library
// folder and the dictionary file.
#pragma once

#include <filesystem>

#include "core/error.h"

struct Paths {
  std::filesystem::path home;        // KAVRO_HOME, else the library's parent or the working folder
  std::filesystem::path data;        // the library folder
  std::filesystem::path dictionary;  // data/dictionary.yml

  // The library: KAVRO_LIBRARY when set and not empty (the app hands its
  // children the library it shows); else data in KAVRO_HOME when that is
  // set and not empty; else the libraryPath saved in settings.json; else
  // data in the working folder (the empty path when that cannot be found).
  // Never fails.
  static Paths from_environment();
  static Paths in_home(const std::filesystem::path& home);
  static Paths in_library(const std::filesystem::path& home, const std::filesystem::path& data);
  // The library kavro-import writes into: KAVRO_LIBRARY, else data in
  // KAVRO_HOME, else data in the working folder (no saved library).
  static std::filesystem::path import_library();

  // Moves a dictionary.yml (and its .bak) that lies directly in the home
  // folder into the library folder, unless the library already has one.
  // Gives the first failing step's file system error.
  static Result<> settle_dictionary(const Paths& paths);
};
