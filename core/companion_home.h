// Where the command-line companions find the home folder, the library
// folder and the dictionary file.
#pragma once

#include <filesystem>

#include "core/error.h"

struct Paths {
  std::filesystem::path home;        // KAVRO_HOME, else the working folder
  std::filesystem::path data;        // home/data: the library folder
  std::filesystem::path dictionary;  // data/dictionary.yml

  // KAVRO_HOME when set and not empty, else the working folder (the empty
  // path when that cannot be found). Never fails.
  static Paths from_environment();
  static Paths in_home(const std::filesystem::path& home);
  // The library kavro-import writes into: KAVRO_LIBRARY when set and not
  // empty (the app hands it the library it shows), else from_environment's.
  static std::filesystem::path import_library();

  // Moves a dictionary.yml (and its .bak) that lies directly in the home
  // folder into the library folder, unless the library already has one.
  // Gives the first failing step's file system error.
  static Result<> settle_dictionary(const Paths& paths);
};
