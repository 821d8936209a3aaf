/*
 * Runs the sheet that redoes a recording from a chosen step. Free functions compute its texts,
 * chip layout, file contents and JSON keys, and the SheetsPresenter methods tie them to the view.
 * Edits go through change_reprocess, which alters the Sheet::Reprocess state under the write lock
 * and shows again; show_reprocess then fills ReprocessData from that state. The start index is
 * shared by nearly all of it: steps before it are kept, and those from it onward are written
 * again. run_reprocess copies what it needs, writes the recording's files, then marks the
 * recording to go next.
 */
#include "app/reprocess_view.h"

#include <cmath>
#include <memory>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unicode/regex.h>

#include "app/controller.h"
#include "app/model/time_left.h"
#include "app/model/user_state.h"
#include "app/presenters/sheets.h"
#include "app/queue.h"
#include "app/text/text.h"
#include "app/ui/foundation/icons.h"
#include "core/files.h"
#include "core/moment.h"
#include "core/strings.h"

namespace fs = std::filesystem;

namespace reprocess {

// Each idea pairs a chip's label with the sentence it adds. A sentence that ends in a space is an
// opening for the user to finish, and with_idea keeps that space.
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

// Looks for whole words in any case: "Gmail" and "e-mails" match, "mailbox" does not, because of
// the word boundaries. The pattern is compiled once, on the first call; if that fails, every text
// counts as not mentioning mail and no warning is shown.
bool mentions_mail(std::string_view text) {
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
  // The matcher refers to `s` without copying it, so `s` must be a named variable that outlives
  // it.
  std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(s, status));
  if (U_FAILURE(status)) return false;
  return m->find(status) && U_SUCCESS(status);
}

}  // namespace reprocess

namespace reprocess_view {

// Places chips left to right and wraps when the next one would pass the available width. With
// widths 100, 80 and 120, row height 28, gap 8 and 200 available, the second lands at x 108 and
// ends at 188; the third would start at 196, so it goes to (0, 36), and the height is 64. The
// first chip is placed at the origin even when it is too wide.
Flow flow(std::span<const float> widths, float row_height, float gap, float available) {
  Flow out;
  if (widths.empty()) return out;
  out.places.push_back({0, 0});
  float x = widths[0] + gap, y = 0;
  for (std::size_t i = 1; i < widths.size(); ++i) {
    float w = widths[i];
    float at = x;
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

float chip_width(std::string_view label, float plus_width) {
  double sum = 0;
  if (!label.empty())
    for (const auto& [at, advance] : *text::advances(12, 0, 500, 0, false, label)) sum += advance;
  // Rounds the text up to the next half unit: 30.2 becomes 30.5. The small subtraction keeps a sum
  // that is a hair over a half, such as 30.5001, at 30.5 instead of 31.
  float text = float(std::ceil(2 * sum - 0.001) / 2);
  return plus_width + 12 + 8 + text + 12;
}

RedoRow row(const Recording& r, std::optional<std::size_t> start, const std::vector<RedoStep>& steps,
            std::size_t i) {
  const RedoStep& step = steps[i];
  RedoRow out;
  if (step.key == "audio") {
    std::error_code ec;
    // A path that can't be checked counts as gone, just as a recording without a source path does.
    out.source_gone = !r.meta.source_path || !fs::exists(*r.meta.source_path, ec) || ec;
  }
  // With start 1, row 0 is kept, row 1 is the start and is written, and row 2 is both written and
  // blocked, since it depends on the one before. With no start all three flags are false. A
  // blocked row has index 1 or more, so steps[i - 1] exists.
  out.start = start && *start == i;
  out.written = start && i >= *start;
  out.blocked = start && i > *start;
  if (out.blocked)
    out.note = q(fmt::format("Redone too: it works from {}", steps[i - 1].replaces));
  else if (out.source_gone)
    out.note = QStringLiteral("The original file is gone: the audio can't be read again.");
  if (auto result = reprocess::result(r, step)) {
    out.result = q(*result);
    out.verdict = out.written ? QStringLiteral("Replaces ") : QStringLiteral("Kept · ");
  }
  auto seconds = reprocess::last_seconds(r, step);
  if (!seconds.empty()) {
    double sum = 0;
    for (double s : seconds) sum += s;
    out.last_run = q((out.written ? "" : "last run ") + reprocess::short_duration(sum));
  }
  out.title = q(step.title);
  out.place = step.to_claude ? QStringLiteral("Transcript to Claude") : QStringLiteral("On this Mac");
  out.explanation = q(step.explanation);
  out.to_claude = step.to_claude;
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

// The list opens with two fixed items, so taking the last one off for the "and" leaves at least
// one to join. With a calendar event added it reads "a, b and c".
std::string kept_note(const Recording& r, std::optional<std::size_t> start) {
  std::vector<std::string> items = {"your ticks, which follow their actions into the new note", "the folder"};
  if (!r.is_memo() && r.calendar && r.calendar->event_id && r.calendar->title) items.push_back("the calendar event");
  if (auto names = reprocess::kept(Recording::speakers(r)); !names.empty()) {
    std::string joined = fmt::format("{}", fmt::join(names, ", "));
    std::string item = fmt::format("the names you confirmed ({})", joined);
    if (start && *start <= 1) item += ", as a hint for Claude";
    items.push_back(std::move(item));
  }
  if (r.word_fixes == 1) items.push_back("your word fix");
  else if (r.word_fixes > 1) items.push_back(fmt::format("your {} word fixes", r.word_fixes));
  std::string last = std::move(items.back());
  items.pop_back();
  return reprocess::sentence(fmt::format("{} and {}", fmt::join(items, ", "), last));
}

std::string replaced_note(const Recording& r, const std::vector<RedoStep>& steps, std::optional<std::size_t> start) {
  if (!start) return "Nothing.";
  std::string out = reprocess::sentence(fmt::format("{}", fmt::join(reprocess::written(steps, start), ", ")));
  if (*start <= 2 && r.word_fixes > 0) out += " Your word fixes are applied again to the new transcript.";
  return out;
}

// Gives the new start after a click on step i. With four steps and start 2, clicking 1 moves the
// start back to 1, clicking 2 unticks it and moves the start to 3, and clicking 3 changes nothing,
// because that step has to follow from 2. Unticking the last step leaves no start, and an index
// out of range is ignored.
std::optional<std::size_t> toggled(std::optional<std::size_t> start, int i, std::size_t count) {
  if (i < 0 || std::size_t(i) >= count) return start;
  std::size_t at = std::size_t(i);
  if (start && at > *start) return start;
  if (start && at == *start) return at + 1 < count ? std::optional<std::size_t>(at + 1) : std::nullopt;
  return at;
}

// Only the existing text is trimmed, so the idea begins on its own line with no blank line before
// it, and its trailing space stays for typing.
std::string with_idea(std::string_view instructions, std::string_view sentence) {
  std::string_view current = strings::trim(instructions);
  if (current.empty()) return std::string(sentence);
  return fmt::format("{}\n{}", current, sentence);
}

// A missing file and one that can't be read both give empty text, so the sheet opens either way.
std::string read_instructions(const fs::path& folder) {
  std::string text;
  fs::path path = folder / "instructions.md";
  if (!files::read_whole(path, text, files::size_cap(path))) return {};
  return text;
}

// Blank text removes the file instead of leaving an empty one. Other text is written to a ".part"
// file and renamed over the target, so a write that stops halfway leaves the earlier instructions
// whole.
Result<> write_instructions(const fs::path& folder, std::string_view text) {
  fs::path target = folder / "instructions.md";
  std::string_view trimmed = strings::trim(text);
  if (trimmed.empty()) {
    std::error_code ec;
    fs::remove(target, ec);  // a file that stays is read again next time: harmless
    return {};
  }
  return files::detail::write_then_rename(fs::path(target.string() + ".part"), target, fmt::format("{}\n", trimmed),
                                          "writing {}");
}

// Keyed by the action's wording, not its id. Ticks whose action is no longer in the note are left
// out, and when two ticked actions have the same text, the later one's value stays.
std::map<std::string, std::string> ticks(const Recording& r) {
  std::map<std::string, std::string> out;
  if (!r.note) return out;
  for (const Action& a : r.note->actions)
    if (auto it = r.state.actions_done.find(a.id); it != r.state.actions_done.end()) out[a.text] = it->second;
  return out;
}

// The error is given as null rather than left out, so the update itself carries the clearing of an
// earlier run's error.
Json redo_keys(const RedoStep& start, bool connectors, const std::string& queued_at) {
  Json keys = Json::object();
  keys["redo"] = start.key;
  keys["connectors"] = connectors;
  keys["queued_at"] = queued_at;
  keys["error"] = nullptr;
  keys["status"] = "waiting";
  return keys;
}

}  // namespace reprocess_view

namespace {

// A recording already in line counts as busy too, so it can't be queued twice from the sheet.
bool busy(const Recording& r) {
  RunState s = Recording::run_state(r);
  return s == RunState::Waiting || s == RunState::Processing;
}

// Sets the field's text and announces it even when equal, so a preset that
// gives the text back still resets what the user typed.
void announce_instructions(ReprocessData* d, const std::string& text) {
  d->instructions = q(text);
  emit d->instructions_changed();
}

// state.json's bytes before a redo, put back when the redo fails after the
// ticks were set aside.
struct StateBefore {
  std::optional<std::string> bytes;  // none: no file
  // Only a missing file counts as "no file". Any other read failure is an error, which stops the
  // redo before the ticks are touched, since there would be nothing to put back.
  static Result<StateBefore> read(const fs::path& folder) {
    fs::path path = folder / "state.json";
    std::string text;
    auto read = files::read_whole(path, text, files::size_cap(path));
    if (read.status == files::ReadStatus::Missing) return StateBefore{};
    if (!read) return std::unexpected(files::read_error(path, read, files::size_cap(path)));
    return StateBefore{std::move(text)};
  }
  // Without earlier bytes there was no file, so the one written since is removed. A failure to
  // write the bytes back is only printed: the caller goes on to report the error that led here.
  void restore(const fs::path& folder) const {
    fs::path path = folder / "state.json";
    Result<> back;
    if (bytes) {
      back = files::detail::write_then_rename(fs::path(path.string() + ".part"), path, *bytes, "writing {}");
    } else {
      std::error_code ec;
      fs::remove(path, ec);
    }
    if (!back) fmt::print(stderr, "Could not put back {}: {:#}\n", path.string(), back.error());
  }
};

}  // namespace

// ReprocessData is both sender and context object, so Qt drops these connections when it is
// destroyed.
void SheetsPresenter::connect_reprocess(Globals& g) {
  auto weak = self(this);
  using presenters::bind;
  ReprocessData* d = g.find<ReprocessData>();
  QObject::connect(d, &ReprocessData::edited, d, bind(weak, &SheetsPresenter::reprocess_edited));
  QObject::connect(d, &ReprocessData::laid_out, d, bind(weak, &SheetsPresenter::reprocess_laid_out));
  QObject::connect(d, &ReprocessData::idea, d, bind(weak, &SheetsPresenter::reprocess_idea));
  QObject::connect(d, &ReprocessData::toggle_step, d, bind(weak, &SheetsPresenter::reprocess_toggle_step));
  QObject::connect(d, &ReprocessData::toggle_connectors, d,
                   bind(weak, &SheetsPresenter::reprocess_toggle_connectors));
  QObject::connect(d, &ReprocessData::cancel, d, bind(weak, &SheetsPresenter::close_sheet));
  QObject::connect(d, &ReprocessData::run, d, bind(weak, &SheetsPresenter::run_reprocess));
}

void SheetsPresenter::open_reprocess(const std::string& id) {
  std::string text;
  {
    auto v = c.view.read();
    const Recording* r = v->find(id);
    if (!r || busy(*r)) return;
    text = reprocess_view::read_instructions(r->folder);
  }
  announce_instructions(c.g().find<ReprocessData>(), text);
  Sheet::Reprocess s;
  s.recording = id;
  // Opens with only the last step selected, the smallest redo.
  s.start = s.count - 1;
  s.instructions = text;
  c.view.write()->screens.sheet = Sheet{std::move(s)};
  c.show();
}

// Needs an open reprocess sheet whose recording is in the view: neither is checked here.
// Everything shown is derived again from the sheet state on each call, so handlers change that
// state and not the fields of ReprocessData.
void SheetsPresenter::show_reprocess(const presenters::State& s, Globals& g) {
  const auto& sheet = std::get<Sheet::Reprocess>(s.view.screens.sheet->value);
  const Recording& r = *s.view.find(sheet.recording);
  bool memo = r.is_memo();
  bool api = s.view.prefs.claude_api;
  auto steps = reprocess::steps(memo);
  ReprocessData* d = g.find<ReprocessData>();

  PUT(d, facts, q(reprocess_view::facts(r)));
  PUT(d, context_note,
      QString(memo ? "Context or requests for this memo: what it is about, how to sort it, how to write the note. "
                     "Used when Claude fixes words and writes the note."
                   : "Context or requests for this conversation: who is who, what matters, how to write the note. "
                     "Used when Claude names the speakers and writes the note."));
  PUT(d, placeholder,
      QString(memo ? "For example: this is about the spring range. Turn every idea about suppliers into a to-do."
                   : "For example: Marco and Inès are with the supplier and Julie is our buyer; put anything about "
                     "payment terms first."));
  PUT(d, saved_note,
      q(fmt::format("Saved with this {}, and used again each time it is processed.", memo ? "memo" : "conversation")));

  static icons::Icons symbols;
  float plus = symbols.symbol(QStringLiteral("plus"), 500, 12, float(s.note.scale)).width;
  auto ideas = reprocess::ideas(memo);
  std::vector<float> widths;
  for (const auto& idea : ideas) widths.push_back(reprocess_view::chip_width(idea.label, plus));
  // The width comes from reprocess_laid_out, so chips are placed for the last width the window
  // reported.
  auto placed = reprocess_view::flow(widths, 28, 8, sheet.chips_width);
  QVariantList chips;
  for (std::size_t i = 0; i < ideas.size(); ++i)
    chips.push_back(QVariant::fromValue(IdeaChip{q(ideas[i].label), widths[i], placed.places[i].x, placed.places[i].y}));
  d->ideas->update(std::move(chips), "label");
  PUT(d, ideas_height, qreal(placed.height));

  PUT(d, mail_warning, reprocess::mentions_mail(sheet.instructions) && !sheet.connectors);
  PUT(d, mail_note,
      QString(api ? "Your instructions mention your mail. With an API key, Claude can't read it: it only sees the "
                    "transcript."
                  : "Your instructions mention your mail. Claude can only read it with your connectors on."));
  PUT(d, connectors_blocked, api);
  PUT(d, connectors_note,
      QString(api ? "Not with an API key: connectors need Claude Code. Settings › Claude."
                  : "Mail, calendar, files: what you have set up in Claude Code. While it writes the note, for this "
                    "run only."));
  PUT(d, connectors, sheet.connectors);

  QVariantList rows;
  for (std::size_t i = 0; i < steps.size(); ++i)
    rows.push_back(QVariant::fromValue(reprocess_view::row(r, sheet.start, steps, i)));
  d->steps->update(std::move(rows), "title");

  bool writes = sheet.start && *sheet.start < steps.size();
  PUT(d, can_run, writes);
  PUT(d, run_label,
      q(writes ? "Re-process · " + reprocess::estimate(r, steps, *sheet.start).text : "Pick a step to redo"));
  PUT(d, kept_note, q(reprocess_view::kept_note(r, sheet.start)));
  PUT(d, replaced_note, q(reprocess_view::replaced_note(r, steps, sheet.start)));
}

// The change is skipped when another sheet, or none, is open, or when the recording is gone, so
// late signals do no harm. `change` runs under the write lock and must not take the view's lock
// itself; it returns whether to show again. The inner block releases the lock before show.
void SheetsPresenter::change_reprocess(const std::function<bool(Sheet::Reprocess&, const Recording&)>& change) {
  bool shown;
  {
    auto v = c.view.write();
    auto* sheet = v->screens.sheet ? std::get_if<Sheet::Reprocess>(&v->screens.sheet->value) : nullptr;
    const Recording* r = sheet ? v->find(sheet->recording) : nullptr;
    if (!r) return;
    shown = change(*sheet, *r);
  }
  if (shown) c.show();
}

void SheetsPresenter::reprocess_edited(const QString& text) {
  change_reprocess([&](Sheet::Reprocess& s, const Recording&) {
    s.instructions = text.toStdString();
    return true;
  });
}

void SheetsPresenter::reprocess_laid_out(double width) {
  change_reprocess([&](Sheet::Reprocess& s, const Recording&) {
    // Compared as float, the type that is stored: a double such as 333.3 would differ from its
    // stored copy every time. Returning false for an equal width keeps a layout report from
    // causing another show, and so another report.
    if (float(width) == s.chips_width) return false;
    s.chips_width = float(width);
    return true;
  });
}

void SheetsPresenter::reprocess_idea(int index) {
  std::optional<std::string> added;
  change_reprocess([&](Sheet::Reprocess& s, const Recording& r) {
    auto ideas = reprocess::ideas(r.is_memo());
    if (index < 0 || std::size_t(index) >= ideas.size()) return true;
    s.instructions = reprocess_view::with_idea(s.instructions, ideas[index].sentence);
    added = s.instructions;
    return true;
  });
  // Announced after change_reprocess has released the lock, so whatever reacts to the signal can
  // take it. An index out of range leaves `added` empty and the field as it is.
  if (added) announce_instructions(c.g().find<ReprocessData>(), *added);
}

void SheetsPresenter::reprocess_toggle_step(int index) {
  change_reprocess([&](Sheet::Reprocess& s, const Recording&) {
    s.start = reprocess_view::toggled(s.start, index, s.count);
    return true;
  });
}

void SheetsPresenter::reprocess_toggle_connectors() {
  bool api = c.view.read()->prefs.claude_api;
  if (api) return;
  change_reprocess([&](Sheet::Reprocess& s, const Recording&) {
    s.connectors = !s.connectors;
    return true;
  });
}

// Everything needed is copied under one read lock, so the slow file work holds no pointer into the
// view. In snapshot mode nothing is written or queued and the sheet just closes.
void SheetsPresenter::run_reprocess() {
  std::string id, instructions;
  fs::path folder;
  RedoStep step;
  bool connectors = false;
  std::map<std::string, std::string> ticks;
  {
    auto v = c.view.read();
    auto* sheet = v->screens.sheet ? std::get_if<Sheet::Reprocess>(&v->screens.sheet->value) : nullptr;
    const Recording* r = sheet ? v->find(sheet->recording) : nullptr;
    if (!r || !sheet->start || busy(*r)) return;
    auto steps = reprocess::steps(r->is_memo());
    if (*sheet->start >= steps.size()) return;
    id = sheet->recording;
    instructions = sheet->instructions;
    step = steps[*sheet->start];
    // Checked against the preference again, because the API key setting may have been turned on
    // after the connectors were ticked.
    connectors = sheet->connectors && !v->prefs.claude_api;
    ticks = reprocess_view::ticks(*r);
    folder = r->folder;
  }
  if (!c.snapshot) {
    // instructions.md, the ticks set aside and meta.json, in that order;
    // the recording goes in line only when all three are written.
    std::optional<StateBefore> before;
    Result<> written = [&]() -> Result<> {
      TRY(reprocess_view::write_instructions(folder, instructions));
      before = TRY(StateBefore::read(folder));
      {
        auto v = c.view.read();
        // Looked up afresh, since the earlier pointer was only good under the lock released above
        // and the recording may have left the library since.
        const Recording* r = v->find(id);
        if (!r) return Error::msg("{} is no longer in the library", id);
        TRY(state_file::set_aside_ticks(*r, ticks));
      }
      auto keys = reprocess_view::redo_keys(step, connectors, queue::iso(moment::now()));
      if (auto meta = queue::update_meta(folder, keys); !meta) {
        // `before` is set by now: a failed read would have returned earlier. Without this the
        // ticks would stay set aside for a redo that never got in line.
        before->restore(folder);
        return std::unexpected(std::move(meta.error()));
      }
      return {};
    }();
    if (!written) {
      std::string message = fmt::format("Could not re-process: {:#}", written.error());
      fmt::print(stderr, "{}\n", message);
      c.reload(id);
      // The sheet stays open with the text as typed.
      c.say(message);
      c.show();
      return;
    }
    // The mark makes launch_next take this recording ahead of the line, even while the queue is
    // paused. It is set before queue_changed so that a launch made in there can see it.
    c.queue.write()->process_next = id;
    queue::Changed changed;
    changed.ids.insert(id);
    c.queue_changed(changed);
    c.reload(id);
  }
  c.view.write()->screens.sheet.reset();
  c.show();
}
