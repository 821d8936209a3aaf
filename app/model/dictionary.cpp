/*
 * Holds the dictionary in memory as two lists of entries and writes both to disk together on each
 * change. An edit goes through save, which changes copies of the lists, and then through write,
 * which replaces the lists in memory only once the file is written. The seen record ties memory to
 * the file: a write that finds the file changed by someone else is refused and leads to a reload.
 * Ids exist only in memory, so write and reload both take care to carry them over to the rebuilt
 * entries.
 */
#include "app/model/dictionary.h"

#include <cstdio>
#include <map>

#include <fmt/format.h>

#include "core/json.h"
#include "core/strings.h"
#include "core/unicode.h"
#include "core/words.h"

namespace dictionary {
namespace {

using strings::lower;

std::string text_of(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Both the search text and the fields must pass through this same form, or equal texts would not
// be found in each other.
std::string search_form(std::string_view text) { return lower(library::fold(text)); }

Json dictionary_json(const std::vector<Entry>& people, const std::vector<Entry>& terms) {
  Json p = Json::array(), t = Json::array();
  for (const auto& e : people) p.push_back(e.json());
  for (const auto& e : terms) t.push_back(e.json());
  return Json{{"people", std::move(p)}, {"terms", std::move(t)}};
}

const char* kChangedOnDisk =
    "The dictionary was not saved: dictionary.yml was changed outside this window since it was "
    "read (by kavro-dict or by hand). It has been read again; make the change once more.";

}  // namespace

Entry Entry::from_json(std::uint64_t id, bool is_term, const Json& value) {
  Entry e;
  e.id = id;
  e.is_term = is_term;
  if (!value.is_object()) return e;
  e.name = text_of(value, is_term ? "term" : "name");
  e.full_name = text_of(value, "full_name");
  e.notes = text_of(value, "notes");
  auto me = value.find("me");
  e.me = me != value.end() && me->is_boolean() && me->get<bool>();
  e.heard_as = json::strings_of(value, "heard_as");
  e.heard_as_in_context = json::strings_of(value, "heard_as_in_context");
  return e;
}

Json Entry::json() const {
  Json out = Json::object();
  out[is_term ? "term" : "name"] = name;
  // Full name and the me flag are written for people only, so a term that carries them in memory
  // loses them on a save.
  if (!is_term) {
    if (!full_name.empty()) out["full_name"] = full_name;
    if (me) out["me"] = true;
  }
  if (!notes.empty()) out["notes"] = notes;
  if (!heard_as.empty()) out["heard_as"] = heard_as;
  if (!heard_as_in_context.empty()) out["heard_as_in_context"] = heard_as_in_context;
  return out;
}

std::vector<std::string> Entry::spellings() const {
  std::vector<std::string> out;
  auto add = [&](const std::string& s) {
    if (!s.empty()) out.push_back(lower(s));
  };
  add(name);
  add(full_name);
  for (const auto& s : heard_as) add(s);
  for (const auto& s : heard_as_in_context) add(s);
  return out;
}

bool Entry::matches(std::string_view search) const {
  std::string key = search_form(strings::trim_unicode(search));
  if (key.empty()) return true;
  auto has = [&](const std::string& field) { return search_form(field).find(key) != std::string::npos; };
  if (has(name) || has(full_name) || has(notes)) return true;
  for (const auto& s : heard_as)
    if (has(s)) return true;
  for (const auto& s : heard_as_in_context)
    if (has(s)) return true;
  return false;
}

Dictionary Dictionary::load(const std::filesystem::path& path, std::optional<std::string>* failure) {
  Dictionary d;
  d.path = path;
  auto loaded = dictionary_file::read(path);
  if (failure)
    *failure = loaded.failure;
  else if (loaded.failure)
    std::fprintf(stderr, "Could not read the dictionary: %s\n", loaded.failure->c_str());
  d.seen = std::move(loaded.seen);
  // Each item gets an entry, even one that is not an object, which becomes an entry with only its
  // id and kind set.
  for (const auto& item : loaded.dictionary["people"]) d.people.push_back(Entry::from_json(d.take_id(), false, item));
  for (const auto& item : loaded.dictionary["terms"]) d.terms.push_back(Entry::from_json(d.take_id(), true, item));
  return d;
}

const Entry* Dictionary::entry_named(std::string_view text) const {
  std::string key = lower(text);
  for (const auto* list : {&people, &terms}) {
    for (const auto& e : *list) {
      if (!e.name.empty() && lower(e.name) == key) return &e;
      if (!e.full_name.empty() && lower(e.full_name) == key) return &e;
    }
  }
  return nullptr;
}

bool Dictionary::save(const std::optional<Entry>& entry, std::optional<std::uint64_t> remove) {
  // Work on copies, so a refused write leaves the lists in memory as they were.
  std::vector<Entry> p = people, t = terms;
  auto drop = [](std::vector<Entry>& list, std::uint64_t id) {
    std::erase_if(list, [&](const Entry& e) { return e.id == id; });
  };
  if (entry) {
    auto& own = entry->is_term ? t : p;
    auto& other = entry->is_term ? p : t;
    auto it = std::find_if(own.begin(), own.end(), [&](const Entry& e) { return e.id == entry->id; });
    if (it != own.end()) {
      *it = *entry;
    } else {
      // The id is not in the list of its kind: either the entry is new, or its kind was switched.
      // Dropping it from the other list keeps one entry from standing in both.
      drop(other, entry->id);
      own.push_back(*entry);
    }
    // At most one person can be marked as the user, so marking this one clears the mark on the
    // others.
    if (!entry->is_term && entry->me)
      for (auto& e : p)
        if (e.id != entry->id) e.me = false;
  }
  // Deletion runs after storing, so an id that is passed both ways ends up deleted.
  if (remove) {
    drop(p, *remove);
    drop(t, *remove);
  }
  return write(p, t, true);
}

bool Dictionary::write(const std::vector<Entry>& new_people, const std::vector<Entry>& new_terms,
                       bool remember) {
  dictionary_file::Seen written;
  auto saved = dictionary_file::save(dictionary_json(new_people, new_terms), path, &seen, &written);
  if (!saved) {
    const auto& bad = saved.error();
    if (bad.changed_on_disk) {
      // Read the file again before setting the problem. The refused change is not merged in, and
      // the history is emptied too.
      reload();
      problem = Problem{kChangedOnDisk, std::nullopt};
      return false;
    }
    std::optional<std::uint64_t> id;
    // The error names an entry by its list and position. The JSON was built in list order, so
    // position 2 in "terms" is new_terms[2], whose id lets the screen mark the right row. The
    // bounds check leaves the problem without an id if the position does not fit.
    if (bad.kind && bad.index) {
      const auto& list = *bad.kind == "terms" ? new_terms : new_people;
      if (*bad.index < list.size()) id = list[*bad.index].id;
    }
    problem = Problem{bad.error, id};
    return false;
  }
  // This must come before the lists are replaced below, since it stores the state that an undo
  // goes back to. A failed write never gets here and adds no step.
  if (remember) history.emplace_back(people, terms);
  // The cleaned lists keep every entry in place, so ids follow by position.
  auto cleaned = [](const Json& list, const std::vector<Entry>& given, bool is_term) {
    std::vector<Entry> out;
    for (size_t i = 0; i < list.size() && i < given.size(); ++i)
      out.push_back(Entry::from_json(given[i].id, is_term, list[i]));
    return out;
  };
  people = cleaned((*saved)["people"], new_people, false);
  terms = cleaned((*saved)["terms"], new_terms, true);
  seen = std::move(written);
  problem.reset();
  return true;
}

void Dictionary::undo() {
  if (history.empty()) return;
  // A copy, because a write that finds the file changed clears the history while it runs.
  Version v = history.back();
  // The undo itself is not remembered, so there is no redo. After a failure the version is not
  // popped here, and a further undo can try it again unless a reload has cleared the history.
  if (write(v.first, v.second, false)) history.pop_back();
}

void Dictionary::reload() {
  // Entries that are still there under the same name keep their ids, so an
  // entry open for editing stays the same entry.
  std::map<std::pair<bool, std::string>, std::uint64_t> ids;
  // With two entries of the same kind and lower-cased name, emplace keeps the id of the first.
  for (const auto* list : {&people, &terms})
    for (const auto& e : *list) ids.emplace(std::pair{e.is_term, lower(e.name)}, e.id);
  Dictionary fresh = load(path);
  auto adopt = [&](std::vector<Entry>& list) {
    for (auto& e : list) {
      auto it = ids.find({e.is_term, lower(e.name)});
      if (it != ids.end()) {
        e.id = it->second;
        // Each old id is handed out once. A second entry with the same name then gets a new id
        // instead of sharing one.
        ids.erase(it);
      } else {
        // The freshly loaded entries were numbered by a counter of their own, so their ids could
        // clash with ones in use here. A new id has to come from this dictionary's counter.
        e.id = take_id();
      }
    }
  };
  adopt(fresh.people);
  adopt(fresh.terms);
  people = std::move(fresh.people);
  terms = std::move(fresh.terms);
  seen = std::move(fresh.seen);
  // Earlier versions predate the other edit; going back to one would undo it.
  history.clear();
}

std::pair<std::string, std::string> wavy(std::string_view title) {
  std::vector<std::string_view> pieces;
  // The loop also runs with start equal to the size, which ends it cleanly after a trailing space.
  // Runs of spaces give empty pieces and are skipped, so "Weekly  team call" becomes the head
  // "Weekly team " and the tail "call".
  for (size_t start = 0; start <= title.size();) {
    size_t end = title.find(' ', start);
    if (end == std::string_view::npos) end = title.size();
    if (end > start) pieces.push_back(title.substr(start, end - start));
    start = end + 1;
  }
  // An empty title, or one of spaces only, comes back unchanged as the tail.
  if (pieces.empty()) return {"", std::string(title)};
  std::string head;
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    head += pieces[i];
    head += ' ';
  }
  return {head, std::string(pieces.back())};
}

}  // namespace dictionary
