// The windowed program's editable dictionary: people and terms as entries
// with ids, saved whole to dictionary.yml, with an undo history.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dictionary_file.h"
#include "core/json.h"

namespace dictionary {

// One person or term as it is shown and edited. The id is handed out when
// the entry is loaded or created and never written to the file.
struct Entry {
  std::string name;
  std::string full_name;
  std::string notes;
  std::vector<std::string> heard_as;
  std::vector<std::string> heard_as_in_context;
  std::uint64_t id = 0;
  bool is_term = false;
  bool me = false;

  // Never fails: fields of the wrong type are left empty.
  static Entry from_json(std::uint64_t id, bool is_term, const Json& value);
  // The entry as the dictionary file keeps it (not trimmed or validated).
  Json json() const;
  Entry clone() const { return *this; }
  // Name, full name and every spelling, lower-cased, empty ones left out.
  std::vector<std::string> spellings() const;
  // Whether the search text (trimmed, folded, lower-cased) is in any field;
  // an empty search matches every entry.
  bool matches(std::string_view search) const;

  bool operator==(const Entry&) const = default;
};

// One saved state: the people, then the terms.
using Version = std::pair<std::vector<Entry>, std::vector<Entry>>;

struct Problem {
  std::string message;
  std::optional<std::uint64_t> id;  // the entry it concerns
  bool operator==(const Problem&) const = default;
};

struct Dictionary {
  std::filesystem::path path;
  std::vector<Entry> people;
  std::vector<Entry> terms;
  std::vector<Version> history;    // oldest first
  std::optional<Problem> problem;  // of the last failed write
  std::uint64_t next_id = 1;
  // The file's bytes as last read or written, to notice edits made by
  // others in between (kavro-dict, a hand edit).
  dictionary_file::Seen seen;

  // Never fails: a missing or unreadable file gives empty lists, and why an
  // existing one did not read goes to `failure` when given (printed else).
  static Dictionary load(const std::filesystem::path& path, std::optional<std::string>* failure = nullptr);

  // A fresh id for a new entry.
  std::uint64_t take_id() { return ++next_id; }

  // The first person, then term, whose name or full name lower-cased equals
  // the text lower-cased.
  const Entry* entry_named(std::string_view text) const;

  // Stores the entry (replacing the one with its id, or appending it to its
  // list) and/or deletes an id, then writes. Whether the file was written.
  bool save(const std::optional<Entry>& entry, std::optional<std::uint64_t> remove);

  // Writes the complete lists, remembering the current version when asked.
  // On success the lists become the cleaned form the file holds, ids kept
  // by position. When the file changed on disk since it was last read or
  // written, nothing is written and the file is read again.
  bool write(const std::vector<Entry>& people, const std::vector<Entry>& terms, bool remember);

  bool can_undo() const { return !history.empty(); }
  // Writes back the newest earlier version; on success it leaves the history.
  void undo();

 private:
  void reload();
};

// A title split for the wavy underline under its last word: (head, tail).
std::pair<std::string, std::string> wavy(std::string_view title);

}  // namespace dictionary
