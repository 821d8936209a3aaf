// Word corrections of one recording, kept in its corrections.json: reading
// and writing the list, adding and removing a correction, counting where
// words occur, the words offered for picking, the undo offer's text and the
// pre-filled words of a doubt.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/recording.h"
#include "core/error.h"
#include "core/records.h"

namespace corrections {

// The list of the folder's corrections.json; empty when it is missing or
// does not read. Never fails.
std::vector<Correction> read(const std::filesystem::path& folder);

// The same, but a file that cannot be read or parsed is an error, never
// taken as an empty list.
Result<std::vector<Correction>> load(const std::filesystem::path& folder);

// Replaces corrections.json with the list (an empty list removes the file;
// a removal that fails is the error). An existing file that does not read
// as a list of corrections is left alone and the write fails.
Result<> write(const std::filesystem::path& folder, const std::vector<Correction>& list);

// The list without corrections of the same from, and (from, to) at the end.
std::vector<Correction> with(const std::vector<Correction>& list, std::string_view from, std::string_view to);
// The list without every correction equal to the given one.
std::vector<Correction> without(const std::vector<Correction>& list, const Correction& c);

// Whole-word, case-sensitive hits of the words in the transcript's turns
// and the note's counted texts.
std::size_t occurrences(const Recording& r, std::string_view words);

// The words of a text (two characters or more), each once, in order.
std::vector<std::string> words_in(std::string_view text);

// "« Jon » → « John » · 3 places".
std::string undo_text(const Correction& c, std::size_t count);

// The first quoted phrase of the doubt that occurs in the recording, or "".
std::string suggestion(std::string_view doubt, const Recording& r);

// The one correction that can be undone, with the count it had.
struct UndoStep {
  Correction correction;
  std::size_t count = 0;
};

// Replace: counts the wrong words, then adds the correction to the list and
// writes it. The result is the step to keep for undo.
Result<UndoStep> apply(const Recording& r, std::string_view wrong, std::string_view right);

// Removes the step's correction from the list and writes it. The caller
// drops its step only when this succeeds.
Result<> undo(const std::filesystem::path& folder, const UndoStep& step);

// Undoes the kept step of the recording in the folder; the step is dropped
// only when the write succeeded, so a failed undo can be tried again.
// Nothing kept: nothing to do.
Result<> undo_kept(const std::filesystem::path& folder, std::optional<UndoStep>& kept);

}  // namespace corrections
