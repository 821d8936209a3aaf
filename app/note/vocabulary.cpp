/*
 * Flattens the dictionary's people and terms into lower-cased lookups: a set with every written
 * form, and a list of names with their kinds that kind_of searches from the front.
 */
#include "app/note/vocabulary.h"

#include "app/model/flagged.h"
#include "core/dictionary.h"
#include "core/strings.h"
#include "core/words.h"

namespace {

void add(Vocabulary& v, const std::string& name, const std::optional<std::string>& full,
         const std::vector<std::string>& heard, const std::vector<std::string>& in_context, const char* kind) {
  using strings::lower;
  auto know = [&](const std::string& form) {
    if (!form.empty()) v.known.insert(lower(form));
  };
  know(name);
  if (full) know(*full);
  for (const auto& h : heard) know(h);
  for (const auto& h : in_context) know(h);
  // Only the name and the full name become entries. A heard_as form is therefore in known, yet
  // kind_of answers none for it.
  if (!name.empty()) v.entries.emplace_back(lower(name), kind);
  if (full && !full->empty()) v.entries.emplace_back(lower(*full), kind);
}

}  // namespace

Vocabulary Vocabulary::load(const std::filesystem::path& library) {
  Vocabulary v;
  v.ignored = dictionary::ignored_terms(library);
  auto dict = dictionary_file::Dictionary::load(library / "dictionary.yml");
  if (!dict) return v;
  v.loaded = true;
  // People are added before terms and kind_of returns the first match, so a name that is both
  // counts as a person.
  for (const auto& p : dict->people) add(v, p.name, p.full_name, p.heard_as, p.heard_as_in_context, "person");
  for (const auto& t : dict->terms) add(v, t.term, std::nullopt, t.heard_as, t.heard_as_in_context, "term");
  return v;
}

std::optional<std::string> Vocabulary::kind_of(std::string_view lowered) const {
  for (const auto& [name, kind] : entries)
    if (name == lowered) return kind;
  return std::nullopt;
}
