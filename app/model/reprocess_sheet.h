// The re-process sheet's rules: the instruction presets, the chips' flow,
// what the sheet says a redo keeps and writes, and the files a redo writes
// before the recording goes back in line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/recording.h"
#include "app/model/redo.h"
#include "core/error.h"
#include "core/json.h"

namespace reprocess {

// A preset: the chip's label and the sentence a click adds.
struct Idea {
  std::string label;
  std::string sentence;
};
// Three for a memo, four for a conversation, in the sheet's order.
std::vector<Idea> ideas(bool memo);

// Whether the text speaks of mail (e-mail, mails, inbox, gmail, courriel),
// as whole words in any case.
bool mentions_mail(std::string_view text);

struct Place {
  float x = 0;
  float y = 0;
  bool operator==(const Place&) const = default;
};
struct Flow {
  std::vector<Place> places;
  float height = 0;
};
// Chips left to right in rows of `row_height`, `gap` apart, within `available`.
Flow flow(std::span<const float> widths, float row_height, float gap, float available);

// Title, day and length, joined with " · ".
std::string facts(const Recording& r);
// What the redo leaves as it is, and what it writes again.
std::string kept_note(const Recording& r, std::optional<std::size_t> start);
std::string written_note(const Recording& r, const std::vector<RedoStep>& steps, std::optional<std::size_t> start);

// The start after a click on row i: the row becomes the start, the start
// moves on by one, or nothing changes for a row after the start.
std::optional<std::size_t> toggled(std::optional<std::size_t> start, int i, std::size_t count);
// The instructions with a preset's sentence on a line of its own.
std::string with_idea(std::string_view instructions, std::string_view sentence);

// Whether the recording is in line or running: no redo then.
bool busy(const Recording& r);

// instructions.md of the folder; empty when absent or unreadable.
std::string read_instructions(const std::filesystem::path& folder);
// Replaces instructions.md with the trimmed text and a line break; removes
// it for blank text.
Result<> write_instructions(const std::filesystem::path& folder, std::string_view text);
// The text of each ticked action of the note -> the moment of its tick.
std::map<std::string, std::string> ticks(const Recording& r);

// The meta.json keys of a redo from the start step, "status" last.
Json redo_keys(const RedoStep& start, bool connectors, const std::string& queued_at);

// A file's bytes before a redo (none: no file), put back when the redo fails
// after it was rewritten, so a failed run leaves the folder as it was.
struct FileBefore {
  std::filesystem::path path;
  std::optional<std::string> bytes;
  // Fails when the file is there but does not read.
  static Result<FileBefore> read(const std::filesystem::path& path);
  void restore() const;
};

}  // namespace reprocess
