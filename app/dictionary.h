// The dictionary screen's state for the run: the one editable dictionary the
// whole program saves into, the entry open in the editor and its working
// copy, and the entry list's search.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/model/dictionary.h"

struct DictionaryScreen {
  // The editable dictionary the screen, the note's fixes and corrections save
  // into; empty, and never saved, while `error` is set.
  dictionary::Dictionary entries;
  // Why dictionary.yml could not be read or parsed; while set, the screen
  // shows it and nothing writes the file.
  std::optional<std::string> error;
  std::filesystem::path library;
  std::optional<std::uint64_t> picked;          // the open entry's id
  std::optional<dictionary::Entry> edit_copy;   // the editor is open exactly when set
  std::string search;                           // as typed
  bool is_new = false;                          // the copy was never saved

  // The dictionary of the library folder (a missing file is the empty one);
  // a file that cannot be read or parsed leaves it empty with `error` set
  // (and printed).
  static DictionaryScreen make(const std::filesystem::path& library);

  // Opens the entry with the key's id, or closes the editor for any other key.
  void pick(std::string_view key);
  // Opens a new empty entry: a person for "person", else a term.
  void add(std::string_view kind);
  // Opens a new term named the word as it is.
  void add_as_term(std::string_view word);
  // Closes the editor.
  void close();

  // Edits of the working copy; nothing without one.
  void edit(std::string_view field, std::string value);
  void add_spelling(std::string_view mode, std::string_view spelling);
  void remove_spelling(std::string_view mode, std::string_view spelling);
  void set_kind(int kind);
  void toggle_me();
  // The stored entry again, or the editor closes when there is none.
  void revert();

  // The writes; each leaves the copy and the selection as they were when it
  // fails, and says why (none on success).
  std::optional<std::string> save();
  std::optional<std::string> remove();
  // Goes back one saved version, then shows the open entry as stored.
  std::optional<std::string> undo();

 private:
  // Why nothing may be written, or the write's problem.
  std::optional<std::string> refused() const;
  std::optional<std::string> failure() const;
};
