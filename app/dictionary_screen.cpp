#include "app/dictionary_screen.h"

DictionaryScreen DictionaryScreen::make(const std::filesystem::path& library) {
  DictionaryScreen d;
  auto loaded = dictionary_file::Dictionary::load(library / "dictionary.yml");
  if (loaded) d.people = std::move(loaded->people);
  return d;
}

namespace dictionary_screen {

// The dictionary screen's own content comes with the dictionary screen.
void show(const DictionaryScreen&, const view::State&, Controller&, bool) {}

}  // namespace dictionary_screen
