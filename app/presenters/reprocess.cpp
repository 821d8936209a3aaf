/*
 * Runs the sheet that redoes a recording's processing from a chosen step onwards. What the user
 * picks lives in the view's Sheet::Reprocess: the signal handlers edit it through change, which
 * then asks for a refresh, and show_open fills ReprocessData from it. The instructions field is
 * the exception, set by announce_instructions outside the refresh. run turns the choices into
 * files in the recording's folder, then puts the recording next in the queue and closes the sheet.
 */
#include "app/presenters/reprocess.h"

#include <cmath>
#include <map>
#include <system_error>

#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/reprocess_sheet.h"
#include "app/model/user_state.h"
#include "app/queue.h"
#include "app/text/text.h"
#include "core/path_key.h"
#include "app/ui/foundation/icons.h"
#include "core/moment.h"

namespace fs = std::filesystem;

float ReprocessPresenter::chip_width(std::string_view label, float plus_width) {
  double sum = 0;
  if (!label.empty())
    for (const auto& [at, advance] : *text::advances(12, 0, 500, 0, false, label)) sum += advance;
  // Rounds up to the next half, with 0.001 taken off so that a tiny excess does not add a whole
  // half. A sum of 40.2 gives ceil(80.399) / 2 = 40.5, while 40.0004 gives ceil(79.9998) / 2 = 40.
  float text = float(std::ceil(2 * sum - 0.001) / 2);
  return plus_width + 12 + 8 + text + 12;
}

RedoRow ReprocessPresenter::row(const Recording& r, std::optional<std::size_t> start,
                                const std::vector<RedoStep>& steps, std::size_t i) {
  const RedoStep& step = steps[i];
  RedoRow out;
  if (step.key == "audio") {
    std::error_code ec;
    // The source counts as gone when no path is noted, when the file is missing and also when the
    // check itself fails.
    out.source_gone = !r.meta.source_path || !fs::exists(path_key::file(*r.meta.source_path), ec) || ec;
  }
  // Redoing a step redoes those after it. With start 1 of four steps, step 0 is kept, step 1 is
  // the start and is written, and steps 2 and 3 are both written and blocked. Without a start all
  // three flags are false.
  out.start = start && *start == i;
  out.written = start && i >= *start;
  out.blocked = start && i > *start;
  // A blocked step lies after the start, so i is at least 1 and steps[i - 1] exists.
  if (out.blocked)
    out.note = q(fmt::format("Redone too: it works from {}", steps[i - 1].replaces));
  else if (out.source_gone)
    out.note = QStringLiteral("The original file is gone: the audio can't be read again.");
  if (auto result = reprocess::result(r, step)) {
    out.result = q(*result);
    out.verdict = out.written ? QStringLiteral("Replaces ") : QStringLiteral("Kept · ");
  }
  auto seconds = reprocess::last_seconds(r, step);
  // A step can have several timings, which are added up; with none, last_run stays empty and does
  // not read as a run of zero seconds.
  if (!seconds.empty()) {
    double sum = 0;
    for (double s : seconds) sum += s;
    out.last_run = q((out.written ? "" : "last run ") + reprocess::short_duration(sum));
  }
  out.title = q(step.title);
  out.place = step.to_claude ? QStringLiteral("Transcript to Claude") : QStringLiteral("On this computer");
  out.explanation = q(step.explanation);
  out.to_claude = step.to_claude;
  return out;
}

namespace {

// Sets the field's text and announces it even when equal, so a preset that
// gives the text back still resets what the user typed.
void announce_instructions(ReprocessData* d, const std::string& text) {
  d->instructions = q(text);
  emit d->instructions_changed();
}

}  // namespace

Result<> ReprocessPresenter::connect(Globals& g) {
  auto weak = self(this);
  using presenters::bind;
  ReprocessData* d = g.find<ReprocessData>();
  QObject::connect(d, &ReprocessData::edited, d, bind(weak, &ReprocessPresenter::edited));
  QObject::connect(d, &ReprocessData::laid_out, d, bind(weak, &ReprocessPresenter::laid_out));
  QObject::connect(d, &ReprocessData::idea, d, bind(weak, &ReprocessPresenter::idea));
  QObject::connect(d, &ReprocessData::toggle_step, d, bind(weak, &ReprocessPresenter::toggle_step));
  QObject::connect(d, &ReprocessData::toggle_connectors, d,
                   bind(weak, &ReprocessPresenter::toggle_connectors));
  // close is a member of SheetPresenter, so its pointer has that class's type. bind takes T from
  // both arguments and they must agree, hence the handle converted to the base.
  QObject::connect(d, &ReprocessData::cancel, d, bind(std::weak_ptr<SheetPresenter>(weak), &SheetPresenter::close));
  QObject::connect(d, &ReprocessData::run, d, bind(weak, &ReprocessPresenter::run));
  QObject::connect(g.find<Note>(), &Note::reprocess, g.find<Note>(), bind(weak, &ReprocessPresenter::open_selected));
  return {};
}

void ReprocessPresenter::open(const std::string& id) {
  std::string text;
  {
    auto v = c.view.read();
    const Recording* r = v->find(id);
    // A busy recording does not get the sheet. run tests this again, since the recording can
    // become busy while the sheet is open.
    if (!r || reprocess::busy(*r)) return;
    text = reprocess::read_instructions(r->folder);
  }
  // The field is filled here because show_open does not write the instructions; a refresh
  // therefore leaves alone what the user is typing.
  announce_instructions(globals().find<ReprocessData>(), text);
  chips_.reset();
  Sheet::Reprocess s;
  s.recording = id;
  // Starts on the last step, so as little as possible is redone until the user picks an earlier
  // one: with a count of 4, start is 3.
  s.start = s.count - 1;
  s.instructions = text;
  open_sheet(Sheet{std::move(s)});
}

void ReprocessPresenter::open_selected() {
  std::optional<std::string> id = c.view.read()->selected;
  if (id) open(*id);
}

void ReprocessPresenter::show(const presenters::State& s, Globals& g) {
  const std::optional<Sheet>& sheet = s.view.screens.sheet;
  auto* open = sheet ? std::get_if<Sheet::Reprocess>(&sheet->value) : nullptr;
  if (open && s.view.find(open->recording)) show_open(s, g);
}

// Relies on what show has checked: the open sheet is this one and its recording is loaded. Both
// are dereferenced here without a test.
void ReprocessPresenter::show_open(const presenters::State& s, Globals& g) {
  const auto& sheet = std::get<Sheet::Reprocess>(s.view.screens.sheet->value);
  const Recording& r = *s.view.find(sheet.recording);
  bool memo = r.is_memo();
  bool api = s.view.prefs.claude_api;
  auto steps = reprocess::steps(memo);
  ReprocessData* d = g.find<ReprocessData>();

  PUT(d, facts, q(reprocess::facts(r)));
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

  auto ideas = reprocess::ideas(memo);
  // Measured once per opening, and again only when the scale changes.
  if (!chips_ || chips_->memo != memo || chips_->scale != s.note.scale) {
    static icons::Icons symbols;
    float plus = symbols.symbol(QStringLiteral("plus"), 500, 12, float(s.note.scale)).width;
    chips_ = Chips{.memo = memo, .scale = s.note.scale, .widths = {}};
    for (const auto& idea : ideas) chips_->widths.push_back(chip_width(idea.label, plus));
  }
  const std::vector<float>& widths = chips_->widths;
  // chips_width is what the window last reported through laid_out; a new width refreshes the sheet
  // and places the chips again. widths[i] and places[i] both belong to ideas[i], so the three must
  // keep the same order.
  auto placed = reprocess::flow(widths, 28, 8, sheet.chips_width);
  QVariantList chips;
  for (std::size_t i = 0; i < ideas.size(); ++i)
    chips.push_back(QVariant::fromValue(
        IdeaChip{.label = q(ideas[i].label), .width = widths[i], .x = placed.places[i].x, .y = placed.places[i].y}));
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
    rows.push_back(QVariant::fromValue(row(r, sheet.start, steps, i)));
  d->steps->update(std::move(rows), "title");

  // start can be empty, so this is tested before the label below dereferences it for the estimate.
  bool writes = sheet.start && *sheet.start < steps.size();
  PUT(d, can_run, writes);
  PUT(d, run_label,
      q(writes ? "Re-process · " + reprocess::estimate(r, steps, *sheet.start).text : "Pick a step to redo"));
  PUT(d, kept_note, q(reprocess::kept_note(r, sheet.start)));
  PUT(d, written_note, q(reprocess::written_note(r, steps, sheet.start)));
}

// Runs edit on the open sheet and its recording with the view borrowed for writing, so edit must
// not borrow the view itself. Nothing happens when another sheet or none is open, or when the
// recording is no longer loaded. edit answers whether a refresh is wanted, and that refresh waits
// until the borrow has ended.
void ReprocessPresenter::change(const std::function<bool(Sheet::Reprocess&, const Recording&)>& edit, Refresh refresh) {
  bool shown;
  {
    auto v = c.view.write();
    auto* sheet = v->screens.sheet ? std::get_if<Sheet::Reprocess>(&v->screens.sheet->value) : nullptr;
    const Recording* r = sheet ? v->find(sheet->recording) : nullptr;
    if (!r) return;
    shown = edit(*sheet, *r);
  }
  if (!shown) return;
  // Refresh::Sheet fills just this presenter's globals, which is enough when nothing outside the
  // sheet depends on the edit.
  if (refresh == Refresh::Sheet) c.show_only<ReprocessPresenter>();
  else c.show();
}

void ReprocessPresenter::edited(const QString& text) {
  change(
      [&](Sheet::Reprocess& s, const Recording&) {
        // Stored without announce_instructions: the text came from the field, and giving it back
        // would reset the field during typing.
        s.instructions = text.toStdString();
        return true;
      },
      Refresh::Sheet);
}

void ReprocessPresenter::laid_out(double width) {
  // A width that is not a length leaves the chips where they are.
  if (!std::isfinite(width) || width < 0) return;
  change([&](Sheet::Reprocess& s, const Recording&) {
    // Compared as float because it is stored as one: a double such as 300.1 differs from its own
    // float and would look new every time. An equal width asks for no refresh, so a layout that
    // reports the same width again cannot keep the sheet refreshing.
    if (float(width) == s.chips_width) return false;
    s.chips_width = float(width);
    return true;
  }, Refresh::Sheet);
}

void ReprocessPresenter::idea(int index) {
  std::optional<std::string> added;
  change([&](Sheet::Reprocess& s, const Recording& r) {
    auto ideas = reprocess::ideas(r.is_memo());
    // An index outside the list leaves added empty, so the field is not announced and keeps its
    // text.
    if (index < 0 || std::size_t(index) >= ideas.size()) return true;
    s.instructions = reprocess::with_idea(s.instructions, ideas[index].sentence);
    added = s.instructions;
    return true;
  });
  // Announced after change has returned, when the view is no longer borrowed: a handler of the
  // signal that leads to edited would borrow it again.
  if (added) announce_instructions(globals().find<ReprocessData>(), *added);
}

void ReprocessPresenter::toggle_step(int index) {
  change([&](Sheet::Reprocess& s, const Recording&) {
    s.start = reprocess::toggled(s.start, index, s.count);
    return true;
  });
}

void ReprocessPresenter::toggle_connectors() {
  bool api = c.view.read()->prefs.claude_api;
  if (api) return;
  change([&](Sheet::Reprocess& s, const Recording&) {
    s.connectors = !s.connectors;
    return true;
  });
}

// Copies all it needs from the view under one read borrow, so that the files are written without
// holding it. The sheet, the start and the busy state are tested again because they can have
// changed since the last refresh.
void ReprocessPresenter::run() {
  std::string id, instructions;
  fs::path folder;
  RedoStep step;
  bool connectors = false;
  std::map<std::string, std::string> ticks;
  {
    auto v = c.view.read();
    auto* sheet = v->screens.sheet ? std::get_if<Sheet::Reprocess>(&v->screens.sheet->value) : nullptr;
    const Recording* r = sheet ? v->find(sheet->recording) : nullptr;
    if (!r || !sheet->start || reprocess::busy(*r)) return;
    auto steps = reprocess::steps(r->is_memo());
    if (*sheet->start >= steps.size()) return;
    id = sheet->recording;
    instructions = sheet->instructions;
    step = steps[*sheet->start];
    // The preference is tested here as well as in toggle_connectors, since it can be turned on
    // after the connectors were.
    connectors = sheet->connectors && !v->prefs.claude_api;
    ticks = reprocess::ticks(*r);
    folder = r->folder;
  }
  if (!c.snapshot) {
    // instructions.md, the ticks set aside and meta.json, in that order;
    // the recording goes in line only when all three are written, and a
    // failure puts back the files already rewritten.
    Result<> written = [&]() -> Result<> {
      // Both files are read before the first write, because this is the content a later failure
      // puts back.
      auto instructions_before = TRY(reprocess::FileBefore::read(folder / "instructions.md"));
      auto state_before = TRY(reprocess::FileBefore::read(folder / "state.json"));
      TRY(reprocess::write_instructions(folder, instructions));
      // A function of its own, so that a failure in either later step comes out at one place,
      // which restores instructions.md. When update_meta fails, state.json is put back first and
      // then instructions.md.
      Result<> rest = [&]() -> Result<> {
        {
          auto v = c.view.read();
          // Looked up again by id, since the earlier borrow has ended and the recording may have
          // gone or moved in memory.
          const Recording* r = v->find(id);
          if (!r) return Error::msg("{} is no longer in the library", id);
          TRY(state_file::set_aside_ticks(*r, ticks));
        }
        auto keys = reprocess::redo_keys(step, connectors, queue::iso(moment::now()));
        if (auto meta = queue::update_meta(folder, keys); !meta) {
          state_before.restore();
          return std::unexpected(std::move(meta.error()));
        }
        return {};
      }();
      if (!rest) instructions_before.restore();
      return rest;
    }();
    if (!written) {
      std::string message = fmt::format("Could not re-process: {:#}", written.error());
      fmt::print(stderr, "{}\n", message);
      // Read again after the failed writes, so the view goes by what the folder now holds.
      c.reload(id);
      // The sheet stays open with the text as typed.
      c.say(message);
      c.show();
      return;
    }
    // Must be set before queue_changed, which ends in a launch: that launch is the first that can
    // pick the recording.
    c.queue.write()->process_next = id;
    queue::Changed changed;
    changed.ids.insert(id);
    c.queue_changed(changed);
    c.reload(id);
  }
  // Reached in snapshot mode too, where the sheet closes with nothing written or queued.
  close();
}
