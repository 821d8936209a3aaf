// note.json: the note record (library::Note with its Points and Actions),
// the user's word corrections applied to the raw note before it is read,
// and speaker placeholders ("{S1}") filled with names when a text is shown.
// A key given twice in note.json keeps its later value.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/compact_text.h"
#include "core/error.h"
#include "core/files.h"
#include "core/interned.h"
#include "core/json.h"

struct Speaker;

struct Point {
  std::string text;
  std::vector<double> at;
  std::optional<std::vector<std::string>> terms;
  std::optional<std::string> speaker;

  Point clone() const { return *this; }
  bool operator==(const Point&) const = default;
};

struct Action {
  std::string id;
  std::string text;
  std::optional<std::string> owner;
  std::optional<std::string> owner_text;
  std::optional<std::string> due;
  std::vector<double> at;
  std::optional<std::string> ticked;

  bool operator==(const Action&) const = default;
};

namespace library {

struct Note {
  Interned kind;  // few distinct values, kept once for the process
  std::optional<std::vector<Point>> ideas;
  CompactText title;
  std::vector<Point> summary;
  std::vector<Point> decisions;
  std::vector<Action> actions;
  std::vector<Point> open_questions;
  std::vector<Point> doubts;

  // The record from the text of note.json.
  static Result<Note> parse(std::string_view text);
  static constexpr bool checks_utf8 = true;  // parse rejects text that is not UTF-8
  // The record from a JSON value (such as a corrected note).
  static Result<Note> from_json(const Json& value);

  bool operator==(const Note&) const = default;
};

// What a list reads of note.json: the note with only its kind, title and
// actions, and the number of its ideas. It reads every point as Note::parse
// does, failing where that fails, but keeps none.
struct NoteHead {
  Note note;
  std::size_t ideas = 0;

  static Result<NoteHead> parse(std::string_view text);
  static constexpr bool checks_utf8 = true;
  static Result<NoteHead> from_json(const Json& value);
};

}  // namespace library

namespace note {

// A copy of the note with every correction (a list of {from, to}) applied,
// whole words only, to the title and to the text of every point and action.
Json apply_corrections(const Json& note, const std::optional<Json>& corrections);

// Reads note.json with the corrections applied, as loading a recording
// does; without corrections that change anything it reads the text
// directly. Errors carry files::read's context; with within, a file that
// resolves outside that folder is refused.
Result<library::Note> read(const std::filesystem::path& file, const std::optional<Json>& corrections,
                           const files::Within* within = nullptr);
// The same for the note.json of a held folder.
Result<library::Note> read(const files::OpenFolder& folder, const std::optional<Json>& corrections);
// The same, only its head.
Result<library::NoteHead> read_head(const files::OpenFolder& folder, const std::optional<Json>& corrections);

// Speaker names by label, from a transcript's speakers: label -> display;
// the first speaker with a label counts.
std::map<std::string, std::string> speaker_names(const std::vector<Speaker>& speakers);

// Replaces each "{S<digits>}" by the speaker's name, or by the bare label
// when the names have no such speaker.
std::string fill(std::string_view text, const std::map<std::string, std::string>& names);

// Whole-word occurrences of word in the note's counted texts: the title,
// the text of every point (ideas included) and of every action.
size_t occurrences(const library::Note& note, std::string_view word);

}  // namespace note
