// The processing pane's buttons and the Pause/Resume link on a Controller
// made as start-up makes one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QTest>

#include <gmock/gmock.h>

#include "app/model/model_store.h"
#include "app/model/queue_intake.h"
#include "app/model/queue_lock.h"
#include "app/model/settings_form.h"
#include "app/presenters/queue.h"
#include "core/files.h"
#include "tests/app/support/app_fixture.h"

namespace {

// Reads meta.json from disk, past the view, so a test sees what was really written. A failed read
// gives a null Json, and the comparison with the wanted value then fails.
Json meta_of(Shell& s, const char* id) { return files::read<Json>(s.library() / id / "meta.json").value_or(Json()); }

// Sets the selection without calling show(). pane_button() acts on the selected recording; tests
// that look at the window call show() or queue_changed() themselves.
void select(Shell& s, const char* id) { s.c().view.write()->selected = std::string(id); }

}  // namespace

// Queueing again is a write to meta.json and needs no lock: the status goes back to waiting, the
// error is cleared to null and queued_at gets a full timestamp. 25 is the length of one with its
// offset, such as 2026-12-31T08:30:00+01:00: 10 for the date, 1 for the T, 8 for the time and 6
// for the offset.
TEST(PaneButtons, ResumeWritesWaitingWithANewQueuedAtEvenWithoutTheLock) {
  Shell s;
  ASSERT_FALSE(s.c().queue.read()->ours());
  select(s, kRunning);
  s.c().presenter<QueuePresenter>().pane_button("Try Again");
  Json meta = meta_of(s, kRunning);
  EXPECT_EQ(meta["status"], "waiting");
  EXPECT_TRUE(meta["error"].is_null());
  EXPECT_EQ(meta["queued_at"].get<std::string>().size(), 25u);
  EXPECT_EQ(s.c().view.read()->find(kRunning)->meta.status, "waiting");  // read again
}

TEST(PaneButtons, AnUnknownLabelOrSnapshotModeChangesNothing) {
  struct Case {
    const char* label;
    bool snapshot;
    std::string said;
  };
  // Labels are matched to the letter: "stop" is not "Stop" and gets a line on stderr. "Try Again",
  // which queues the recording in the test above, is dropped without a word in snapshot mode. The
  // file is compared as text, so even a rewrite with another layout would show.
  std::vector<Case> cases = {{"stop", false, "stop: not in this app yet.\n"}, {"Try Again", true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Shell s(c.snapshot);
    select(s, kRunning);
    std::string before = files::read_text(s.library() / kRunning / "meta.json").value();
    testing::internal::CaptureStderr();
    s.c().presenter<QueuePresenter>().pane_button(c.label);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(files::read_text(s.library() / kRunning / "meta.json").value(), before);
  }
}

// Without the lock a press is dropped before the preference changes. With it the first press sets
// queue_paused and the second clears it.
TEST(PauseLink, TogglesOnlyWhileTheLockIsOurs) {
  Shell s;
  s.c().presenter<QueuePresenter>().pause_link();
  EXPECT_FALSE(s.c().view.read()->prefs.queue_paused);  // not even the setting
  s.c().queue.write()->lock = queue::LockState::ours();
  s.c().presenter<QueuePresenter>().pause_link();
  EXPECT_TRUE(s.c().view.read()->prefs.queue_paused);
  s.c().presenter<QueuePresenter>().pause_link();
  EXPECT_FALSE(s.c().view.read()->prefs.queue_paused);
}

// queue_changed({}) names no changed recording, yet it still works off the queue's finished list:
// it writes state.json, empties the list so that a later call does not file the run again, and
// brings the view up to date.
TEST(FinishedRuns, AreFiledOnceAndOnlyThoseThatFinished) {
  Shell s(false, R"({"notify": false})");
  s.c().queue.write()->finished = {kMemo};
  s.c().queue_changed({});
  EXPECT_TRUE(s.c().queue.read()->finished.empty());
  Json state = files::read<Json>(s.library() / kMemo / "state.json").value_or(Json());
  EXPECT_EQ(state["filed_by"], "none");
  EXPECT_EQ(s.c().view.read()->find(kMemo)->state->filed_by, "none");
  EXPECT_TRUE(s.c().view.read()->find(kMeeting));  // the list is whole again
  EXPECT_EQ(s.c().view.read()->recordings.size(), 4u);
}

// state is 0 with nothing selected, 1 for a note and 2 for the processing pane. One Shell serves
// all rows, so each selection also has to replace what the one before it left behind, down to the
// null id that clears it.
TEST(NoteState, APendingRecordingGetsTheProcessingPaneAndANoteOrNothingDoesNot) {
  struct Case {
    const char* id;
    int state;
    std::vector<std::string> buttons;
  };
  std::vector<Case> cases = {
      {kWaiting, 2, {"Process Now", "Don't Process"}},
      {kRunning, 2, {"Stop"}},
      {kMeeting, 1, {}},
      {nullptr, 0, {}},
  };
  Shell s;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.id ? k.id : "none");
    {
      // The braces let go of the write handle before show() runs.
      auto v = s.c().view.write();
      v->selected = k.id ? std::optional<std::string>(k.id) : std::nullopt;
    }
    s.c().show();
    EXPECT_EQ(s.g().find<Note>()->state, k.state);
    if (k.state != 2) continue;
    ProcessingData* d = s.g().find<ProcessingData>();
    ASSERT_EQ(d->steps->count(), 6);
    EXPECT_EQ(d->steps->row<RunStep>(0).title, "Converting audio");
    std::vector<std::string> labels;
    for (int i = 0; i < d->buttons->count(); ++i) labels.push_back(d->buttons->row<RunButton>(i).label.toStdString());
    EXPECT_EQ(labels, k.buttons);
    EXPECT_EQ(d->buttons->row<RunButton>(0).primary, k.state == 2 && k.buttons.front() == "Process Now");
    EXPECT_FALSE(d->facts.isEmpty());
  }
}

// The first in line reads "starting" while the queue runs and "paused" once
// the Pause link paused it, as the list's processing box says.
TEST(NoteState, TheFirstInLineSaysPausedWhileTheQueueIsPaused) {
  Shell s;
  s.c().queue.write()->lock = queue::LockState::ours();
  {
    auto v = s.c().view.write();
    // Changed in the view alone, not on disk: with nothing running, kWaiting stands first and
    // reads "starting" where it would otherwise count those ahead.
    for (Recording& r : v->recordings)
      if (r.meta.id == kRunning) r.meta.status = "stopped";  // nothing runs before it
    v->selected = std::string(kWaiting);
  }
  s.c().show();
  ProcessingData* d = s.g().find<ProcessingData>();
  EXPECT_EQ(d->facts.toStdString(), "starting");
  s.c().presenter<QueuePresenter>().pause_link();
  // pause_link() is dropped without the lock, so this stops the test before the text checks if the
  // press had no effect.
  ASSERT_TRUE(s.c().view.read()->prefs.queue_paused);
  s.c().show();
  EXPECT_EQ(d->facts.toStdString(), "paused");
  EXPECT_EQ(s.g().find<App>()->processing_detail.toStdString(), "paused");
  s.c().presenter<QueuePresenter>().pause_link();
  s.c().show();
  EXPECT_EQ(d->facts.toStdString(), "starting");
}

// A run the queue follows (another copy launched it) whose command has not
// written yet shows as the run in progress, with Stop, after any change.
TEST(NoteState, AFollowedRunNotYetWrittenShowsStop) {
  Shell s;
  // meta.json still says waiting, which alone would give Process Now and Don't Process. Being in
  // adopted is what turns the pane into a run in progress, with Stop as its one button and the
  // first step at state 2. This has to hold after queue_changed() has read the recording from disk
  // again.
  s.c().queue.write()->adopted = {kWaiting};
  s.c().view.write()->selected = std::string(kWaiting);
  s.c().queue_changed(queue::Changed{{kWaiting}, false});  // read again from its meta.json
  ProcessingData* d = s.g().find<ProcessingData>();
  ASSERT_EQ(d->buttons->count(), 1);
  EXPECT_EQ(d->buttons->row<RunButton>(0).label.toStdString(), "Stop");
  EXPECT_EQ(d->steps->row<RunStep>(0).state, 2);
}

TEST(NoteState, TheRunningStepCarriesItsProgressAndNoIcon) {
  Shell s;
  s.c().view.write()->selected = std::string(kRunning);
  s.c().show();
  ProcessingData* d = s.g().find<ProcessingData>();
  ASSERT_EQ(d->steps->count(), 6);
  // Rows count from 0, so row 2 is step 3, the one that runs.
  RunStep third = d->steps->row<RunStep>(2);
  EXPECT_EQ(third.state, 2);
  EXPECT_TRUE(third.icon.isEmpty());
  EXPECT_EQ(d->steps->row<RunStep>(0).state, 1);
  EXPECT_EQ(d->steps->row<RunStep>(5).state, 0);
  EXPECT_FALSE(s.g().find<Note>()->can_play);  // no audio.wav
}

// "0000" sorts as text before a timestamp that starts with a year such as 2026, so the recording
// moves to the front while the others keep their queued_at. Without the lock meta.json is all that
// changes; with it process_next and paused are set as well.
TEST(RowMenu, ProcessNowPutsTheRecordingAtTheHeadOfTheLineAndWithTheLockMarksIt) {
  for (bool ours : {false, true}) {
    SCOPED_TRACE(ours);
    Shell s;
    if (ours) s.c().queue.write()->lock = queue::LockState::ours();
    testing::internal::CaptureStderr();
    s.menu().row_menu_picked(kWaiting, "now");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(meta_of(s, kWaiting)["queued_at"], "0000");
    EXPECT_EQ(s.c().view.read()->find(kWaiting)->meta.queued_at, "0000");  // read again
    // With the lock, the run under way is interrupted and the mark waits
    // until that run has ended (nothing launches while one runs).
    auto q = s.c().queue.read();
    EXPECT_EQ(q->process_next, ours ? std::optional<std::string>(kWaiting) : std::nullopt);
    EXPECT_EQ(q->paused.contains(kRunning), ours);
  }
}

TEST(Intake, TheHeartbeatWritesTheStartOnceAndSaysAFailedWriteOnce) {
  Shell s(false, R"({"minMinutes": 1})");
  std::filesystem::create_directories(s.dir() / "xdg/org.gnome.SoundRecorder");
  auto now = queue::Clock::now();
  {
    auto q = s.c().queue.write();
    q->lock = queue::LockState::ours();
    // The lambda holds now by reference, so adding to now further down moves the queue's clock.
    q->clock = [&] { return now; };
  }
  s.c().presenter<QueuePresenter>().tick();
  auto since = s.c().view.read()->prefs.auto_since;
  ASSERT_TRUE(since);
  EXPECT_EQ(*since, queue::midnight_text(std::time(nullptr)));
  Json file = files::read<Json>(s.dir() / "settings.json").value_or(Json());
  EXPECT_EQ(file["autoSince"], *since);
  // Writing autoSince has to keep the other keys of the file.
  EXPECT_EQ(file["minMinutes"], 1);
  // The settings window's "Only recordings made from {date} on" reads it.
  EXPECT_EQ(settings_form::since_date(since, moment::today()), settings_form::since_date(std::nullopt, moment::today()));

  // A file that cannot be replaced: one toast, one line, not one every 5 s.
  {
    auto v = s.c().view.write();
    // Drops autoSince from memory, so the next tick tries to write it again.
    v->prefs = Prefs::from_values(Json{{"minMinutes", 1}});
  }
  // Valid JSON, but an array with no keys to set, so the save fails. The failure must leave no
  // trace: the file still holds "[1]" at the end and auto_since stays unset.
  spit(s.dir() / "settings.json", "[1]");
  testing::internal::CaptureStderr();
  // The intake scans at most every 5 s, so each tick is far enough from the last to try the write
  // again, and three failures must still give one message.
  for (int i = 0; i < 3; ++i) {
    now += std::chrono::seconds(5);
    s.c().presenter<QueuePresenter>().tick();
  }
  std::string err = testing::internal::GetCapturedStderr();
  std::size_t said = 0;
  // Counts the message wherever it stands in stderr; going on from at + 1 keeps the search from
  // finding the same place for ever.
  for (std::size_t at = err.find("Could not save the preferences: "); at != std::string::npos;
       at = err.find("Could not save the preferences: ", at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << err;
  EXPECT_THAT(s.g().find<Toast>()->text.toStdString(), testing::StartsWith("Could not save the preferences: "));
  EXPECT_FALSE(s.c().view.read()->prefs.auto_since);
  EXPECT_EQ(slurp(s.dir() / "settings.json"), "[1]");
}

// A run that ends while its recording is shown, as the stand-in runs it (its
// audio written at its first step, the transcript and the note at its end)
// and the heartbeat follows it: the note that appears plays, with its
// levels, without the user moving.
TEST(ShownRun, TheNoteOfARunThatEndsWhileShownPlays) {
  ::setenv("KAVRO_STAND_IN_STEP_MS", "150", 1);
  Shell s(false, R"({"notify": false})", std::filesystem::path(KAVRO_SOURCE_DIR) / "tests/note/fixtures/library");
  const char* id = "20261231-083000";
  {
    auto q = s.c().queue.write();
    q->self = std::filesystem::path(KAVRO_STAND_IN_DIR) / "kavro-app";
    q->keep_awake.clear();
    q->shell.clear();
    q->lock = queue::take_lock(s.library(), ::getpid());
  }
  s.c().models.write()->state = models::State::Ready;
  s.c().note.write()->player.open = Silent::open;
  std::filesystem::path source = s.dir().write("in line.m4a", "audio");
  ASSERT_TRUE(files::write(s.library() / id / "meta.json",
                          Json{{"id", id}, {"recorded_at", "2026-12-31T08:30:00+01:00"}, {"source", "file"},
                               {"status", "waiting"}, {"queued_at", "2026-12-31T08:31:00+01:00"},
                               {"source_path", source.string()}}));
  s.c().queue_changed({{id}, false});
  s.list().select(id);
  Note* n = s.g().find<Note>();
  ASSERT_EQ(n->state, int(NoteState::Pipeline));
  s.c().presenter<QueuePresenter>().launch({});
  bool audio_while_running = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Ends after about 20 s at the latest, so a run that hangs fails the test instead of blocking
  // it. qWait() lets Qt handle its events between the ticks, and tick() is what follows the run.
  while (n->state != int(NoteState::Note) && std::chrono::steady_clock::now() < until) {
    QTest::qWait(50);
    s.c().presenter<QueuePresenter>().tick();
    // Notes that audio.wav was there while the pane was still shown. That is the case under test:
    // the note has to pick up audio that appeared after the recording was selected, which loaded,
    // has_levels and playing then check.
    if (n->state == int(NoteState::Pipeline) && std::filesystem::exists(s.library() / id / "audio.wav"))
      audio_while_running = true;
  }
  ::unsetenv("KAVRO_STAND_IN_STEP_MS");
  EXPECT_TRUE(audio_while_running);
  ASSERT_EQ(n->state, int(NoteState::Note)) << meta_of(s, id).dump();
  EXPECT_TRUE(n->loaded);
  EXPECT_TRUE(n->has_levels);
  // Sends the signal by hand, as a press of play would. The player and the Note each have their
  // own playing flag, so both are checked.
  emit n->toggle_play();
  EXPECT_TRUE(s.c().note.read()->player.playing);
  EXPECT_TRUE(n->playing);
}
