/*
 * Holds the logic behind the sheet that starts a redo: its texts, the choice of the starting step,
 * the instructions file and the keys that queue the run. The start is an optional index into the
 * vector from steps(); toggled moves it, and kept_note and written_note put its consequences into
 * words. The instructions live in the recording's folder, read and written trimmed of nothing but
 * what write_instructions strips. FileBefore must be read before a file is changed, so that
 * restore can put the earlier state back.
 */
#include "app/model/reprocess_sheet.h"

#include <memory>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unicode/regex.h>

#include "app/model/time_left.h"
#include "core/files.h"
#include "core/moment.h"
#include "core/strings.h"

namespace fs = std::filesystem;

namespace reprocess {

// Each pair is a label and the text it adds. Texts ending in a space are openings for the user to
// complete.
std::vector<Idea> ideas(bool memo) {
  if (memo)
    return {
        {"Write the note in English", "Write the note in English."},
        {"Only to-dos with a date", "Only list things to do that have a date."},
        {"What it is about", "This memo is about "},
    };
  return {
      {"Check my emails for urgency",
       "Check my emails with the people in this call to judge how urgent each decision is, and say so next to it."},
      {"Write the note in English", "Write the note in English."},
      {"Only actions with an owner and a date", "Only list actions that have an owner and a date."},
      {"Who's who", "Who's who: "},
  };
}

bool mentions_mail(std::string_view text) {
  // Compiled once, on the first call, and kept for later ones. The word boundaries let "e-mail"
  // and "Inbox" match but not "mailbox". If compiling fails the pointer stays null and each call
  // answers false.
  static const std::unique_ptr<icu::RegexPattern> pattern = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(R"(\b(e-?mails?|mails?|inbox|gmail|courriels?)\b)"), UREGEX_CASE_INSENSITIVE,
        status));
    if (U_FAILURE(status)) p.reset();
    return p;
  }();
  if (!pattern || text.empty()) return false;
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(s, status));
  if (U_FAILURE(status)) return false;
  return m->find(status) && U_SUCCESS(status);
}

Flow flow(std::span<const float> widths, float row_height, float gap, float available) {
  Flow out;
  if (widths.empty()) return out;
  out.places.push_back({0, 0});
  float x = widths[0] + gap, y = 0;
  for (std::size_t i = 1; i < widths.size(); ++i) {
    float w = widths[i];
    float at = x;
    // Only the item's own width counts, not the gap after it. With widths 50, 60, 40, a gap of 10,
    // rows of 20 and 120 available, the second item ends exactly at 120 and stays; the third
    // starts a row at y 30, and the height is 50. An item wider than the space gets a row to
    // itself.
    if (x + w > available) {
      y += row_height + gap;
      at = 0;
    }
    out.places.push_back({at, y});
    x = at + w + gap;
  }
  out.height = row_height + y;
  return out;
}

std::string facts(const Recording& r) {
  std::string out = Recording::title(r);
  if (auto at = Recording::recorded_at(r))
    out += fmt::format(" · {} {} {}", moment::weekday_short(at->weekday), at->date.day,
                       moment::month_short(at->date.month));
  if (auto length = time_left::length(r)) out += " · " + reprocess::short_duration(*length);
  return out;
}

std::string kept_note(const Recording& r, std::optional<std::size_t> start) {
  // These two are there in every case, so the list has a last item to take off and something to
  // stand before the "and".
  std::vector<std::string> items = {"your ticks, which follow their actions into the new note", "the folder"};
  if (!r.is_memo() && r.calendar && r.calendar->event_id && r.calendar->title) items.push_back("the calendar event");
  if (auto names = reprocess::kept(Recording::speakers(r)); !names.empty()) {
    std::string joined = fmt::format("{}", fmt::join(names, ", "));
    std::string item = fmt::format("the names you confirmed ({})", joined);
    // Indexes 0 and 1 are the starts that run the voices step again; from a later start the names
    // are listed without the hint.
    if (start && *start <= 1) item += ", as a hint for Claude";
    items.push_back(std::move(item));
  }
  if (r.word_fixes == 1) items.push_back("your word fix");
  else if (r.word_fixes > 1) items.push_back(fmt::format("your {} word fixes", r.word_fixes));
  std::string last = std::move(items.back());
  items.pop_back();
  return reprocess::sentence(fmt::format("{} and {}", fmt::join(items, ", "), last));
}

std::string written_note(const Recording& r, const std::vector<RedoStep>& steps, std::optional<std::size_t> start) {
  if (!start) return "Nothing.";
  std::string out = reprocess::sentence(fmt::format("{}", fmt::join(reprocess::written(steps, start), ", ")));
  // Index 2 is the words step, so a start up to there makes a new transcript; a later one leaves
  // the transcript as it is.
  if (*start <= 2 && r.word_fixes > 0) out += " Your word fixes are applied again to the new transcript.";
  return out;
}

std::optional<std::size_t> toggled(std::optional<std::size_t> start, int i, std::size_t count) {
  if (i < 0 || std::size_t(i) >= count) return start;
  std::size_t at = std::size_t(i);
  // A later step already runs as part of the redo, so choosing it changes nothing. With five steps
  // and a start of 2, choosing 4 keeps 2, choosing 0 gives 0, and choosing 2 drops that step and
  // gives 3. Dropping the last step leaves no start.
  if (start && at > *start) return start;
  if (start && at == *start) return at + 1 < count ? std::optional<std::size_t>(at + 1) : std::nullopt;
  return at;
}

std::string with_idea(std::string_view instructions, std::string_view sentence) {
  // Only the existing text is trimmed; the added sentence keeps its trailing space, ready for
  // typing.
  std::string_view current = strings::trim(instructions);
  if (current.empty()) return std::string(sentence);
  return fmt::format("{}\n{}", current, sentence);
}

std::string read_instructions(const fs::path& folder) {
  std::string text;
  fs::path path = folder / "instructions.md";
  // A missing file and one that cannot be read both give empty instructions.
  if (!files::read_whole(path, text, files::size_cap(path))) return {};
  return text;
}

Result<> write_instructions(const fs::path& folder, std::string_view text) {
  fs::path target = folder / "instructions.md";
  std::string_view trimmed = strings::trim(text);
  // Blank instructions are stored as no file at all.
  if (trimmed.empty()) {
    std::error_code ec;
    fs::remove(target, ec);  // a file that stays is read again next time: harmless
    return {};
  }
  return files::replace(target, fmt::format("{}\n", trimmed));
}

std::map<std::string, std::string> ticks(const Recording& r) {
  std::map<std::string, std::string> out;
  if (!r.note) return out;
  // Holds the actions if they have to be unpacked; the loop walks a reference that may point here.
  std::vector<Action> room;
  // Ticks are stored by action id but returned by action text. When two ticked actions share a
  // text, the later one's value stays.
  for (const Action& a : recording::actions(r, room))
    if (auto it = r.state->actions_done.find(a.id); it != r.state->actions_done.end()) out[a.text] = it->second;
  return out;
}

Json redo_keys(const RedoStep& start, bool connectors, const std::string& queued_at) {
  Json keys = Json::object();
  keys["redo"] = start.key;
  keys["connectors"] = connectors;
  keys["queued_at"] = queued_at;
  // An explicit null, so the key is present and carries no error text.
  keys["error"] = nullptr;
  keys["status"] = "waiting";
  return keys;
}

bool busy(const Recording& r) {
  RunState s = Recording::run_state(r);
  // Stopped, failed and NeedsClaude do not count as busy.
  return s == RunState::Waiting || s == RunState::Processing;
}

Result<FileBefore> FileBefore::read(const fs::path& path) {
  std::string text;
  auto read = files::read_whole(path, text, files::size_cap(path));
  // Absence is a state worth keeping, held as no bytes. Other failures are returned as errors: if
  // they passed for absence, restore would delete a file that was there.
  if (read.status == files::ReadStatus::Missing) return FileBefore{path, std::nullopt};
  if (!read) return std::unexpected(files::read_error(path, read, files::size_cap(path)));
  return FileBefore{path, std::move(text)};
}

void FileBefore::restore() const {
  Result<> back;
  if (bytes) {
    back = files::replace(path, *bytes);
  } else {
    std::error_code ec;
    fs::remove(path, ec);
    // A file already gone is what was wanted, so it is no failure.
    if (ec && ec != std::errc::no_such_file_or_directory) back = Error::msg("removing {}: {}", path.string(), ec.message());
  }
  // Nothing is returned to the caller, so a failed restore shows only on stderr.
  if (!back) fmt::print(stderr, "Could not put back {}: {:#}\n", path.string(), back.error());
}

}  // namespace reprocess
