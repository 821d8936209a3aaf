/*
 * Gives the open sheet's key from its variant index, so reordering the alternatives changes keys,
 * and builds the initial screens.
 */
#include "app/screens.h"

std::string_view Sheet::key() const {
  switch (value.index()) {
    case 0: return "speakers";
    case 1: return "reprocess";
    case 2: return "add";
    case 3:
    case 4: return "delete";
    default: return "update";
  }
}

Screens Screens::make(const std::filesystem::path& library) {
  Screens s;
  s.dictionary = DictionaryScreen::make(library);
  s.library = library;
  return s;
}
