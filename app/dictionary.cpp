/*
 * Edits one dictionary entry at a time on a copy: pick() or add() opens it, the edit methods
 * change the copy, and save() writes it to the stored entries. Until then revert() can restore the
 * stored state. An open entry has both picked and edit_copy set, and is_new marks one that is not
 * stored yet. Methods that write return a message on failure and nothing on success.
 */
#include "app/dictionary.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "app/model/dictionary_screen.h"
#include "core/strings.h"

DictionaryScreen DictionaryScreen::make(const std::filesystem::path& library) {
  DictionaryScreen d;
  d.library = library;
  // A load error is kept in the screen, where it blocks save, remove and undo.
  d.entries = dictionary::Dictionary::load(library / "dictionary.yml", &d.error);
  if (d.error) fmt::print(stderr, "Could not read the dictionary: {}\n", *d.error);
  return d;
}

void DictionaryScreen::pick(std::string_view key) {
  // Drops unsaved edits first; a key that is malformed or not stored ends with nothing picked.
  edit_copy.reset();
  if (auto id = dictionary::entry_key(key)) {
    picked = *id;
    if (const auto* e = dictionary::stored(entries, *id)) edit_copy = e->clone();
  }
  is_new = false;
  if (!edit_copy) picked.reset();
}

void DictionaryScreen::add(std::string_view kind) {
  dictionary::Entry e;
  // The id is taken now, so the new entry can be picked before it is stored.
  e.id = entries.take_id();
  e.is_term = kind != "person";
  picked = e.id;
  edit_copy = std::move(e);
  is_new = true;
}

void DictionaryScreen::add_as_term(std::string_view word) {
  add("term");
  edit_copy->name = std::string(word);
}

void DictionaryScreen::close() {
  picked.reset();
  edit_copy.reset();
  is_new = false;
}

// A field name other than the two tested goes to the notes.
void DictionaryScreen::edit(std::string_view field, std::string value) {
  if (!edit_copy) return;
  if (field == "name")
    edit_copy->name = std::move(value);
  else if (field == "full-name")
    edit_copy->full_name = std::move(value);
  else
    edit_copy->notes = std::move(value);
}

namespace {

std::vector<std::string>& spellings_of(dictionary::Entry& e, std::string_view mode) {
  // Modes other than "always" mean the in-context list.
  return mode == "always" ? e.heard_as : e.heard_as_in_context;
}

}  // namespace

void DictionaryScreen::add_spelling(std::string_view mode, std::string_view spelling) {
  if (!edit_copy) return;
  auto& list = spellings_of(*edit_copy, mode);
  std::string s(strings::trim_unicode(spelling));
  // Blank spellings and exact repeats are dropped after trimming; a different case counts as a
  // different spelling.
  if (!s.empty() && std::find(list.begin(), list.end(), s) == list.end()) list.push_back(std::move(s));
}

void DictionaryScreen::remove_spelling(std::string_view mode, std::string_view spelling) {
  if (!edit_copy) return;
  std::erase(spellings_of(*edit_copy, mode), spelling);
}

void DictionaryScreen::set_kind(int kind) {
  if (edit_copy) edit_copy->is_term = kind != 0;
}

void DictionaryScreen::toggle_me() {
  if (edit_copy) edit_copy->me = !edit_copy->me;
}

void DictionaryScreen::revert() {
  if (!picked) return;
  const auto* e = dictionary::stored(entries, *picked);
  if (e) {
    edit_copy = e->clone();
  } else {
    // A new entry has no stored state to return to, so reverting closes it.
    close();
  }
}

std::optional<std::string> DictionaryScreen::refused() const {
  // A dictionary that did not read is never written over.
  return error;
}

std::optional<std::string> DictionaryScreen::failure() const {
  if (entries.problem) return entries.problem->message;
  return std::string("the dictionary was not saved");
}

std::optional<std::string> DictionaryScreen::save() {
  if (!edit_copy) return std::nullopt;
  if (auto no = refused()) return no;
  // The first argument is the entry to store, the second an id to remove. A clone is handed over,
  // so the edits are still there if saving fails.
  if (!entries.save(edit_copy->clone(), std::nullopt)) return failure();
  if (is_new) {
    close();
  } else {
    // Copies the entry back from the store, so the editor shows what was kept.
    const auto* e = dictionary::stored(entries, edit_copy->id);
    edit_copy = e ? std::optional(e->clone()) : std::nullopt;
    if (!edit_copy) picked.reset();
  }
  return std::nullopt;
}

std::optional<std::string> DictionaryScreen::remove() {
  if (!picked) return std::nullopt;
  if (auto no = refused()) return no;
  if (!entries.save(std::nullopt, *picked)) return failure();
  close();
  return std::nullopt;
}

std::optional<std::string> DictionaryScreen::undo() {
  if (auto no = refused()) return no;
  std::optional<std::string> failed;
  if (entries.can_undo()) {
    entries.undo();
    if (entries.problem) failed = failure();
  }
  // Picks the open entry again to show its restored state, which drops unsaved edits and closes it
  // if undo removed it. A new entry is left alone because it is not stored.
  if (picked && !is_new) pick(std::to_string(*picked));
  return failed;
}
