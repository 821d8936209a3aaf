// The dictionary screen's state as the shell holds it: the people of the
// library's dictionary.yml, or why it could not be read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/dictionary.h"
#include "core/error.h"

struct DictionaryScreen {
  std::vector<dictionary_file::Person> people;
  // Why dictionary.yml could not be read or parsed; while set, the screen
  // shows it and nothing writes the file.
  std::optional<std::string> error;

  // The dictionary of the library folder (a missing file is the empty one);
  // a file that cannot be read or parsed is an error.
  static Result<DictionaryScreen> make(const std::filesystem::path& library);
  // As make, with a failure kept in `error` (and printed).
  static DictionaryScreen make_or_failed(const std::filesystem::path& library);
};
