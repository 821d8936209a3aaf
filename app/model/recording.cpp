#include "app/model/recording.h"

#include "app/model/folder_rules.h"
#include "app/model/shown.h"

#include <fstream>

#include <signal.h>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <system_error>

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "core/files.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace fs = std::filesystem;

namespace {

// Reads an optional record file; any failure counts as absent.
template <class T>
std::optional<T> read_record(const fs::path& p, const files::Within& library) {
  Result<std::optional<T>> r = files::read_optional<T>(p, &library);
  if (!r) return std::nullopt;
  return std::move(*r);
}
template <class T>
std::optional<T> read_record(const files::OpenFolder& folder, const char* name) {
  Result<std::optional<T>> r = files::read_optional<T>(folder, name);
  if (!r) return std::nullopt;
  return std::move(*r);
}


// note.json with corrections.json applied, as load reads them.
std::optional<library::Note> note_in(const files::OpenFolder& dir, const std::optional<Json>& corrections) {
  // A missing note.json fails the read as any other problem does.
  Result<library::Note> n = note::read(dir, corrections);
  if (!n) return std::nullopt;
  return std::move(*n);
}

// The linked event's title, if the recording takes it.
const std::string* linked_event_title(const Recording& r, bool allow_empty) {
  if (!r.calendar || r.is_memo() || !r.calendar->event_id || !r.calendar->title) return nullptr;
  if (!allow_empty && r.calendar->title->empty()) return nullptr;
  return &*r.calendar->title;
}

// Recording::title without a copy: the text lives in r, or in made when it
// has to be put together.
std::string_view title_text(const Recording& r, std::string& made) {
  if (const std::string* event = linked_event_title(r, false)) return *event;
  bool note_title_empty = false;
  if (r.note && r.note->title) {
    if (!r.note->title->empty()) return *r.note->title;
    note_title_empty = true;
  }
  if (!note_title_empty && r.meta.title && !r.meta.title->empty()) return *r.meta.title;
  if (auto at = Recording::recorded_at(r)) {
    made = fmt::format("Recording of {} {} {} at {}", moment::weekday_name(at->weekday), at->date.day,
                       moment::month_name(at->date.month), moment::hh_mm(*at));
    return made;
  }
  return r.meta.id;
}

// Whether the speaker stands for the user: marked so, or any speaker of a memo.
bool is_owner(const Recording& r, const Speaker& s) { return s.is_owner || r.is_memo(); }

bool is_memo_note(const Recording& r) { return r.note->kind && std::string_view(*r.note->kind) == "memo"; }

// Whether an action of the note with this owner is the user's.
bool is_my_action(const Recording& r, std::optional<std::string_view> owner) {
  if (is_memo_note(r)) return true;
  if (!owner || !r.transcript) return false;
  for (const Speaker& s : r.transcript->speakers)
    if (s.label == *owner && is_owner(r, s)) return true;
  return false;
}

// The hash of a recorded_at text that Recording::parsed_from keeps, never 0.
std::size_t parsed_hash(std::string_view text) { return std::hash<std::string_view>{}(text) | 1; }

// The local moment of the parts a recording keeps: the wall clock at the
// offset, as the C library gives it for that offset.
moment::Local moment_of(const Recording::Moment& m) {
  moment::Local t;
  t.seconds = m.seconds;
  t.fraction = m.fraction;
  t.offset = m.offset;
  std::int64_t wall = m.seconds + m.offset, days = wall / 86400, rem = wall % 86400;
  if (rem < 0) rem += 86400, --days;
  t.date = moment::civil_from_days(days);
  t.hour = int(rem / 3600);
  t.minute = int(rem / 60 % 60);
  t.second = int(rem % 60);
  t.weekday = moment::weekday(t.date);
  return t;
}

bool same_moment(const moment::Local& a, const moment::Local& b) {
  return a == b && a.date == b.date && a.hour == b.hour && a.minute == b.minute && a.second == b.second &&
         a.weekday == b.weekday && a.offset == b.offset;
}

// A left-out note's actions into one block.
void pack_actions(Recording& r) {
  r.note_actions = PackedActions(r.note->actions);
  std::vector<Action>().swap(r.note->actions);
}

// The packed actions back in the note, which stays left out.
void unpack_actions(Recording& r) {
  if (r.note_actions.empty()) return;
  r.note->actions = r.note_actions.unpack();
  r.note_actions = PackedActions();
}

bool folded_contains(std::string_view text, std::string_view key, std::string& buf) {
  buf.clear();
  library::fold_into(text, buf);
  return buf.find(key) != std::string::npos;
}

// What the first pass reads of transcript.json. The list needs the last
// turn's end only without a duration in meta.json: with one, only the start
// of a large file is read, for its speakers (the second pass reads it whole
// and puts right what the start did not tell).
std::optional<library::TranscriptHead> read_head(const fs::path& path, const files::Within& library, bool needs_end) {
  if (needs_end) return read_record<library::TranscriptHead>(path, library);
  thread_local std::string start;
  bool whole = false;
  if (!files::read_start(path, start, 8192, files::size_cap(path), whole, &library)) return std::nullopt;
  if (!whole)
    if (auto head = library::TranscriptHead::from_start(start)) return head;
  return read_record<library::TranscriptHead>(path, library);
}

// What the list keeps of the speakers: all but the evidence, which only the
// speakers sheet shows (from the file read whole).
void leave_out_details(std::vector<Speaker>& speakers) {
  for (Speaker& s : speakers) s.evidence.reset();
  speakers.shrink_to_fit();
}

// The first turn each unknown term names.
std::vector<library::Turn> named_turns(const std::vector<library::Turn>& turns,
                                       const std::vector<library::UnknownTerm>& terms) {
  std::vector<library::Turn> out;
  for (const library::UnknownTerm& term : terms)
    if (term.turn)
      for (const library::Turn& turn : turns)
        if (turn.i == *term.turn) {
          out.push_back(turn);
          break;
        }
  return out;
}

// The folded text of a transcript: the speakers' display names, then the
// turns' texts, each followed by a NUL.
recording::Text made_text(const library::Transcript& t, const std::vector<library::UnknownTerm>& terms) {
  // Folded into this thread's room, then kept in one block of its size.
  thread_local std::string room;
  room.clear();
  recording::Text out;
  for (const Speaker& s : t.speakers) {
    library::fold_into(s.display, room);
    room += '\0';
  }
  out.turns_at = room.size();
  for (const library::Turn& turn : t.turns) {
    library::fold_into(turn.text, room);
    room += '\0';
    if (turn.text.find('\0') != std::string::npos) out.nul_in_turns = true;
  }
  out.folded = PackedText(room);
  out.term_turns = named_turns(t.turns, terms);
  if (room.capacity() > (std::size_t{4} << 20)) std::string().swap(room);
  return out;
}

}  // namespace

std::optional<Recording> Recording::load(const fs::path& folder, const files::Within* given, Pass pass) {
  std::optional<files::Within> own;
  const files::Within& library = given ? *given : own.emplace(folder.parent_path());
  // The folder is opened once; its files are read relative to it.
  const files::OpenFolder dir(folder, &library);
  std::optional<Meta> meta = read_record<Meta>(dir, "meta.json");
  if (!meta) return std::nullopt;
  Recording r;
  r.folder = folder;
  r.from_folder = true;
  r.meta = std::move(*meta);
  r.meta.id = meta::id_or_folder(r.meta.id, folder);
  if (r.meta.id.empty()) return std::nullopt;
  if (r.meta.recorded_at) {
    // Kept only where its parts give back the very moment parse makes.
    std::optional<moment::Local> at = moment::parse(*r.meta.recorded_at);
    if (at) r.parsed_at = {at->seconds, at->fraction, std::int32_t(at->offset), true};
    if (!at || same_moment(moment_of(r.parsed_at), *at)) r.parsed_from = parsed_hash(*r.meta.recorded_at);
  }

  std::optional<Json> corrections = read_record<Json>(dir, "corrections.json");
  if (corrections && corrections->is_array()) r.word_fixes = corrections->size();
  if (pass == Pass::Whole) {
    r.note = note_in(dir, corrections);
  } else if (Result<library::NoteHead> head = note::read_head(dir, corrections)) {
    r.note = std::move(head->note);
    r.note_ideas = head->ideas;
    r.note_left_out = true;
    pack_actions(r);
  }

  Result<std::optional<library::Analysis>> analysis = files::read_optional<library::Analysis>(dir, "analysis.json");
  if (analysis && *analysis) {
    if ((*analysis)->unknown_terms) r.unknown_terms = std::move(*(*analysis)->unknown_terms);
    r.suggested_folder = std::move((*analysis)->folder);
    r.fixes = (*analysis)->corrections ? (*analysis)->corrections->size() : 0;
  } else if (!analysis) {
    // Another key of the wrong type hides the folder and fixes, not the words.
    if (auto terms = read_record<library::AnalysisTerms>(dir, "analysis.json"))
      if (terms->unknown_terms) r.unknown_terms = std::move(*terms->unknown_terms);
  }
  if (pass == Pass::Head) {
    if (auto head = read_head(folder / "transcript.json", library, !r.meta.duration)) {
      leave_out_details(head->speakers);
      r.transcript.emplace().speakers = std::move(head->speakers);
      r.turn_count = head->turns;
      r.transcript_end = head->end;
      r.turns_left_out = true;
    }
    r.text_pending = true;
  } else {
    r.transcript = read_record<library::Transcript>(dir, "transcript.json");
    if (r.transcript) {
      recording::Text text = made_text(*r.transcript, *r.unknown_terms);
      r.folded_transcript = std::move(text.folded);
      r.folded_turns_at = text.turns_at;
      r.nul_in_turns = text.nul_in_turns;
      r.turn_count = r.transcript->turns.size();
      if (!r.transcript->turns.empty()) r.transcript_end = r.transcript->turns.back().end;
      if (pass == Pass::Listed) recording::leave_out_turns(r);
    }
  }
  if (auto state = read_record<UserState>(dir, "state.json")) r.state = std::move(*state);
  r.calendar = read_record<CalendarLink>(dir, "calendar.json");
  return r;
}

Recording Recording::clone(const Recording& r) { return r; }

RunState Recording::run_state(const Recording& r) {
  if (r.meta.status) {
    std::string_view s = *r.meta.status;
    if (s == "waiting") return RunState::Waiting;
    if (s == "stopped") return RunState::Stopped;
    if (s == "failed") return RunState::Failed;
    if (s == "done") return RunState::Done;
    if (s == "silent") return RunState::Silent;
    if (s == "needs_claude") return RunState::NeedsClaude;
    if (s == "processing") {
      if (!r.meta.pid) return RunState::Processing;
      if (*r.meta.pid <= 0) return RunState::Stopped;
      return ::kill(*r.meta.pid, 0) == 0 ? RunState::Processing : RunState::Stopped;
    }
  }
  return r.note ? RunState::Done : RunState::Stopped;
}

bool Recording::is_step_done(const Recording& r, int step) {
  if (run_state(r) == RunState::Done) return true;
  if (step >= 0 && step < 6 && r.meta.step_seconds && r.meta.step_seconds->contains(kSteps[step])) return true;
  std::int64_t s = r.meta.step ? std::clamp<std::int64_t>(*r.meta.step, 1, 6) : 1;
  return step + 1 < s;
}

bool Recording::audio_ready(const Recording& r) {
  std::error_code ec;
  if (!fs::exists(r.folder / "audio.wav", ec)) return false;
  if (run_state(r) == RunState::Done) return true;
  if (r.meta.step_seconds && r.meta.step_seconds->contains("audio")) return true;
  return r.meta.step && *r.meta.step >= 2;
}

std::optional<moment::Local> Recording::recorded_at(const Recording& r) {
  if (!r.meta.recorded_at) return std::nullopt;
  if (r.parsed_from && r.parsed_from == parsed_hash(*r.meta.recorded_at))
    return r.parsed_at.parsed ? std::optional(moment_of(r.parsed_at)) : std::nullopt;
  return moment::parse(*r.meta.recorded_at);
}

std::string Recording::title(const Recording& r) {
  std::string made;
  return shown::cut(title_text(r, made));
}

std::string Recording::short_title(const Recording& r) {
  std::optional<std::string> taken;
  if (const std::string* event = linked_event_title(r, true)) taken = *event;
  else if (r.note && r.note->title) taken = *r.note->title;
  else if (r.meta.title) taken = *r.meta.title;
  if (taken && !taken->empty()) return shown::cut(*taken);
  if (auto at = recorded_at(r))
    return fmt::format("{} {} {} · {}", moment::weekday_short(at->weekday), at->date.day,
                       moment::month_short(at->date.month), moment::hh_mm(*at));
  return r.meta.id;
}

std::vector<Speaker> Recording::speakers(const Recording& r, const library::Transcript* whole) {
  std::vector<Speaker> out;
  if (whole) out = whole->speakers;
  else if (r.transcript) out = r.transcript->speakers;
  for (Speaker& s : out) s.is_owner = is_owner(r, s);
  return out;
}

std::size_t Recording::turns(const Recording& r) {
  if (!r.transcript) return 0;
  return r.turns_left_out ? r.turn_count : r.transcript->turns.size();
}

std::optional<double> Recording::last_end(const Recording& r) {
  if (!r.transcript) return std::nullopt;
  if (r.turns_left_out) return r.transcript_end;
  if (r.transcript->turns.empty()) return std::nullopt;
  return r.transcript->turns.back().end;
}

std::size_t Recording::ideas(const Recording& r) {
  if (!r.note) return 0;
  if (r.note_left_out) return r.note_ideas;
  return r.note->ideas ? r.note->ideas->size() : 0;
}

std::vector<Action> Recording::my_actions(const Recording& r) {
  std::vector<Action> out;
  if (!r.note) return out;
  std::vector<Action> room;
  for (const Action& a : recording::actions(r, room))
    if (is_my_action(r, a.owner)) out.push_back(a);
  return out;
}

std::size_t Recording::my_action_count(const Recording& r) {
  std::size_t n = 0;
  recording::action_keys(r, [&](std::string_view, std::optional<std::string_view> owner) {
    if (is_my_action(r, owner)) ++n;
  });
  return n;
}

std::size_t Recording::open_my_actions(const Recording& r) {
  std::size_t n = 0;
  const auto& done = r.state->actions_done;
  recording::action_keys(r, [&](std::string_view id, std::optional<std::string_view> owner) {
    if (is_my_action(r, owner) && done.find(std::string(id)) == done.end()) ++n;
  });
  return n;
}

bool Recording::is_mine(const Recording& r, const Action& action) {
  if (!r.note) return false;
  if (is_memo_note(r)) return true;
  bool mine = false;
  recording::action_keys(r, [&](std::string_view id, std::optional<std::string_view> owner) {
    if (!mine && id == action.id && is_my_action(r, owner)) mine = true;
  });
  return mine;
}

std::size_t Recording::unsure_speakers(const Recording& r) {
  std::size_t n = 0;
  if (!r.transcript) return n;
  // speakers(r) differs from these only in is_owner, which is not read here.
  for (const Speaker& s : r.transcript->speakers) {
    bool settled;
    if (s.sure) settled = *s.sure;
    else
      settled = s.name && (s.confirmed || (s.source && *s.source == "voice") ||
                           (s.confidence && *s.confidence == "high"));
    if (!settled) ++n;
  }
  return n;
}

bool Recording::matches(const Recording& r, std::string_view search) {
  return recording::matches_key(r, recording::search_key(search));
}

namespace recording {

std::string search_key(std::string_view search) {
  // fold lower-cases already; the key is compared with folded texts.
  return library::fold(strings::trim_unicode(search));
}

bool matches_key(const Recording& r, std::string_view key) {
  std::string buf;
  return matches_key(r, key, buf);
}

std::string folded_title(const Recording& r) {
  std::string made;
  return library::fold(title_text(r, made));
}

bool matches_key(const Recording& r, std::string_view key, std::string& buf, const std::string_view* folded_title) {
  if (key.empty()) return true;
  if (folded_title) {
    if (folded_title->find(key) != std::string_view::npos) return true;
  } else {
    std::string made;
    if (folded_contains(title_text(r, made), key, buf)) return true;
  }
  if (!r.transcript) return false;
  if (r.text_pending) {
    // Until the second pass brings the text, what is loaded: the speakers.
    for (const Speaker& s : r.transcript->speakers)
      if (folded_contains(s.display, key, buf)) return true;
    return false;
  }
  bool unfolded = r.folded_transcript.empty() && !r.turns_left_out &&
                  !(r.transcript->speakers.empty() && r.transcript->turns.empty());
  if (unfolded || key.find('\0') != std::string_view::npos) {
    // Not loaded from a folder, or the separator itself: each text on its own.
    std::optional<library::Transcript> read;
    const library::Transcript* t = with_turns(r, read);
    if (!t) return false;
    for (const Speaker& s : t->speakers)
      if (folded_contains(s.display, key, buf)) return true;
    for (const library::Turn& turn : t->turns)
      if (folded_contains(turn.text, key, buf)) return true;
    return false;
  }
  // Speakers' display names, then the turns (marking memo owners changes nothing here),
  // unpacked into this thread's room.
  thread_local std::string room;
  bool found = r.folded_transcript.contains(key, room);
  if (room.capacity() > (std::size_t{4} << 20)) std::string().swap(room);
  return found;
}

std::optional<Text> read_text(const Recording& r, const files::Within& library) {
  auto t = read_record<library::Transcript>(r.folder / "transcript.json", library);
  if (!t) return std::nullopt;
  Text text = made_text(*t, *r.unknown_terms);
  text.head = library::TranscriptHead::of(std::move(*t));
  return text;
}

void take_text(Recording& r, std::optional<Text> read) {
  r.text_pending = false;
  if (!read) {
    r.transcript.reset();
    r.turns_left_out = false;
    r.turn_count = 0;
    r.transcript_end.reset();
    r.folded_transcript.clear();
    r.folded_turns_at = 0;
    r.nul_in_turns = false;
    r.term_turns.reset();
    return;
  }
  Text& text = *read;
  // Turns read meanwhile for the open note stay held.
  if (!r.transcript || r.turns_left_out) {
    if (!r.transcript) r.transcript.emplace();
    leave_out_details(text.head.speakers);
    if (r.transcript->speakers != text.head.speakers) r.transcript->speakers = std::move(text.head.speakers);
    r.turn_count = text.head.turns;
    r.transcript_end = text.head.end;
    r.turns_left_out = true;
  }
  r.folded_transcript = std::move(text.folded);
  r.folded_turns_at = text.turns_at;
  r.nul_in_turns = text.nul_in_turns;
  r.term_turns = std::move(text.term_turns);
}

std::optional<library::Transcript> whole_transcript(const Recording& r) {
  if (!r.transcript) return std::nullopt;
  if (!r.turns_left_out) return *r.transcript;
  const files::Within library(r.folder.parent_path());
  return read_record<library::Transcript>(r.folder / "transcript.json", library);
}

const library::Transcript* with_turns(const Recording& r, std::optional<library::Transcript>& room) {
  if (!r.transcript) return nullptr;
  if (!r.turns_left_out) return &*r.transcript;
  room = whole_transcript(r);
  return room ? &*room : nullptr;
}

bool hold_turns(Recording& r) {
  if (!r.turns_left_out) return true;
  auto whole = whole_transcript(r);
  if (!whole) return false;
  // The file as it is now: its speakers and turns together.
  r.transcript = std::move(*whole);
  r.turn_count = r.transcript->turns.size();
  r.transcript_end = r.turn_count ? std::optional(r.transcript->turns.back().end) : std::nullopt;
  r.turns_left_out = false;
  r.term_turns.reset();
  return true;
}

void leave_out_turns(Recording& r) {
  if (!r.transcript || r.turns_left_out) return;
  r.term_turns = named_turns(r.transcript->turns, *r.unknown_terms);
  r.turn_count = r.transcript->turns.size();
  r.transcript_end = r.turn_count ? std::optional(r.transcript->turns.back().end) : std::nullopt;
  std::vector<library::Turn>().swap(r.transcript->turns);
  leave_out_details(r.transcript->speakers);
  r.turns_left_out = true;
}

std::optional<library::Note> whole_note(const Recording& r) {
  if (!r.note) return std::nullopt;
  if (!r.note_left_out) return *r.note;
  const files::Within library(r.folder.parent_path());
  const files::OpenFolder dir(r.folder, &library);
  return note_in(dir, read_record<Json>(dir, "corrections.json"));
}

const library::Note* with_note(const Recording& r, std::optional<library::Note>& room) {
  if (!r.note) return nullptr;
  if (!r.note_left_out) return &*r.note;
  room = whole_note(r);
  if (!room && !r.note_actions.empty()) {
    // What is held, its actions unpacked.
    room = *r.note;
    room->actions = r.note_actions.unpack();
  }
  return room ? &*room : &*r.note;
}

const std::vector<Action>& actions(const Recording& r, std::vector<Action>& room) {
  if (r.note_actions.empty()) {
    if (r.note) return r.note->actions;
    room.clear();
    return room;
  }
  room = r.note_actions.unpack();
  return room;
}

std::size_t action_count(const Recording& r) {
  if (!r.note) return 0;
  return r.note_actions.empty() ? r.note->actions.size() : r.note_actions.size();
}

bool hold_note(Recording& r) {
  if (!r.note_left_out) return true;
  auto whole = whole_note(r);
  if (!whole) {
    // What the list keeps stays, its actions where a held note has them.
    unpack_actions(r);
    return false;
  }
  // The file as it is now.
  r.note = std::move(*whole);
  r.note_left_out = false;
  r.note_ideas = 0;
  r.note_actions = PackedActions();
  return true;
}

void leave_out_note(Recording& r) {
  if (!r.note || r.note_left_out) return;
  library::Note& n = *r.note;
  library::Note kept;
  kept.kind = std::move(n.kind);
  kept.title = std::move(n.title);
  kept.actions = std::move(n.actions);
  r.note_ideas = n.ideas ? n.ideas->size() : 0;
  r.note = std::move(kept);
  r.note_left_out = true;
  pack_actions(r);
}

bool hold(Recording& r) {
  bool turns = hold_turns(r);
  return hold_note(r) && turns;
}

void leave_out(Recording& r) {
  leave_out_turns(r);
  leave_out_note(r);
}

void said(const Recording& r, std::string& out) {
  out.clear();
  if (!r.transcript) return;
  if (r.turns_left_out && !r.text_pending && !r.nul_in_turns) {
    // The folded turns joined by one space: folding leaves a space between
    // two texts as it is, so this is the fold of the joined texts.
    std::string_view whole = r.folded_transcript.view(out);
    std::size_t at = std::min<std::size_t>(r.folded_turns_at, whole.size());
    if (whole.data() == out.data()) out.erase(0, at);
    else
      out.assign(whole.substr(at));
    if (!out.empty()) out.pop_back();
    std::replace(out.begin(), out.end(), '\0', ' ');
    for (unsigned char ch : out)
      if (ch >= 0x80) {
        out = strings::lower(out);
        break;
      }
    return;
  }
  std::optional<library::Transcript> read;
  const library::Transcript* t = with_turns(r, read);
  if (!t) return;
  std::vector<std::string_view> texts;
  texts.reserve(t->turns.size());
  for (const library::Turn& turn : t->turns) texts.push_back(turn.text);
  out = folder_rules::said_text(texts);
}

}  // namespace recording

namespace recording {

std::optional<std::vector<std::string>> command_line(std::int32_t pid) { return proc_strings(pid, "cmdline"); }

std::optional<std::vector<std::string>> proc_strings(std::int32_t pid, const char* file) {
  if (pid <= 0) return std::nullopt;
  // A process may end while it is read: that is a failed read, never a throw.
  std::string text;
  if (!files::read_whole("/proc/" + std::to_string(pid) + "/" + file, text, 4 * files::kMiB, false)) return std::nullopt;
  std::vector<std::string> out;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t nul = std::min(text.find('\0', start), text.size());
    out.push_back(text.substr(start, nul - start));
    start = nul + 1;
  }
  return out;
}

bool shows_pipeline(const std::vector<std::string>& line, std::string_view id) {
  auto is_kavro = [](std::string_view part) {
    if (auto slash = part.rfind('/'); slash != std::string_view::npos) part.remove_prefix(slash + 1);
    return part == "kavro";
  };
  // The command itself, or a script an interpreter runs (`python3 …/kavro`,
  // `/bin/sh …/kavro`, `uv run …/kavro`): the pipeline named before `--id`.
  bool named = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == "--id") {
      if (!named) return false;
      for (std::size_t j = i + 1; j < line.size() && line[j].rfind("--", 0) != 0; ++j)
        if (line[j] == id) return true;
      return false;
    }
    named = named || is_kavro(line[i]);
  }
  return false;
}

bool run_alive(std::int32_t pid, std::string_view id) {
  if (pid <= 0 || ::kill(pid, 0) != 0) return false;
  auto line = command_line(pid);
  return !line || shows_pipeline(*line, id);
}

}  // namespace recording
