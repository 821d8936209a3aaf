/*
 * Decides which folder a recording belongs in and keeps the folders' rules in folders.json. A
 * Recording is first reduced to a Subject holding what conditions can ask about; a folder matches
 * when all conditions of at least one of its groups hold. After processing, file_finished plans a
 * folder for each unfiled subject, static rules before the AI suggestion, and then writes the
 * results one by one. Edits read the whole file, change one entry and save, and a file that does
 * not parse stops them before any write.
 */
#include "app/model/folder_rules.h"

#include <string.h>

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "app/model/filing.h"
#include "app/model/recording.h"
#include "core/files.h"
#include "core/json_reader.h"
#include "core/parallel.h"
#include "core/state_file.h"
#include "core/strings.h"
#include "core/unicode.h"
#include "core/words.h"

// read_optional<Folders> in read() picks its parser through this specialisation, so it must be
// declared before that use.
template <>
struct files::Parser<folder_rules::Folders> {
  static Result<folder_rules::Folders> parse(std::string_view text) { return folder_rules::parse_folders(text); }
};

namespace folder_rules {
namespace {

using strings::lower;
using strings::trim_unicode;

// One catalogue row. ops must not be empty, and the order matters: Condition::make takes the first
// operator and the first choice as defaults.
struct FieldInfo {
  const char* key;
  const char* label;
  const char* heading;
  std::vector<Op> ops;
  bool numeric;
  const char* placeholder;
  std::vector<Choice> choices;
};

// The table copies this list when catalogue is first called, so that call must not come before
// this file's own statics are initialised.
const std::vector<Choice> kYesNo = {{"yes", "yes"}, {"no", "no"}};

// info indexes this table by the numeric value of Field, so the rows must stand in the enum's
// order and a new field needs its row at the same position. The keys are what folders.json stores;
// changing one makes existing files fail to parse.
const std::array<FieldInfo, 14>& catalogue() {
  using enum Op;
  static const std::array<FieldInfo, 14> table = {{
      {"eventTitle", "Event title", "Calendar", {contains, is, startsWith}, false, "Weekly", {}},
      {"attendeeEmail", "An attendee's email", "Calendar", {endsWith, is, contains}, false, "@example.com", {}},
      {"attendeeName", "An attendee's name", "Calendar", {contains, is, startsWith}, false, "Name", {}},
      {"attendeeCount", "Number of attendees", "Calendar", {moreThan, lessThan, is}, true, "0", {}},
      {"organizerEmail", "Organiser's email", "Calendar", {endsWith, is, contains}, false, "@example.com", {}},
      {"calendar", "Calendar", "Calendar", {contains, is, startsWith}, false, "Work", {}},
      {"recurring", "Repeating event", "Calendar", {is, isNot}, false, "0", kYesNo},
      {"hasEvent", "Calendar event", "Calendar", {is, isNot}, false, "0", kYesNo},
      {"kind", "Recording is a", "Recording", {is, isNot}, false, "0",
       {{"conversation", "conversation"}, {"memo", "memo"}}},
      {"source", "Recorded", "Recording", {is, isNot}, false, "0",
       {{"call", "on this computer"}, {"iphone", "in Sound Recorder"}, {"wispr", "in Wispr"}, {"pocket", "in Pocket"},
        {"file", "from a file"}}},
      {"minutes", "Length in minutes", "Recording", {moreThan, lessThan, is}, true, "0", {}},
      {"weekday", "Day", "Recording", {is, isNot}, false, "0",
       {{"1", "Sunday"}, {"2", "Monday"}, {"3", "Tuesday"}, {"4", "Wednesday"}, {"5", "Thursday"},
        {"6", "Friday"}, {"7", "Saturday"}}},
      {"speaker", "A named speaker", "Content", {is, isNot}, false, "Name", {}},
      {"said", "Words said", "Content", {contains, is, startsWith}, false, "word or phrase", {}},
  }};
  return table;
}

const FieldInfo& info(Field f) { return catalogue()[static_cast<size_t>(f)]; }

// These four arrays are indexed by enum value too, so they follow the order of Mode and Op.
constexpr const char* kModeKeys[] = {"off", "rules", "ai"};
constexpr const char* kModeLabels[] = {"Off", "Static rules", "Analyse with AI"};
constexpr const char* kOpKeys[] = {"contains", "is", "isNot", "startsWith", "endsWith", "moreThan", "lessThan"};
constexpr const char* kOpLabels[] = {"contains", "is", "is not", "starts with", "ends with", "more than", "less than"};

// Compares an exact word, with isNot reversing the result.
bool word(const Condition& c, std::string_view actual) {
  // No trimming or folding here: the value has to equal a choice key exactly. An operator other
  // than isNot acts as "is".
  bool same = c.value == actual;
  return c.op == Op::isNot ? !same : same;
}

// One fitting attendee is enough. Entries that are not objects, or whose member is missing or not
// a text, are passed over; the is_string test must precede get_ref, which throws on another type.
bool any_attendee(const Condition& c, const Subject::Event& e, const char* member) {
  if (!e.attendees.is_array()) return false;
  for (const auto& a : e.attendees) {
    if (!a.is_object()) continue;
    auto it = a.find(member);
    if (it != a.end() && it->is_string() && c.text(it->get_ref<const std::string&>())) return true;
  }
  return false;
}

bool holds(const Condition& c, const Subject& s) {
  // A calendar link without an event id, such as the user's choice of no event, counts as no event
  // at all.
  const Subject::Event* event = s.calendar && s.calendar->event_id ? &*s.calendar : nullptr;
  // Without an event or the asked member, a text condition fails whatever its operator is.
  auto text_of = [&](const std::optional<std::string>& v) { return event && v && c.text(*v); };
  switch (c.field) {
    case Field::eventTitle: return text_of(event ? event->title : std::nullopt);
    case Field::organizerEmail: return text_of(event ? event->organizer_email : std::nullopt);
    case Field::calendar: return text_of(event ? event->calendar_title : std::nullopt);
    case Field::attendeeEmail: return event && any_attendee(c, *event, "email");
    case Field::attendeeName: return event && any_attendee(c, *event, "name");
    // With an event, a list that is not an array counts as 0 attendees. Without an event even
    // "less than 1" fails.
    case Field::attendeeCount:
      return event && c.number(event->attendees.is_array() ? static_cast<double>(event->attendees.size()) : 0);
    // Unlike the text fields, these two answer "no" when there is no event, so "Repeating event is
    // no" also holds for a recording without one.
    case Field::recurring: return word(c, event && event->recurring.value_or(false) ? "yes" : "no");
    case Field::hasEvent: return word(c, event ? "yes" : "no");
    // A missing or unknown kind counts as a conversation, and below a missing source counts as
    // "file".
    case Field::kind: return word(c, s.kind && *s.kind == "memo" ? "memo" : "conversation");
    case Field::source: return word(c, s.source ? *s.source : "file");
    // Takes the first length known: the stored duration, the transcript's end, then the end of the
    // last turn. All are in seconds, so 2700 is compared as 45. With none of them the condition
    // fails.
    case Field::minutes:
      if (s.duration) return c.number(*s.duration / 60);
      if (s.transcript_end) return c.number(*s.transcript_end / 60);
      if (s.transcript && !s.transcript->empty()) return c.number(s.transcript->back().end / 60);
      return false;
    case Field::weekday:
      if (!s.weekday) return false;
      // The subject counts days from 0 and the catalogue's keys from 1: weekday 1 becomes "2",
      // Monday.
      return word(c, std::to_string(*s.weekday + 1));
    // Only settled names count, so "is not" also holds when the named person is merely a guess or
    // when there are no speakers. settled checks name first, which makes the dereference below
    // valid.
    case Field::speaker: {
      std::string want = folded(trim_unicode(c.value));
      bool found = false;
      for (const auto& sp : s.speakers)
        if (settled(sp) && folded(*sp.name) == want) found = true;
      return c.op == Op::isNot ? !found : found;
    }
    case Field::said: {
      if (s.said) {
        // One buffer per thread, reused from recording to recording, because past_matches runs
        // this on several threads at once. folded_text folds only the condition's value, so the
        // words placed here must be folded already.
        thread_local std::string said;
        recording::said(*s.said, said);
        return c.folded_text(said);
      }
      std::vector<std::string_view> texts;
      if (s.transcript)
        for (const auto& t : *s.transcript) texts.push_back(t.text);
      return c.folded_text(said_text(texts));
    }
  }
  return false;
}

Json condition_json(const Condition& c) {
  return Json{{"id", c.id}, {"field", key(c.field)}, {"op", key(c.op)}, {"value", c.value}};
}

// Reads one condition, in which all four fields are required. A repeated field, an unknown key or
// a missing field fails the reader, and with it the whole file, rather than dropping the
// condition.
void read_condition(json::Reader& r, Condition& c) {
  static constexpr std::string_view names[] = {"id", "field", "op", "value"};
  bool seen[4] = {};
  json::read_fields(r, names, json::Duplicates::fail, [&](size_t i) {
    seen[i] = true;
    std::string text = r.text();
    // After a failed read text is not usable, and going on would replace the first error with one
    // about an unknown key.
    if (!r.ok()) return;
    if (i == 0) {
      c.id = std::move(text);
    } else if (i == 1) {
      auto f = field_from_key(text);
      if (!f) return r.fail(fmt::format("unknown field `{}`", text));
      c.field = *f;
    } else if (i == 2) {
      auto op = op_from_key(text);
      if (!op) return r.fail(fmt::format("unknown operator `{}`", text));
      c.op = *op;
    } else {
      c.value = std::move(text);
    }
  });
  for (size_t i = 0; i < 4 && r.ok(); ++i)
    if (!seen[i]) r.fail(fmt::format("missing field `{}`", names[i]));
}

// Fields left out keep FolderRules' defaults; unlike in a condition, none is required.
void read_rules(json::Reader& r, FolderRules& rules) {
  static constexpr std::string_view names[] = {"mode", "groups", "prompt"};
  json::read_fields(r, names, json::Duplicates::fail, [&](size_t i) {
    if (i == 0) {
      std::string text = r.text();
      if (!r.ok()) return;
      auto m = mode_from_key(text);
      if (!m) return r.fail(fmt::format("unknown mode `{}`", text));
      rules.mode = *m;
    } else if (i == 1) {
      r.list([&] {
        // The reference stays valid while the inner list is read, since rules.groups grows only
        // when the next group begins.
        auto& group = rules.groups.emplace_back();
        r.list([&] { read_condition(r, group.emplace_back()); });
      });
    } else {
      r.text(rules.prompt);
    }
  });
}

}  // namespace

const char* key(Mode m) { return kModeKeys[static_cast<size_t>(m)]; }
const char* label(Mode m) { return kModeLabels[static_cast<size_t>(m)]; }
const char* key(Op op) { return kOpKeys[static_cast<size_t>(op)]; }
const char* label(Op op) { return kOpLabels[static_cast<size_t>(op)]; }
const char* key(Field f) { return info(f).key; }
const char* label(Field f) { return info(f).label; }
const char* heading(Field f) { return info(f).heading; }
const std::vector<Op>& ops(Field f) { return info(f).ops; }
const std::vector<Choice>& choices(Field f) { return info(f).choices; }
bool numeric(Field f) { return info(f).numeric; }
const char* placeholder(Field f) { return info(f).placeholder; }

// Keys are matched exactly, case included. The parser turns none into an error that names the
// unknown key.
std::optional<Mode> mode_from_key(std::string_view k) {
  for (Mode m : kModes)
    if (k == key(m)) return m;
  return std::nullopt;
}
std::optional<Op> op_from_key(std::string_view k) {
  for (Op op : kOps)
    if (k == key(op)) return op;
  return std::nullopt;
}
std::optional<Field> field_from_key(std::string_view k) {
  for (Field f : kFields)
    if (k == key(f)) return f;
  return std::nullopt;
}

namespace {

// The parts of a recording a subject can carry, by what the conditions read.
enum Part : unsigned { kLength = 1, kKind = 2, kWhen = 4, kEvent = 8, kSpeakers = 16, kAll = 31 };

// Tells subject_of what a condition needs. said needs no part because the recording pointer is set
// regardless. Unlisted fields fall to kEvent, so a new field that reads something else needs its
// own case, or its data stays unset in unfiled_subjects.
unsigned part_of(Field f) {
  switch (f) {
    case Field::minutes: return kLength;
    case Field::kind:
    case Field::source: return kKind;
    case Field::weekday: return kWhen;
    case Field::speaker: return kSpeakers;
    case Field::said: return 0;
    default: return kEvent;
  }
}

// Copies the requested parts but only points at the recording for the words said, so a subject
// must not outlive its Recording or a reallocation of the vector holding it.
Subject subject_of(const Recording& r, unsigned parts) {
  Subject s;
  s.id = r.meta.id;
  s.done = r.run_state() == RunState::Done;
  s.folder = r.state->folder;
  s.filed_by = r.state->filed_by;
  s.said = &r;
  // kAll is the sum of the single bits (1 + 2 + 4 + 8 + 16 = 31) and must grow with any new part.
  if (parts == kAll && r.suggested_folder) s.suggested_folder = *r.suggested_folder;  // for the queue's filing only
  if (parts & kLength) {
    s.duration = r.meta.duration;
    s.transcript_end = Recording::last_end(r);
  }
  if (parts & kKind) {
    s.kind = r.meta.kind;
    s.source = r.meta.source;
  }
  if (parts & kWhen)
    if (auto at = Recording::recorded_at(r)) s.weekday = at->weekday;
  if ((parts & kEvent) && r.calendar) {
    Subject::Event e;
    e.event_id = r.calendar->event_id;
    e.title = r.calendar->title;
    e.organizer_email = r.calendar->organizer;
    e.calendar_title = r.calendar->calendar;
    e.recurring = r.calendar->recurring;
    e.attendees = Json(r.calendar->attendees);
    s.calendar = std::move(e);
  }
  // The transcript's own list: which speaker is the user plays no part here.
  if ((parts & kSpeakers) && r.transcript) {
    s.speakers.reserve(r.transcript->speakers.size());
    for (const auto& sp : r.transcript->speakers)
      s.speakers.push_back({sp.name, sp.confirmed, sp.sure, sp.source, sp.confidence});
  }
  return s;
}

}  // namespace

Subject subject(const Recording& r) { return subject_of(r, kAll); }

std::vector<Subject> subjects(const std::vector<Recording>& recordings) {
  std::vector<Subject> out;
  out.reserve(recordings.size());
  for (const auto& r : recordings) out.push_back(subject(r));
  return out;
}

// Builds subjects for recordings that are done and have no folder, the same ones past_matches
// would accept, and fills just the parts these rules read: minutes and speaker conditions give 1 |
// 16 = 17. Such subjects suit these rules only; testing them against other rules could miss data.
std::vector<Subject> unfiled_subjects(const std::vector<Recording>& recordings, const FolderRules& rules) {
  std::vector<Subject> out;
  if (rules.mode != Mode::rules) return out;
  unsigned parts = 0;
  for (const auto& group : rules.groups)
    for (const auto& c : group) parts |= part_of(c.field);
  out.reserve(recordings.size());
  for (const auto& r : recordings)
    if (!r.state->folder && r.run_state() == RunState::Done) out.push_back(subject_of(r, parts));
  return out;
}

// Both sides of a text comparison must pass through here, or equal words would not meet.
std::string folded(std::string_view text) {
  std::string f = library::fold(text);
  // Folding lower-cases already; only text beyond ASCII needs the full rules.
  for (unsigned char ch : f)
    if (ch >= 0x80) return lower(f);
  return f;
}

std::string said_text(const std::vector<std::string_view>& turns) {
  std::string all;
  for (std::size_t i = 0; i < turns.size(); ++i) {
    // The space keeps words apart at a turn's edge and lets a phrase run across it: "good" and
    // "morning" are found as "good morning".
    if (i) all += ' ';
    all += turns[i];
  }
  return folded(all);
}

bool settled(const Subject::Speaker& s) {
  if (!s.name) return false;
  // When sure is present it decides alone: false outweighs even a confirmed name. The other signs
  // count only without it.
  if (s.sure) return *s.sure;
  return s.confirmed || s.source == "voice" || s.confidence == "high";
}

Condition Condition::make(Field field) {
  std::uint64_t hi = uuid(), lo = uuid();
  // uuid() gives 64 random bits, half an id. The mask replaces the fourth hex digit from the right
  // with 4, the version of a random UUID: a half ending in ABCD ends in 4BCD.
  hi = (hi & ~std::uint64_t{0xF000}) | std::uint64_t{0x4000};
  std::string hex = fmt::format("{:016X}{:016X}", hi, lo);
  Condition c;
  c.id = fmt::format("{}-{}-{}-{}-{}", hex.substr(0, 8), hex.substr(8, 4), hex.substr(12, 4),
                     hex.substr(16, 4), hex.substr(20));
  c.field = field;
  c.op = ops(field).front();
  const auto& ch = choices(field);
  // A field without choices starts blank, and matches lets no blank condition hold until a value
  // is entered.
  c.value = ch.empty() ? "" : ch.front().key;
  return c;
}

bool Condition::text(std::string_view text) const { return folded_text(folded(text)); }

// Expects t folded already, as text() and the words said deliver it, and folds only the
// condition's value. The numeric operators do not apply to texts and give false.
bool Condition::folded_text(std::string_view t) const {
  std::string v = folded(trim_unicode(value));
  switch (op) {
    // memmem's two-way search keeps long texts (the words said) fast.
    case Op::contains: return v.empty() || ::memmem(t.data(), t.size(), v.data(), v.size()) != nullptr;
    case Op::is: return t == v;
    case Op::isNot: return t != v;
    case Op::startsWith: return t.starts_with(v);
    case Op::endsWith: return t.ends_with(v);
    default: return false;
  }
}

bool Condition::number(double x) const {
  // Reads the typed value with either decimal mark, so "1,5" is 1.5. A value that is not a number
  // makes the condition fail instead of raising an error.
  std::string v(trim_unicode(value));
  for (char& ch : v)
    if (ch == ',') ch = '.';
  std::string_view digits = v;
  // from_chars takes no leading plus, so it is dropped here; the sign comparison below then turns
  // away "+-5", which would otherwise pass as -5.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || digits.starts_with('-') != v.starts_with('-')) return false;
  double n = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The number must fill the whole value: "10 min" fails.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return false;
  switch (op) {
    // Only "is" rounds the measured value. A length of 45.2 minutes is 45 and is also more than
    // 45, while "is 1.5" can never hold.
    case Op::is: return std::round(x) == n;
    case Op::moreThan: return x > n;
    case Op::lessThan: return x < n;
    default: return false;
  }
}

FolderRules FolderRules::with_mode(Mode m) const {
  FolderRules out = *this;
  out.mode = m;
  // Gives a folder switched to static rules one condition to fill in. Its value is blank, so it
  // files nothing yet. Existing groups are kept through every change of mode.
  if (m == Mode::rules && out.groups.empty()) out.groups.push_back({Condition::make(Field::eventTitle)});
  return out;
}

bool FolderRules::matches(const Subject& s) const {
  if (mode != Mode::rules) return false;
  for (const auto& group : groups) {
    // An empty group has no condition to fail, so without this skip it would match every
    // recording.
    if (group.empty()) continue;
    bool all = true;
    for (const auto& c : group) {
      // A blank value fails the whole group, even with "is not"; otherwise a half-written
      // "contains" condition would accept any text.
      if (trim_unicode(c.value).empty() || !holds(c, s)) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

Result<Folders> parse_folders(std::string_view text) {
  json::Reader r(text);
  Folders out;
  std::set<std::string> names;
  if (r.peek() != json::Kind::object && r.ok()) r.fail("expected an object");
  r.object([&](std::string_view name) {
    std::string n(name);
    // Without this check a repeated name would reach the same entry through out[n], and its groups
    // would be appended to the first ones.
    if (!names.insert(n).second) return r.fail(fmt::format("duplicate folder `{}`", n));
    read_rules(r, out[n]);
  });
  r.finish();
  // Tested after finish, so that an error found at the end of the text counts too. Any failure
  // discards all folders read so far.
  if (!r.ok()) return r.error();
  return out;
}

// Must write what parse_folders accepts: keys instead of enum numbers, and all four fields of each
// condition.
Json to_json(const Folders& folders) {
  Json out = Json::object();
  for (const auto& [name, rules] : folders) {
    Json groups = Json::array();
    for (const auto& g : rules.groups) {
      Json group = Json::array();
      for (const auto& c : g) group.push_back(condition_json(c));
      groups.push_back(std::move(group));
    }
    out[name] = Json{{"mode", key(rules.mode)}, {"groups", std::move(groups)}, {"prompt", rules.prompt}};
  }
  return out;
}

Result<std::optional<Folders>> read(const std::filesystem::path& library) {
  return files::read_optional<Folders>(library / "folders.json");
}

// Hides a read error behind an empty result. Code that goes on to save needs read instead, or it
// would replace an unreadable file with a nearly empty one.
Folders read_or_empty(const std::filesystem::path& library) {
  auto r = read(library);
  return r && *r ? std::move(**r) : Folders{};
}

FolderRules rules_for(const Folders* folders, std::string_view name) {
  if (!folders) return {};
  auto it = folders->find(std::string(name));
  return it == folders->end() ? FolderRules{} : it->second;
}

void set(Folders& folders, const std::string& name, const FolderRules& rules) {
  // Empty rules leave no entry, which lets save see when no folder has rules left.
  if (rules.empty())
    folders.erase(name);
  else
    folders[name] = rules;
}

Result<> save(const std::filesystem::path& library, const Folders& folders) {
  auto path = library / "folders.json";
  // No rules means no file, which read reports as none. A file already gone is not an error.
  if (folders.empty()) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
      return Error(ec.message()).context("removing {}", path.string());
    return {};
  }
  return state_file::replace(path, state_file::render(to_json(folders)));
}

// Changes one folder's rules and returns the result; with write false it is only a preview. change
// works on a copy, after the file has been read without error.
Result<FolderRules> edit(const std::filesystem::path& library, const std::string& name,
                         const std::function<void(FolderRules&)>& change, bool write) {
  auto current = TRY(read(library));
  Folders folders = current ? std::move(*current) : Folders{};
  FolderRules rules = rules_for(folders, name);
  change(rules);
  // Looks idle but supplies the first condition when change has set the mode to rules directly and
  // left no groups.
  rules = rules.with_mode(rules.mode);
  set(folders, name, rules);
  if (write) TRY(save(library, folders));
  return rules;
}

Result<> move(const std::filesystem::path& library, const std::string& from, const std::optional<std::string>& to) {
  auto current = TRY(read(library));
  if (!current) return {};
  Folders folders = std::move(*current);
  auto it = folders.find(from);
  if (it == folders.end()) return {};
  // The rules are moved out before erase, which invalidates the iterator. With a new name they
  // replace any entry there; without one they are dropped.
  FolderRules rules = std::move(it->second);
  folders.erase(it);
  if (to) set(folders, *to, rules);
  return save(library, folders);
}

// Returns pointers into subjects, in its order, so the vector must stay alive and unchanged while
// they are used.
std::vector<const Subject*> past_matches(const std::vector<Subject>& subjects, const FolderRules& rules) {
  // The words said are unpacked and folded recording by recording: much of
  // them is shared out over several threads.
  bool said = false;
  for (const auto& group : rules.groups)
    for (const Condition& c : group) said = said || c.field == Field::said;
  std::size_t text = 0;
  if (said) {
    for (const auto& s : subjects) {
      if (s.said) {
        text += s.said->folded_transcript.size();
      } else if (s.transcript) {
        for (const auto& t : *s.transcript) text += t.text.size();
      }
    }
  }
  constexpr std::size_t kPerWorker = std::size_t{4} << 20;
  // Below 4 << 20 = 4194304 bytes of text, or with no condition on words said, one worker does it
  // all.
  const std::size_t workers = text < kPerWorker ? 1 : parallel::workers_for(text, kPerWorker, 12);
  // char rather than bool: vector<bool> packs neighbours into one byte, and threads writing to
  // them would race.
  std::vector<char> hit(subjects.size());
  parallel::for_each(subjects.size(), workers, [&](std::size_t, std::size_t i) {
    const Subject& s = subjects[i];
    hit[i] = s.done && !s.folder && rules.matches(s);
  });
  std::vector<const Subject*> out;
  for (std::size_t i = 0; i < subjects.size(); ++i)
    if (hit[i]) out.push_back(&subjects[i]);
  return out;
}

std::optional<std::string> problem_renaming(const std::vector<std::string>& names, std::string_view current,
                                            std::string_view typed) {
  std::string_view t = trim_unicode(typed);
  if (t.empty()) return "A folder needs a name.";
  if (t == current || names.empty()) return std::nullopt;
  std::string want = lower(t);
  for (const auto& n : names)
    if (n != current && lower(n) == want) return fmt::format("There's already a folder called “{}”.", t);
  return std::nullopt;
}

// filed_by is set even when no folder was found ("none") or the user took the recording out
// ("hand"), so such a recording is not filed again.
bool needs_filing(const Subject& s) { return s.done && !s.folder && !s.filed_by; }

Filing choose(const Folders& folders, const std::vector<std::string>& names, const Subject& s,
              const std::optional<std::string>& suggested) {
  // The order of names decides between several matching folders: the first wins, ahead of any
  // suggestion.
  for (const auto& name : names)
    if (rules_for(folders, name).matches(s)) return {name, "rules"};
  // Only a folder of the library: the analysis may name any.
  if (suggested && std::find(names.begin(), names.end(), *suggested) != names.end()) {
    FolderRules r = rules_for(folders, *suggested);
    // A suggestion counts only while its folder is in AI mode and has a prompt that is not blank.
    if (r.mode == Mode::ai && !trim_unicode(r.prompt).empty()) return {*suggested, "ai"};
  }
  return {std::nullopt, "none"};
}

Result<std::vector<std::pair<std::size_t, Filing>>> plan_filing(const std::filesystem::path& library,
                                                                const std::vector<Subject>& subjects,
                                                                const std::vector<std::string>& names) {
  auto current = TRY(read(library));
  Folders folders = current ? std::move(*current) : Folders{};
  std::vector<std::pair<std::size_t, Filing>> out;
  // i is the position in subjects. file_finished uses it on recordings, which works because
  // subjects() makes one subject per recording in the same order.
  for (std::size_t i = 0; i < subjects.size(); ++i)
    if (needs_filing(subjects[i])) out.emplace_back(i, choose(folders, names, subjects[i], subjects[i].suggested_folder));
  return out;
}

Result<> file_finished(const std::filesystem::path& library, std::vector<Recording>& recordings,
                       const std::vector<std::string>& names) {
  auto plan = TRY(plan_filing(library, subjects(recordings), names));
  std::vector<std::string> failed;
  for (const auto& [i, filing] : plan) {
    Recording& r = recordings[i];
    // A failure is noted and the loop goes on, so one bad recording does not hold up the rest; the
    // error returned at the end names each one that failed.
    if (auto done = filing::file_on_its_own(r, filing.folder, filing.filed_by); !done)
      failed.push_back(fmt::format("{} ({:#})", r.meta.id, done.error()));
  }
  if (!failed.empty())
    return Error::msg("Could not file {} of {} recordings: {}", failed.size(), plan.size(), fmt::join(failed, "; "));
  return {};
}

std::uint64_t uuid() {
  std::uint64_t v = 0;
  auto* p = reinterpret_cast<unsigned char*>(&v);
  size_t got = 0;
  while (got < sizeof v) {
    // getrandom may deliver fewer bytes than asked or fail when interrupted, so the loop asks for
    // the remainder until all 8 are there.
    ssize_t n = ::getrandom(p + got, sizeof v - got, 0);
    if (n > 0) got += static_cast<size_t>(n);
  }
  return v;
}

}  // namespace folder_rules
