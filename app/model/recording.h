// One recording of the library as the screens see it, loaded from its folder
// in one pass, with the small rules the list, note and menus ask of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/meta.h"
#include "core/moment.h"
#include "core/note.h"
#include "core/records.h"
#include "core/transcript.h"

enum class RunState { Waiting, Processing, Stopped, Failed, Done, Silent, NeedsClaude };

// The pipeline's steps, counted from 0 (meta.json's "step" counts from 1);
// also the keys of "step_seconds".
inline constexpr const char* kSteps[] = {"audio", "diarize", "transcribe", "turns", "analyse", "synthese"};

struct Recording {
  std::filesystem::path folder;
  Meta meta;  // meta.id is never empty after loading
  std::optional<library::Transcript> transcript;
  std::optional<library::Note> note;  // with corrections.json applied
  UserState state;
  std::optional<CalendarLink> calendar;
  std::vector<library::UnknownTerm> unknown_terms;
  std::optional<std::string> suggested_folder;
  std::size_t fixes = 0;       // corrections of analysis.json
  std::size_t word_fixes = 0;  // entries of corrections.json
  // The speakers' display names and the turns' texts, folded for search,
  // each followed by a NUL; made by load from the transcript as loaded
  // (a recording made otherwise, with this left empty, is searched text by text).
  std::string folded_transcript;
  // The turns' texts joined by one space, folded as the folder rules compare
  // (folder_rules::said_text); made by load from the transcript as loaded.
  std::string said;
  // What load made of meta.recorded_at, and the text it was made from:
  // recorded_at() answers from here while meta.recorded_at holds that text.
  std::optional<std::string> parsed_from;
  std::optional<moment::Local> parsed_at;

  // The folder's recording, or none when it has no readable meta.json. Its
  // files are read only inside the library (the folder's parent unless
  // given): one that a link leads out of reads as missing.
  static std::optional<Recording> load(const std::filesystem::path& folder, const files::Within* library = nullptr);
  static Recording clone(const Recording& r);

  static RunState run_state(const Recording& r);
  static bool is_step_done(const Recording& r, int step);
  static bool audio_ready(const Recording& r);
  static std::optional<moment::Local> recorded_at(const Recording& r);
  // The title as shown (cut as shown::cut cuts a field).
  static std::string title(const Recording& r);
  static std::string short_title(const Recording& r);
  static std::vector<Speaker> speakers(const Recording& r);
  static std::vector<const Action*> my_actions(const Recording& r);
  static std::size_t open_my_actions(const Recording& r);
  static std::size_t unsure_speakers(const Recording& r);
  static bool matches(const Recording& r, std::string_view search);

  // Member spellings of the same rules.
  RunState run_state() const { return run_state(*this); }
  std::string title() const { return title(*this); }
  bool is_memo() const { return meta.kind && std::string_view(*meta.kind) == "memo"; }
};

namespace recording {

// The process's command line, none when it cannot be read.
std::optional<std::vector<std::string>> command_line(std::int32_t pid);
// Whether a command line runs the pipeline command for this id.
bool shows_pipeline(const std::vector<std::string>& line, std::string_view id);
// The pid of a recording's run is alive: a signal-0 probe finds it, and its
// command line, when readable, shows the pipeline command for that id (a
// pid reused by another program is no run).
bool run_alive(std::int32_t pid, std::string_view id);

// The search text as matches() compares it: trimmed, folded, lower-cased.
std::string search_key(std::string_view search);
// matches() with a search text already made a key.
bool matches_key(const Recording& r, std::string_view key);
// The same, folding into buf (kept from call to call, it saves allocations).
bool matches_key(const Recording& r, std::string_view key, std::string& buf);

}  // namespace recording
