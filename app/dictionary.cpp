#include "app/dictionary.h"

#include <cstdio>

#include <fmt/format.h>

Result<DictionaryScreen> DictionaryScreen::make(const std::filesystem::path& library) {
  auto loaded = dictionary_file::Dictionary::load(library / "dictionary.yml");
  if (!loaded) return std::move(loaded.error());
  DictionaryScreen d;
  d.people = std::move(loaded->people);
  return d;
}

DictionaryScreen DictionaryScreen::make_or_failed(const std::filesystem::path& library) {
  auto made = make(library);
  if (made) return std::move(*made);
  fmt::print(stderr, "Could not read the dictionary: {:#}\n", made.error());
  DictionaryScreen d;
  d.error = fmt::format("{:#}", made.error());
  return d;
}
