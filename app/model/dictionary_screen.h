// The dictionary screen's rules with no window: which entry a row key opens,
// the entry list's rows, the editor's title and whether its copy can be saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/dictionary.h"

namespace dictionary {

// A row key read as an entry id: an optional "+", then decimal digits only,
// at least one, without overflow. Anything else is no id.
std::optional<std::uint64_t> entry_key(std::string_view key);

// The stored entry with the id, people searched first, then terms.
const Entry* stored(const Dictionary& d, std::uint64_t id);

// One row of the entry list.
struct ListRow {
  std::string key;  // the entry id in decimal; "flagged", "person" or "term"
  std::string label;
  int count = 0;   // spellings; flagged words on the flagged row
  int header = 0;  // 1 on the two headings
  bool has_problem = false;
  bool flagged = false;

  bool operator==(const ListRow&) const = default;
};

// The flagged row, the people heading and the people the search lets
// through, the terms heading and the terms.
std::vector<ListRow> list_rows(const Dictionary& d, std::string_view search, std::size_t flagged);

// The number of list rows' heights together with their gaps and the 14
// below: what the list's rows are tall.
double rows_height(const std::vector<ListRow>& rows);

// "New person" or "New term" for a new entry, else the name, or "Untitled".
std::string editor_title(const Entry& copy, bool is_new);

// Whether the copy differs from the stored entry with its id and kind; a new
// copy, or one whose stored entry is gone or of the other kind, has changed.
bool changed(const Dictionary& d, const Entry& copy, bool is_new);
// Changed, with a name that is not blank.
bool can_save(const Dictionary& d, const Entry& copy, bool is_new);

// The last failed write's message when it names no entry or the copy's id.
std::string problem_for(const Dictionary& d, const std::optional<Entry>& copy);

// What the screen shows in place of the list while dictionary.yml exists
// but did not read: the file's error, and that nothing writes it.
std::string unread_notice(std::string_view error);

}  // namespace dictionary
