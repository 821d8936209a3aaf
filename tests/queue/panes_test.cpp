// The processing pane of one recording and the sidebar's processing box,
// per run state.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/model/processing.h"
#include "app/queue_heartbeat.h"
#include "tests/queue/fixture.h"

using processing::Button;

namespace {

// Builds a recording in memory only. Its folder lies under /nowhere, where no run.log is to be
// found, so has_log stays false for it. Without a step argument meta.step keeps its default, which
// is how the rows for runs with no recorded step are made.
Recording rec(const char* id, const char* status, std::optional<int> step = {}) {
  Recording r;
  r.meta.id = id;
  r.meta.status = status;
  if (step) r.meta.step = *step;
  r.folder = std::filesystem::path("/nowhere") / id;
  return r;
}

// One fixed moment instead of the wall clock, so elapsed times come out the same on each run.
// StartedAndTimeLeft takes its offsets from the same number, and the two must change together.
moment::Local now() { return moment::local(1767200000); }

}  // namespace

// Each row goes through processing::pane() in a list that holds just a copy of itself, so nothing
// stands ahead of it: that is why the waiting row reads "starting" and gives no count. Facts,
// buttons and error are compared whole, the message by its beginning.
TEST(Pane, FactsMessageButtonsAndErrorPerRunState) {
  struct Case {
    const char* name;
    Recording r;
    std::string facts;
    std::string message_start;
    std::vector<Button> buttons;
    std::string error;
  };
  // Step numbers start at 1, and the name of step 6 depends on the kind: drawing out the ideas for
  // a memo, writing the summary for the conversation row with the same status and step. A failed
  // run with no step is named after step 1, converting audio.
  Recording memo_stopped = rec("m", "stopped", 6);
  memo_stopped.meta.kind = "memo";
  // A recorded error is shown as it stands; the failed and needs_claude rows without one get the
  // sentence "The run failed without saying why."
  Recording failed_with = rec("f", "failed", 2);
  failed_with.meta.error = "the disk is full";
  std::vector<Case> cases = {
      {"waiting alone", rec("w", "waiting"), "starting", "Runs go one at a time.",
       {{"Process Now", true}, {"Don't Process", false}}, ""},
      {"processing", rec("p", "processing", 2), "", "The note appears here when it is written.", {{"Stop", false}}, ""},
      {"stopped memo", memo_stopped, "stopped at drawing out the ideas",
       "Resume picks up at drawing out the ideas: the steps already done are kept", {{"Resume", true}}, ""},
      {"stopped conversation", rec("s", "stopped", 6), "stopped at writing the summary", "Resume picks up at writing",
       {{"Resume", true}}, ""},
      {"failed, no step", rec("f", "failed"), "failed at converting audio", "Try again picks up at converting audio",
       {{"Try Again", true}}, "The run failed without saying why."},
      {"failed with error", failed_with, "failed at finding who speaks", "Try again", {{"Try Again", true}},
       "the disk is full"},
      {"silent", rec("q", "silent"), "no speech", "No one speaks", {{"Delete\u2026", false}}, ""},
      {"needs Claude", rec("c", "needs_claude", 5), "waiting for Claude", "The audio, the speakers",
       {{"Try Again", false}}, "The run failed without saying why."},
      {"done", rec("d", "done"), "done", "", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Recording> all{Recording::clone(c.r)};
    auto p = processing::pane(c.r, all, now());
    EXPECT_EQ(p.facts, c.facts);
    // Compares as many characters as the row gives: "Try again" checks the first 9. An empty
    // message_start compares empty text with empty text, so the done row says nothing about the
    // message.
    EXPECT_EQ(p.message.substr(0, c.message_start.size()), c.message_start);
    EXPECT_EQ(p.buttons, c.buttons);
    EXPECT_EQ(p.error, c.error);
    EXPECT_EQ(p.needs_claude, std::string(c.r.meta.status.value()) == "needs_claude");
    EXPECT_FALSE(p.has_log);
    EXPECT_EQ(p.steps.size(), 6u);
  }
}

// The running one counts as ahead, and among the waiting the earlier queued_at goes first. For c
// that is run, a and b, so 3 others; for a it is run alone, which also takes the singular "other".
TEST(Pane, TheWaitingCountsThoseAheadAndTheRunningOne) {
  std::vector<Recording> all{rec("run", "processing"), rec("a", "waiting"), rec("b", "waiting"), rec("c", "waiting")};
  all[1].meta.queued_at = "2026-12-31T08:00:00+01:00";
  all[2].meta.queued_at = "2026-12-31T09:00:00+01:00";
  all[3].meta.queued_at = "2026-12-31T10:00:00+01:00";
  EXPECT_EQ(processing::pane(all[3], all, now()).facts, "waiting · after 3 others");
  EXPECT_EQ(processing::pane(all[1], all, now()).facts, "waiting · after 1 other");
}

// With step 3 running, the first two rows are done (state 1), the third runs (2) and the later
// ones are open (0), except the fifth, for which step_seconds holds a time under "analyse".
TEST(Pane, StepRows) {
  Recording r = rec("p", "processing", 3);
  r.meta.progress = 0.456;
  r.meta.step_seconds = StepSeconds{{"audio", 59.4}, {"diarize", 0.2}, {"analyse", 90}};
  auto p = processing::pane(r, {}, now());
  struct Row {
    const char* title;
    const char* detail;
    const char* icon;
    int state;
  };
  // Times are rounded for reading: 59.4 s gives "59 s", 90 s is 1.5 minutes and gives "2 min", and
  // 0.2 s still shows as "1 s", not 0. Progress 0.456 gives "46 %".
  std::vector<Row> want = {
      {"Converting audio", "done · 59 s", "checkmark.circle.fill", 1},
      {"Finding who speaks", "done · 1 s", "checkmark.circle.fill", 1},
      {"Transcribing", "46 %", "", 2},
      {"Building turns", "", "circle", 0},
      {"Naming speakers", "done · 2 min", "checkmark.circle.fill", 1},  // kept from an earlier run
      {"Writing the summary", "Claude", "circle", 0},
  };
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.steps[i].title, want[i].title);
    EXPECT_EQ(p.steps[i].detail, want[i].detail);
    EXPECT_EQ(p.steps[i].icon, want[i].icon);
    EXPECT_EQ(p.steps[i].state, want[i].state);
  }
  EXPECT_FLOAT_EQ(p.steps[2].progress, 0.456f);
  // -1 marks a step without progress, so it cannot be mistaken for one that stands at 0.
  EXPECT_EQ(p.steps[3].progress, -1);

  Recording claude = rec("p", "processing", 6);
  auto q = processing::pane(claude, {}, now());
  EXPECT_EQ(q.steps[5].detail, "Claude");
  // With no step recorded the failure is put on the first row, in line with the facts text "failed
  // at converting audio".
  Recording failed = rec("f", "failed");
  EXPECT_EQ(processing::pane(failed, {}, now()).steps[0].detail, "failed here");
  EXPECT_EQ(processing::pane(failed, {}, now()).steps[0].icon, "exclamationmark.triangle.fill");
}

// The library is loaded again for each check, so the second pane is built from a recording whose
// folder now holds run.log.
TEST(Pane, ALogLinkOnlyWithARunLog) {
  Home h;
  h.meta("r", R"({"id":"r","status":"failed"})");
  EXPECT_FALSE(processing::pane(h.load()[0], {}, now()).has_log);
  h.put("r", "run.log", "\n== x\n");
  EXPECT_TRUE(processing::pane(h.load()[0], {}, now()).has_log);
}

// The hour since started_at supplies the clock time, while the time left counts from
// step_started_at. The expected text goes through the same moment functions, so it holds in any
// time zone. 150 s is 2.5 minutes and is rounded up to 3; a missing estimate stays missing and
// does not become 0.
TEST(Pane, StartedAndTimeLeft) {
  Recording r = rec("p", "processing", 6);
  r.meta.duration = 600;
  r.meta.started_at = moment::rfc3339(moment::local(1767200000 - 3600));
  r.meta.step_started_at = moment::rfc3339(moment::local(1767200000 - 21));
  // The last step, 80 s expected, 21 s gone: 59 s.
  EXPECT_EQ(processing::pane(r, {}, now()).facts,
            fmt::format("started {} · less than a minute left", moment::hh_mm(moment::local(1767200000 - 3600))));
  EXPECT_EQ(processing::time_left_phrase(150), "about 3 min left");
  EXPECT_EQ(processing::time_left_phrase(59), "less than a minute left");
  EXPECT_EQ(processing::time_left_phrase(std::nullopt), std::nullopt);
}

// The card tells of the head of the line and counts the others: of a, b and c, a is the head and 2
// wait. With a run under way the run is the head, so b is the 1 waiting, and step names the run's
// current step. With nothing pending there is no card, written here as a null detail.
TEST(Card, TheHeadOfTheLine) {
  struct Case {
    const char* name;
    std::vector<Recording> recs;
    bool paused;
    std::optional<std::string> detail;
    std::string step;
  };
  auto w = [](const char* id, const char* q) {
    Recording r = rec(id, "waiting");
    r.meta.queued_at = q;
    return r;
  };
  Recording run = rec("run", "processing", 3);
  std::vector<Case> cases = {
      {"empty", {rec("d", "done")}, false, std::nullopt, ""},
      {"starting", {w("a", "1")}, false, "starting", ""},
      {"paused", {w("a", "1")}, true, "paused", ""},
      {"paused, two more", {w("a", "1"), w("b", "2"), w("c", "3")}, true, "paused · 2 waiting", ""},
      {"running, no estimate", {Recording::clone(run), w("b", "2")}, false, "1 waiting", "Transcribing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto card = processing::card(c.recs, c.paused, now());
    // ASSERT ends the test on a mismatch, so past it card and c.detail are both set or both empty,
    // and the continue keeps the empty row from being dereferenced.
    ASSERT_EQ(card.has_value(), c.detail.has_value());
    if (!card) continue;
    EXPECT_EQ(card->detail, *c.detail);
    EXPECT_EQ(card->step, c.step);
  }
}

TEST(Announcement, TheBodyOfAFinishedRunsNotification) {
  auto action = [](const char* owner) {
    Action a;
    a.id = owner;
    a.owner = std::string(owner);
    return a;
  };
  struct Case {
    const char* name;
    std::function<void(Recording&)> make;
    std::optional<std::string> want;
  };
  std::vector<Case> cases = {
      {"failed memo at step 6", [](Recording& r) { r.meta.status = "failed"; r.meta.step = 6; r.meta.kind = "memo"; },
       "Processing failed at drawing out the ideas."},
      {"stopped", [](Recording& r) { r.meta.status = "stopped"; }, std::nullopt},
      {"done, nothing more", [](Recording& r) { r.meta.status = "done"; r.note = library::Note{}; }, "Ready"},
      {"done memo",
       [&](Recording& r) {
         r.meta.status = "done";
         r.note = library::Note{};
         r.note->kind = "memo";
         r.note->ideas = decltype(r.note->ideas)::value_type(3);
         r.note->actions = {action("S1"), action("S1")};
       },
       "Ready · 3 ideas · 2 to do"},
      {"done conversation",
       [&](Recording& r) {
         r.meta.status = "done";
         r.note = library::Note{};
         r.note->actions = {action("S1"), action("S2")};
         r.transcript = library::Transcript{};
         // S1 is the label of the speaker marked as owner, so of the two actions just the S1 one
         // is "for you". The other speaker is left without sure, which makes it the 1 to confirm.
         // The memo above has no transcript and counts both its actions as "to do".
         Speaker me, other;
         me.label = "S1", me.is_owner = true, me.name = "Me", me.sure = true;
         other.label = "S2";
         r.transcript->speakers = {me, other};
       },
       "Ready · 1 action for you · 1 speaker to confirm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recording r = rec("r", "done");
    c.make(r);
    EXPECT_EQ(queue_heartbeat::announcement(r), c.want);
  }
}

// The picture library holds one recording in each run state the pane shows.
TEST(Pane, ThePictureLibraryHasOneRecordingInEachPendingRunState) {
  struct Case {
    const char* id;
    RunState state;
    std::string facts;
  };
  const Case cases[] = {
      {"20261231-070000", RunState::Waiting, "waiting · after 1 other"},
      {"20261231-073000", RunState::Processing, ""},
      {"20261231-080000", RunState::Stopped, "stopped at finding who speaks"},
      {"20261231-083000", RunState::Failed, "failed at naming speakers"},
      {"20261231-090000", RunState::Silent, "no speech"},
      {"20261231-093000", RunState::NeedsClaude, "waiting for Claude"},
  };
  std::filesystem::path library = std::filesystem::path(KAVRO_SOURCE_DIR) / "tests/queue/fixtures/library";
  // Everything is loaded first, since the waiting one is counted against the whole list: the
  // processing one is its 1 other. A failed load ends the test, which keeps all[i] and cases[i] on
  // the same recording.
  std::vector<Recording> all;
  for (const auto& c : cases) {
    auto r = Recording::load(library / c.id);
    ASSERT_TRUE(r) << c.id;
    all.push_back(std::move(*r));
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Recording::run_state(all[i]), c.state);
    processing::Pane p = processing::pane(all[i], all, now());
    // The number of minutes comes from the estimate, so just the ending is checked and this row's
    // empty facts go unused.
    if (c.state == RunState::Processing)
      EXPECT_TRUE(p.facts.ends_with(" min left")) << p.facts;
    else
      EXPECT_EQ(p.facts, c.facts);
    EXPECT_EQ(p.has_log, c.state == RunState::Failed);
  }
}
