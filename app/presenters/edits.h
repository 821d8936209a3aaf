// Writes that several screens make on the loaded recordings and the library:
// ticks, checked doubts, the dictionary, rendering again. Each shows a failed
// write the same way: the error stream and a toast that stays.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/model/dictionary.h"
#include "app/model/recording.h"

class Controller;

namespace edits {

// A failure the user should see: the error stream and a toast that stays.
void fail(Controller& c, const std::string& line);

// The selected recording, copied; none when nothing loaded is selected.
std::optional<Recording> selected(const Controller& c);

// Ticks or unticks the action of a loaded recording (done: none flips it);
// false when the recording is not loaded. The loaded state changes only once
// state.json is written; a failure is shown and leaves the tick as it was.
bool tick(Controller& c, const std::string& id, const std::string& key, std::optional<bool> done);

// Stores a doubt's checked state of a loaded recording.
void set_checked(Controller& c, const std::string& id, const std::string& key, const std::string& text, bool checked);

// Saves the entry into the dictionary; whether it was saved.
bool save_dictionary(Controller& c, const dictionary::Entry& entry);
// Re-renders the processed recordings and reloads the vocabulary.
void after_dictionary_change(Controller& c);
// Has the pipeline render the recordings again, then reloads each.
void render(Controller& c, const std::vector<std::string>& ids);
void reload_vocabulary(Controller& c);

}  // namespace edits
