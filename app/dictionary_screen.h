// The dictionary screen's state as the shell holds it: the people of the
// library's dictionary.yml.
#pragma once

#include <filesystem>
#include <vector>

#include "core/dictionary.h"

struct DictionaryScreen {
  std::vector<dictionary_file::Person> people;

  // The dictionary of the library folder; an unreadable one gives no people.
  static DictionaryScreen make(const std::filesystem::path& library);
};

class Controller;
namespace view {
struct State;
}

namespace dictionary_screen {

// Fills the dictionary screen's global; shown only while it is the sidebar's choice.
void show(const DictionaryScreen& d, const view::State& state, Controller& c, bool current);

}  // namespace dictionary_screen
