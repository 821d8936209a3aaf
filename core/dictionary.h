// A typed, read-only view of dictionary.yml.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"

namespace dictionary_file {

struct Person {
  std::string name;
  bool me = false;
  std::optional<std::string> full_name;
  std::optional<std::string> notes;
  std::vector<std::string> heard_as;
  std::vector<std::string> heard_as_in_context;

  bool operator==(const Person&) const = default;
};

struct Term {
  std::string term;
  std::optional<std::string> notes;
  std::vector<std::string> heard_as;
  std::vector<std::string> heard_as_in_context;

  bool operator==(const Term&) const = default;
};

struct Dictionary {
  std::vector<Person> people;
  std::vector<Term> terms;

  // A missing file is the empty dictionary. An unreadable file, YAML that
  // does not parse, a key given twice, an entry without its name or a value
  // of the wrong type is an error ("reading {}" / "parsing {}").
  static Result<Dictionary> load(const std::filesystem::path& path);
  // The same for a text (errors without the path context).
  static Result<Dictionary> parse(std::string_view text);
};

}  // namespace dictionary_file
