/*
 * Derives what the dictionary screen shows from the stored dictionary and the copy being edited,
 * without changing either. Row keys link the two: list_rows writes an entry's id as decimal text,
 * and entry_key reads such a key back into an id that stored can look up. The editor's checks
 * compare the copy with the stored entry of the same id.
 */
#include "app/model/dictionary_screen.h"

#include <limits>

#include <fmt/format.h>

#include "app/model/shown.h"
#include "core/json.h"
#include "core/strings.h"

namespace dictionary {

std::optional<std::uint64_t> entry_key(std::string_view key) {
  if (!key.empty() && key.front() == '+') key.remove_prefix(1);
  if (key.empty()) return std::nullopt;
  std::uint64_t n = 0;
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  for (char ch : key) {
    if (ch < '0' || ch > '9') return std::nullopt;
    auto digit = std::uint64_t(ch - '0');
    // Tests before multiplying, since unsigned overflow would wrap silently to another id.
    // 18446744073709551615 still passes; with a last digit of 6 the limit drops to
    // 1844674407370955160, which the first 19 digits exceed, so the key is rejected.
    if (n > (kMax - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

const Entry* stored(const Dictionary& d, std::uint64_t id) {
  for (const auto* list : {&d.people, &d.terms})
    for (const auto& e : *list)
      if (e.id == id) return &e;
  return nullptr;
}

std::vector<ListRow> list_rows(const Dictionary& d, std::string_view search, std::size_t flagged) {
  // Left empty when the problem names no entry; an empty optional equals no id, so no row is
  // marked.
  std::optional<std::uint64_t> at_fault = d.problem ? d.problem->id : std::nullopt;
  std::vector<ListRow> out;
  out.reserve(d.people.size() + d.terms.size() + 3);
  out.push_back({.key = "flagged", .label = "Flagged in recordings", .count = int(flagged), .header = 0, .has_problem = false, .flagged = true});
  auto section = [&](const std::vector<Entry>& list, const char* key, const char* title) {
    // The heading goes in before its entries are counted, so its position is kept and the label
    // filled in afterwards. The count covers only entries that pass the search.
    std::size_t heading = out.size();
    out.push_back({.key = key, .label = {}, .count = 0, .header = 1});
    int passed = 0;
    for (const auto& e : list) {
      if (!e.matches(search)) continue;
      ++passed;
      out.push_back({.key = std::to_string(e.id),
                     // Cut before the screen measures it: a row shows one line.
                     .label = e.me && !e.is_term ? shown::cut(e.name) + " (you)" : shown::cut(e.name),
                     .count = int(e.heard_as.size() + e.heard_as_in_context.size()),
                     .header = 0,
                     .has_problem = at_fault == e.id,
                     .flagged = false});
    }
    out[heading].label = std::string(title) + " \u00b7 " + std::to_string(passed);
  };
  section(d.people, "person", "People");
  section(d.terms, "term", "Terms");
  return out;
}

double rows_height(const std::vector<ListRow>& rows) {
  double h = 14;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The flagged row, two headings and one person give 14 + 29 + 32 + 29 + 32 plus three gaps of
    // 2, which is 142.
    h += rows[i].header == 1 ? 32 : rows[i].header == 0 ? 29 : 0;
    if (i > 0) h += 2;
  }
  return h;
}

std::string editor_title(const Entry& copy, bool is_new) {
  if (is_new) return copy.is_term ? "New term" : "New person";
  return copy.name.empty() ? "Untitled" : shown::cut(copy.name);
}

bool changed(const Dictionary& d, const Entry& copy, bool is_new) {
  if (is_new) return true;
  const Entry* saved = stored(d, copy.id);
  if (!saved || saved->is_term != copy.is_term) return true;
  // Comparing the JSON form ignores whatever is not written to the file, such as a full name left
  // on a term.
  return saved->json() != copy.json();
}

bool can_save(const Dictionary& d, const Entry& copy, bool is_new) {
  return changed(d, copy, is_new) && !strings::trim_unicode(copy.name).empty();
}

std::string problem_for(const Dictionary& d, const std::optional<Entry>& copy) {
  if (!d.problem) return {};
  // A problem tied to no entry shows whatever is open, even with no copy at all.
  if (!d.problem->id || (copy && copy->id == *d.problem->id)) return d.problem->message;
  return {};
}

std::string unread_notice(std::string_view error) {
  return fmt::format(
      "dictionary.yml could not be read: {}\nNothing is written to it while it does not read. Mend the file, then "
      "open kavro again to see and edit the dictionary here.",
      error);
}

}  // namespace dictionary
