// dictionary.yml: the dictionary of people and terms, to and from the
// dictionary JSON ({"people": [...], "terms": [...]}), its validation, and a
// writer whose text reads back to exactly what was validated.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace dictionary_file {

using Json = nlohmann::ordered_json;

// A refused dictionary: the message, and the section ("people" or "terms")
// and 0-based entry position it concerns, where it concerns one.
struct Invalid {
  std::string error;
  std::optional<std::string> kind;
  std::optional<std::size_t> index;
  // Set when the file no longer holds what the caller last saw.
  bool changed_on_disk = false;

  bool operator==(const Invalid&) const = default;
};

// The bytes of the file as read or written; none when the file did not exist.
using Seen = std::optional<std::string>;

struct Loaded {
  Json dictionary;  // as load() gives it
  Seen seen;
  // Why an existing file could not be read as text or parsed as YAML; a save
  // over such a file is refused so that its content is not lost.
  std::optional<std::string> failure;
};

// The dictionary JSON of the file, not validated. Never fails: a missing or
// unreadable file, or one whose YAML does not parse, gives two empty lists.
Json load(const std::filesystem::path& path);
// The same, with the bytes read and the reason a read failed.
Loaded read(const std::filesystem::path& path);
// The dictionary JSON of a YAML text. Never fails.
Json load_text(std::string_view text);

// The YAML of a dictionary file's text (yaml_json::parse). The last text and
// its result are kept, so the readers of one file (the dictionary screen and
// the open note's vocabulary) parse it once; any other text is parsed anew.
Result<Json> parse_yaml(std::string_view text);

// Validates and normalises: only the known keys in their order, texts
// trimmed, no empty text or list, `me` only as true.
std::expected<Json, Invalid> clean(const Json& dictionary);

// Validates, writes the file (the previous one copied to dictionary.yml.bak
// first) and returns the normalised dictionary that was written. The file is
// written beside and renamed over, never truncated in place. An existing file
// that cannot be read as text or parsed is not replaced.
//
// With `expected`, the save is refused (changed_on_disk) when the file's
// current bytes differ from it. With `written`, receives the new bytes.
std::expected<Json, Invalid> save(const Json& dictionary, const std::filesystem::path& path,
                                  const Seen* expected = nullptr, Seen* written = nullptr);

// The text save() writes for a cleaned dictionary, after the comment block
// kept from `previous` (the previous file's text).
std::string render(const Json& cleaned, std::string_view previous);

// The leading comment block of a file's text, without trailing blank lines.
std::string comment_block(std::string_view text);

// Whether a text must be quoted to read back as itself: the YAML 1.1 words
// and anything that starts like a number.
bool not_plain(std::string_view text);

}  // namespace dictionary_file
