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

#include "core/boxed.h"
#include "app/model/packed_actions.h"
#include "app/model/packed_text.h"
#include "core/files.h"
#include "core/folder_path.h"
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
  FolderPath folder;  // its text only (see FolderPath)
  Meta meta;  // meta.id is never empty after loading
  // The speakers always; the turns only while held (turns_left_out false):
  // a loaded recording leaves them on disk until its note opens.
  std::optional<library::Transcript> transcript;
  // With corrections.json applied; while left out (note_left_out) only its
  // kind and title, its actions packed in note_actions and note_ideas
  // counting its ideas: a loaded recording reads the rest when its note
  // opens. recording::actions reads the actions either way.
  std::optional<library::Note> note;
  std::size_t note_ideas = 0;
  PackedActions note_actions;  // only while left out; note->actions is then empty
  // state.json and calendar.json, which most recordings lack, on the heap.
  Defaulted<UserState> state;
  Boxed<CalendarLink> calendar;
  Defaulted<std::vector<library::UnknownTerm>> unknown_terms;  // most have none
  Boxed<std::string> suggested_folder;
  std::uint32_t fixes = 0;       // corrections of analysis.json
  std::uint32_t word_fixes = 0;  // entries of corrections.json
  // The speakers' display names and then the turns' texts, folded for
  // search, each followed by a NUL, held packed; made from the transcript as
  // loaded (a recording made otherwise, with this left empty, is searched
  // text by text).
  PackedText folded_transcript;
  // Where the turns' texts begin in folded_transcript.
  std::uint32_t folded_turns_at = 0;
  // What transcript.json holds beyond what is kept while the turns are left out.
  std::uint32_t turn_count = 0;
  std::optional<double> transcript_end;  // the last turn's end
  // While the turns are left out: those that unknown_terms name.
  Defaulted<std::vector<library::Turn>> term_turns;
  // The note and the turns left out on disk (see note and transcript).
  bool note_left_out = false;
  bool turns_left_out = false;
  // A turn's text holds a NUL: the said text is made from the file.
  bool nul_in_turns = false;
  bool from_folder = false;  // made by load: its turns can be read again
  // Read in two passes: the folded text comes with the second.
  bool text_pending = false;
  // What load made of meta.recorded_at, and a hash of the text it was made
  // from (0: none): recorded_at() answers from here while meta.recorded_at
  // holds that text.
  std::size_t parsed_from = 0;
  struct Moment {
    std::int64_t seconds = 0;
    double fraction = 0;
    std::int32_t offset = 0;  // seconds east of UTC
    bool parsed = false;      // false: the text does not parse
  };
  Moment parsed_at;

  // How a folder is read: whole (the turns held), for the list (the turns
  // left out, the folded text made), or the list's first pass (neither: the
  // text comes from read_text).
  enum class Pass { Whole, Listed, Head };

  // The folder's recording, or none when it has no readable meta.json. Its
  // files are read only inside the library (the folder's parent unless
  // given): one that a link leads out of reads as missing.
  static std::optional<Recording> load(const std::filesystem::path& folder, const files::Within* library = nullptr,
                                       Pass pass = Pass::Whole);
  static Recording clone(const Recording& r);

  static RunState run_state(const Recording& r);
  static bool is_step_done(const Recording& r, int step);
  static bool audio_ready(const Recording& r);
  static std::optional<moment::Local> recorded_at(const Recording& r);
  // The title as shown (cut as shown::cut cuts a field).
  static std::string title(const Recording& r);
  static std::string short_title(const Recording& r);
  // The speakers, owners marked; while the turns are left out they lack
  // their evidence, which the transcript read whole gives when handed in.
  static std::vector<Speaker> speakers(const Recording& r, const library::Transcript* whole = nullptr);
  // The transcript's turns and the last one's end, held or left out.
  static std::size_t turns(const Recording& r);
  static std::optional<double> last_end(const Recording& r);
  // The note's ideas, held or left out.
  static std::size_t ideas(const Recording& r);
  static std::vector<Action> my_actions(const Recording& r);
  static std::size_t my_action_count(const Recording& r);
  static std::size_t open_my_actions(const Recording& r);
  // Whether the action is one of the recording's that are the user's (any
  // of a memo's; of another's, one with the same id).
  static bool is_mine(const Recording& r, const Action& action);
  static std::size_t unsure_speakers(const Recording& r);
  static bool matches(const Recording& r, std::string_view search);

  // Member spellings of the same rules.
  RunState run_state() const { return run_state(*this); }
  std::string title() const { return title(*this); }
  bool is_memo() const { return meta.kind && std::string_view(*meta.kind) == "memo"; }
};

namespace recording {

// What the second pass reads of a folder: the folded text and its parts.
struct Text {
  PackedText folded;
  std::size_t turns_at = 0;
  bool nul_in_turns = false;
  std::vector<library::Turn> term_turns;  // the turns the unknown terms name
  library::TranscriptHead head;           // as the whole file tells it
};
// The folded text of the recording's transcript.json as load makes it, with
// its head; none when the file cannot be read.
std::optional<Text> read_text(const Recording& r, const files::Within& library);
// Puts a text read for the recording in place (text_pending ends), and the
// head the whole file gave; none: the transcript does not read.
void take_text(Recording& r, std::optional<Text> text);
// The transcript with its turns: the held one, else read again from the
// folder (none when it has none or it no longer reads).
std::optional<library::Transcript> whole_transcript(const Recording& r);
// The transcript with its turns, held or read into room; none when it has
// none or it no longer reads.
const library::Transcript* with_turns(const Recording& r, std::optional<library::Transcript>& room);
// Reads the left-out turns into the recording; false when they stay out.
bool hold_turns(Recording& r);
// Leaves a loaded recording's turns on disk again.
void leave_out_turns(Recording& r);
// The note whole: the held one, else read again from the folder (none when
// it has none or it no longer reads).
std::optional<library::Note> whole_note(const Recording& r);
// The note whole, held or read into room (what is held when it no longer
// reads); none when it has none.
const library::Note* with_note(const Recording& r, std::optional<library::Note>& room);
// The note's actions: the held note's, or those packed while it is left
// out, unpacked into room.
const std::vector<Action>& actions(const Recording& r, std::vector<Action>& room);
std::size_t action_count(const Recording& r);
// Calls f(id, owner) for each of the note's actions without unpacking them
// (views, owner none when it has none).
template <class F>
void action_keys(const Recording& r, F&& f) {
  if (!r.note) return;
  if (!r.note_actions.empty()) return r.note_actions.keys(f);
  for (const Action& a : r.note->actions)
    f(std::string_view(a.id), a.owner ? std::optional<std::string_view>(*a.owner) : std::nullopt);
}
// Reads the left-out part of the note into the recording; false when it stays out.
bool hold_note(Recording& r);
// Keeps only what the list reads of a loaded recording's note.
void leave_out_note(Recording& r);
// The turns and the note: held whole (for the open note), left out (for the
// others), and whether any is left out.
bool hold(Recording& r);
void leave_out(Recording& r);
inline bool left_out(const Recording& r) { return r.turns_left_out || r.note_left_out; }
// What a loaded recording holds beyond what the list reads.
inline bool holds_more(const Recording& r) {
  return (r.transcript && !r.turns_left_out) || (r.note && !r.note_left_out);
}
// The turns' texts joined by one space, folded as the folder rules compare
// (folder_rules::said_text), into out.
void said(const Recording& r, std::string& out);

// The process's command line, none when it cannot be read.
std::optional<std::vector<std::string>> command_line(std::int32_t pid);
// The NUL-separated texts of /proc/<pid>/<file> (cmdline, environ); none
// when it cannot be read.
std::optional<std::vector<std::string>> proc_strings(std::int32_t pid, const char* file);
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
// The same, folding into buf (kept from call to call, it saves allocations);
// with the recording's folded_title when given.
bool matches_key(const Recording& r, std::string_view key, std::string& buf,
                 const std::string_view* folded_title = nullptr);
// The title as a search compares it.
std::string folded_title(const Recording& r);

}  // namespace recording
