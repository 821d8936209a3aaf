// What the dictionary already knows, for the proposed fixes: the entries'
// names with their kinds, every written form, and the ignored words.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

struct Vocabulary {
  std::vector<std::pair<std::string, std::string>> entries;  // (lower-cased name, "person" or "term")
  std::unordered_set<std::string> known;                     // lower-cased written forms
  std::unordered_set<std::string> ignored;                   // as stored
  bool loaded = false;                                       // dictionary.yml read without error

  // dictionary.yml and dictionary-ignored.json of the library folder. Never
  // fails: a broken dictionary leaves it unloaded, with the ignored words.
  static Vocabulary load(const std::filesystem::path& library);

  // The kind of the entry named by the lower-cased text, or none.
  std::optional<std::string> kind_of(std::string_view lowered) const;
};
