/*
 * Turns a recording's metadata and run state into text and records ready to show. pane describes
 * one recording with its facts, message, buttons and six steps, while card sums up whichever
 * recording is at the front of the line. Both take the order from library::queue and build a fresh
 * TimeLeft from the whole list on each call, so they keep no state between calls. Steps are
 * numbered from 1 to 6 throughout, and the tables are indexed with the step minus one.
 */
#include "app/model/processing.h"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "app/model/library_list.h"
#include "app/model/time_left.h"
#include "core/strings.h"

namespace processing {

namespace {

// Entry i belongs to step i + 1. The clamp in current_step and the loop in pane both rely on there
// being six entries.
const char* kTitles[] = {"Converting audio", "Finding who speaks", "Transcribing",
                         "Building turns",   "Naming speakers",    "Writing the summary"};

// A missing step counts as the first, and one out of range is pulled in (0 gives 1, 9 gives 6),
// which keeps the table lookups within bounds.
int current_step(const Recording& r) { return r.meta.step ? int(std::clamp<std::int64_t>(*r.meta.step, 1, 6)) : 1; }

std::string title_of(const Recording& r, int step) {
  if (step == 6 && r.is_memo()) return "Drawing out the ideas";
  return kTitles[step - 1];
}

bool claude_step(int step) { return step == 5 || step == 6; }

// Times under a minute show in seconds, longer ones in rounded minutes, and neither goes below 1:
// 0.2 s reads "1 s" and 90 s reads "2 min". Without a recorded time for the step the text is just
// "done".
std::string done_detail(const Recording& r, int step) {
  if (r.meta.step_seconds)
    if (auto it = r.meta.step_seconds->find(kSteps[step - 1]); it != r.meta.step_seconds->end()) {
      double s = it->second;
      if (s < 60) return fmt::format("done · {} s", std::max<long>(1, std::lround(s)));
      return fmt::format("done · {} min", std::max<long>(1, std::lround(s / 60)));
    }
  return "done";
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " · ") + p;
  return out;
}

}  // namespace

std::string step_title(const Recording& r) { return title_of(r, current_step(r)); }

// The switch comes at exactly 60 seconds, which reads "about 1 min left"; 90 seconds rounds up to
// 2.
std::optional<std::string> time_left_phrase(std::optional<double> seconds) {
  if (!seconds) return std::nullopt;
  if (*seconds < 60) return "less than a minute left";
  return fmt::format("about {} min left", std::lround(*seconds / 60));
}

Pane pane(const Recording& r, std::span<const Recording> recordings, const moment::Local& now, bool paused) {
  TimeLeft estimate = TimeLeft::make(recordings);
  auto fraction = estimate.step_fraction(r, now);
  RunState state = Recording::run_state(r);
  Pane p;
  // Lower case because the title is put in the middle of sentences below, as in "stopped at
  // transcribing".
  std::string here = strings::ascii_lower(step_title(r));
  auto failure = [&] { return r.meta.error ? *r.meta.error : std::string("The run failed without saying why."); };
  switch (state) {
    case RunState::Waiting: {
      auto line = library::queue(recordings);
      // Counts the waiting recordings ahead of this one and adds one for a run in progress. With A
      // processing and B and C waiting in that order, C gets before = 1 and count = 2.
      std::size_t before = 0;
      bool running = false, found = false;
      for (const Recording* q : line) {
        if (Recording::run_state(*q) == RunState::Processing) running = true;
        // Set before the count below, so that the recording does not count itself.
        if (q->meta.id == r.meta.id) found = true;
        if (!found && Recording::run_state(*q) == RunState::Waiting) ++before;
      }
      // If the recording is not in the line, the loop has counted every waiting one, which says
      // nothing about its place.
      if (!found) before = 0;
      std::size_t count = before + (running ? 1 : 0);
      // The paused text shows only when nothing is ahead; further back, the place in line is shown
      // even while the queue is paused.
      p.facts = count == 0 ? (paused ? "paused" : "starting") : fmt::format("waiting · after {}", library::counted(count, "other"));
      p.message = "Runs go one at a time. This one starts when the ones before it are done, or now with Process Now.";
      p.buttons = {{"Process Now", true}, {"Don't Process", false}};
      break;
    }
    case RunState::Processing: {
      std::vector<std::string> parts;
      // A missing or unreadable start time just drops this part, and so does a missing estimate
      // below; without both, the facts are empty.
      if (r.meta.started_at)
        if (auto t = moment::parse(*r.meta.started_at)) parts.push_back("started " + moment::hh_mm(*t));
      if (auto phrase = time_left_phrase(estimate.remaining(r, now))) parts.push_back(*phrase);
      p.facts = joined(parts);
      p.message = Recording::audio_ready(r)
                      ? "The audio is ready: you can listen while the rest runs. The note appears here when it is written."
                      : "The note appears here when it is written.";
      p.buttons = {{"Stop", false}};
      break;
    }
    case RunState::Stopped:
      p.facts = "stopped at " + here;
      p.message = fmt::format(
          "Resume picks up at {}: the steps already done are kept, so no Claude call is repeated.", here);
      p.buttons = {{"Resume", true}};
      break;
    case RunState::Failed:
      p.facts = "failed at " + here;
      p.message = fmt::format("Try again picks up at {}: the steps already done are kept.", here);
      p.buttons = {{"Try Again", true}};
      p.error = failure();
      break;
    case RunState::Done: p.facts = "done"; break;
    case RunState::Silent:
      p.facts = "no speech";
      p.message =
          "No one speaks in this recording: there is nothing to transcribe or summarise. You can listen to it, then "
          "delete it.";
      p.buttons = {{"Delete\u2026", false}};
      break;
    case RunState::NeedsClaude:
      p.facts = "waiting for Claude";
      p.message =
          "The audio, the speakers and the transcript are done on this computer. Naming the speakers and writing the "
          "note need Claude: once it is connected, this recording goes on by itself.";
      p.buttons = {{"Try Again", false}};
      p.error = failure();
      break;
  }
  // In the other states no step is marked as current: each one shows as done or pending.
  bool has_current = state == RunState::Processing || state == RunState::Stopped || state == RunState::Failed ||
                     state == RunState::NeedsClaude;
  int at = current_step(r);
  for (int i = 1; i <= 6; ++i) {
    Step s;
    s.title = title_of(r, i);
    // Tested before is_step_done, so the current step shows its run state even if it is also
    // recorded as done.
    if (has_current && i == at) {
      s.state = 2;
      switch (state) {
        case RunState::Processing:
          // The percentage comes from the recording's own progress (0.42 reads "42 %") and takes
          // precedence over the Claude label. The bar is filled from the time estimate instead, so
          // either can be present without the other.
          if (r.meta.progress)
            s.detail = fmt::format("{} %", std::lround(*r.meta.progress * 100));
          else if (claude_step(i))
            s.detail = "Claude";
          if (fraction) s.progress = float(*fraction);
          break;
        case RunState::Stopped: s.detail = "stopped here", s.icon = "pause.circle.fill"; break;
        case RunState::NeedsClaude: s.detail = "needs Claude", s.icon = "pause.circle.fill"; break;
        // Only a failed run gets here, as has_current lets in just four states and the other three
        // have their own cases.
        default: s.detail = "failed here", s.icon = "exclamationmark.triangle.fill"; break;
      }
    } else if (Recording::is_step_done(r, i - 1)) {
      s.detail = done_detail(r, i);
      s.icon = "checkmark.circle.fill";
      s.state = 1;
    } else {
      s.detail = claude_step(i) ? "Claude" : "";
      s.icon = "circle";
    }
    p.steps.push_back(std::move(s));
  }
  std::error_code ec;
  // With the error_code form, a folder that cannot be read counts as having no log instead of
  // throwing.
  p.has_log = std::filesystem::exists(r.folder / "run.log", ec);
  p.needs_claude = state == RunState::NeedsClaude;
  return p;
}

std::optional<Card> card(std::span<const Recording> recordings, bool paused, const moment::Local& now) {
  auto line = library::queue(recordings);
  if (line.empty()) return std::nullopt;
  const Recording& r = *line.front();
  TimeLeft estimate = TimeLeft::make(recordings);
  std::size_t others = 0;
  // Leaves out the front recording, which the card is already about: with A running and B and C
  // waiting, this gives 2.
  for (const Recording* q : line)
    if (Recording::run_state(*q) == RunState::Waiting && q->meta.id != r.meta.id) ++others;
  bool running = Recording::run_state(r) == RunState::Processing;
  std::vector<std::string> parts;
  if (running) {
    if (auto phrase = time_left_phrase(estimate.remaining(r, now))) parts.push_back(*phrase);
  } else {
    // The front recording is not running, so there is no time to estimate; while one runs, a
    // paused queue is not mentioned.
    parts.push_back(paused ? "paused" : "starting");
  }
  if (others) parts.push_back(fmt::format("{} waiting", others));
  Card c;
  c.title = Recording::short_title(r);
  c.step = running ? step_title(r) : std::string();
  // Taken from the recording's own progress, not from the estimate that fills the pane's bar;
  // without it the default -1 stays.
  if (running && r.meta.progress) c.progress = *r.meta.progress;
  c.detail = joined(parts);
  return c;
}

}  // namespace processing
