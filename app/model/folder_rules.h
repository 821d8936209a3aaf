// Folders' filing rules: the model, the field catalogue, matching one
// recording against one folder, and folders.json, which keeps every folder's
// rules.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/json.h"

struct Recording;

namespace folder_rules {

enum class Mode { off, rules, ai };
enum class Op { contains, is, isNot, startsWith, endsWith, moreThan, lessThan };
enum class Field {
  eventTitle, attendeeEmail, attendeeName, attendeeCount, organizerEmail, calendar, recurring,
  hasEvent, kind, source, minutes, weekday, speaker, said,
};

inline constexpr Mode kModes[] = {Mode::off, Mode::rules, Mode::ai};
inline constexpr Op kOps[] = {Op::contains, Op::is,       Op::isNot,   Op::startsWith,
                              Op::endsWith, Op::moreThan, Op::lessThan};
inline constexpr Field kFields[] = {
    Field::eventTitle, Field::attendeeEmail, Field::attendeeName, Field::attendeeCount,
    Field::organizerEmail, Field::calendar, Field::recurring, Field::hasEvent, Field::kind,
    Field::source, Field::minutes, Field::weekday, Field::speaker, Field::said,
};

struct Choice {
  const char* key;
  const char* label;
};

// The JSON names and the labels shown on screen.
const char* key(Mode m);
const char* label(Mode m);
const char* key(Op op);
const char* label(Op op);
const char* key(Field f);
const char* label(Field f);
// "Calendar", "Recording" or "Content": the field menu's heading.
const char* heading(Field f);
// The operators the editor offers, the default first.
const std::vector<Op>& ops(Field f);
// The fixed value choices, the default first; empty for free values.
const std::vector<Choice>& choices(Field f);
// The value is a number (attendeeCount, minutes).
bool numeric(Field f);
const char* placeholder(Field f);

std::optional<Mode> mode_from_key(std::string_view key);
std::optional<Op> op_from_key(std::string_view key);
std::optional<Field> field_from_key(std::string_view key);

// What the rules see of one recording. Callers fill it from the recording's
// meta.json, calendar.json, transcript, speakers and state.json.
struct Subject {
  struct Event {
    std::optional<std::string> event_id;  // none: the link records "no event"
    std::optional<std::string> title;
    std::optional<std::string> organizer_email;
    std::optional<std::string> calendar_title;
    std::optional<bool> recurring;
    Json attendees = Json::array();  // objects with "name" and "email"
  };
  struct Turn {
    double start = 0, end = 0;
    std::string text;
  };
  struct Speaker {  // as speakers.json has it
    std::optional<std::string> name;
    bool confirmed = false;
    std::optional<bool> sure;  // an explicit verdict; decides alone when present
    std::optional<std::string> source;
    std::optional<std::string> confidence;
  };

  std::string id;
  bool done = false;                       // run state done
  std::optional<std::string> folder;       // state.json "folder"
  std::optional<std::string> filed_by;     // state.json "filed_by"
  std::optional<double> duration;          // meta.json, seconds
  std::optional<std::string> kind;         // meta.json
  std::optional<std::string> source;       // meta.json
  std::optional<int> weekday;              // of the recorded time, local; 0 Sunday .. 6 Saturday
  std::optional<Event> calendar;           // calendar.json
  // The turns as a caller lists them; subject() leaves this empty and points
  // `said` at the recording instead.
  std::optional<std::vector<Turn>> transcript;
  std::optional<double> transcript_end;  // the last turn's end, seconds
  // The recording whose words said (recording::said, folded as the text
  // comparison folds) are matched in place of the turns, when set.
  const Recording* said = nullptr;
  std::vector<Speaker> speakers;
  std::optional<std::string> suggested_folder;  // analysis.json "folder"
};

// What the rules see of a loaded recording; it points into the recording,
// which must outlive it.
Subject subject(const Recording& r);
std::vector<Subject> subjects(const std::vector<Recording>& recordings);

// Accent-folded and lower-cased, as the text comparison reads both sides.
std::string folded(std::string_view text);
// The turns' texts joined by one space, folded: what "Words said" matches.
std::string said_text(const std::vector<std::string_view>& turns);

// A settled speaker: named, and sure by its verdict, or (without one)
// confirmed, recognised by voice or of high confidence.
bool settled(const Subject::Speaker& s);

struct Condition {
  std::string id;
  Field field = Field::eventTitle;
  Op op = Op::contains;
  std::string value;

  // A fresh condition on the field: a new id, the field's first operator and
  // first choice (or an empty value).
  static Condition make(Field field);
  // The text comparison: both sides accent-folded and lower-cased, the value
  // trimmed.
  bool text(std::string_view text) const;
  // The same with the text already folded.
  bool folded_text(std::string_view text) const;
  // The number comparison: the value trimmed, commas read as full stops.
  bool number(double x) const;

  bool operator==(const Condition&) const = default;
};

struct FolderRules {
  std::vector<std::vector<Condition>> groups;
  std::string prompt;
  Mode mode = Mode::off;

  // The default: mode off, no groups, empty prompt.
  bool empty() const { return mode == Mode::off && groups.empty() && prompt.empty(); }
  // A copy with the mode replaced; rules mode never stays without a group.
  FolderRules with_mode(Mode m) const;
  // True when the mode is rules and every condition of one group holds.
  bool matches(const Subject& s) const;

  bool operator==(const FolderRules&) const = default;
};

// Every folder's rules by name, in byte order of the names.
using Folders = std::map<std::string, FolderRules>;

// Reads the text of folders.json. A value of the wrong type, an unknown
// field or operator, a missing condition member or a member given twice
// fails the whole file.
Result<Folders> parse_folders(std::string_view text);
Json to_json(const Folders& folders);

// The library's folders.json: none when the file is missing; an error when
// it exists but cannot be read or parsed.
Result<std::optional<Folders>> read(const std::filesystem::path& library);
// The map for callers that treat a missing and an unreadable file alike.
Folders read_or_empty(const std::filesystem::path& library);

FolderRules rules_for(const Folders* folders, std::string_view name);
inline FolderRules rules_for(const Folders& folders, std::string_view name) {
  return rules_for(&folders, name);
}
// Stores the rules under the name; empty rules remove the entry.
void set(Folders& folders, const std::string& name, const FolderRules& rules);
// Writes folders.json with the state writer; an empty map removes the file
// (a file already gone is no error).
Result<> save(const std::filesystem::path& library, const Folders& folders);

// One rule edit: reads folders.json, changes the folder's rules, gives them
// their mode again, stores them and (when `write`) saves. A folders.json
// that exists but does not read or parse is left as it is and its error
// returned, so no other folder's rules are lost.
Result<FolderRules> edit(const std::filesystem::path& library, const std::string& name,
                         const std::function<void(FolderRules&)>& change, bool write);

// Moves a folder's entry to a new name, or drops it (`to` none), and saves.
// Nothing is written when folders.json is missing, does not read or parse
// (its error is returned) or has no entry under `from`.
Result<> move(const std::filesystem::path& library, const std::string& from, const std::optional<std::string>& to);

// The subjects of the done recordings in no folder, the only ones a folder's
// past matches can come from, each with only what these rules read (none
// unless their mode is rules).
std::vector<Subject> unfiled_subjects(const std::vector<Recording>& recordings, const FolderRules& rules);
// The done recordings in no folder that the rules match, in list order.
std::vector<const Subject*> past_matches(const std::vector<Subject>& subjects, const FolderRules& rules);

// What is wrong with renaming a folder to the typed name, if anything.
std::optional<std::string> problem_renaming(const std::vector<std::string>& names,
                                            std::string_view current, std::string_view typed);

// Where a finished recording goes when a run ends.
struct Filing {
  std::optional<std::string> folder;
  std::string filed_by;  // "rules", "ai" or "none"
};
// Whether the queue should file the recording: done, in no folder and never
// filed.
bool needs_filing(const Subject& s);
// The first folder in `names` (sidebar order) whose rules match; else the
// suggested folder when it is one of `names` and its mode is ai with a
// prompt; else no folder.
Filing choose(const Folders& folders, const std::vector<std::string>& names, const Subject& s,
              const std::optional<std::string>& suggested);

// The filings of the recordings that need filing, by position in
// `subjects`, with the folders tried in `names` (sidebar) order. When
// folders.json exists but does not read or parse, its error is returned and
// nothing is filed, so the recordings are filed once it is repaired.
Result<std::vector<std::pair<std::size_t, Filing>>> plan_filing(const std::filesystem::path& library,
                                                                const std::vector<Subject>& subjects,
                                                                const std::vector<std::string>& names);

// Files every recording that needs it (plan_filing, then
// filing::file_on_its_own). A recording that cannot be filed does not stop
// the others; when any fails, the error names each failed recording with
// its cause ("Could not file 1 of 2 recordings: {id} ({error})"). Nothing
// is filed while folders.json is broken (its error returned).
Result<> file_finished(const std::filesystem::path& library, std::vector<Recording>& recordings,
                       const std::vector<std::string>& names);

// One random 64-bit draw for condition ids.
std::uint64_t uuid();

}  // namespace folder_rules
