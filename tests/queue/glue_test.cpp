// The processing pane's buttons and the Pause/Resume link on a Controller
// made as start-up makes one.
#include <gtest/gtest.h>

#include "app/queue_glue.h"
#include "core/files.h"
#include "tests/app/support/app_fixture.h"

namespace {

// Reads the file on disk, not the loaded copy in the view, so a test can check the two apart. A
// file that is missing or does not read gives a null Json.
Json meta_of(Shell& s, const char* id) { return files::read<Json>(s.library() / id / "meta.json").value_or(Json()); }

// pane_button gets a label and no id, so the selection made here decides which recording a button
// acts on.
void select(Shell& s, const char* id) { s.c().view.write()->selected = std::string(id); }

}  // namespace

TEST(PaneButtons, ResumeWritesWaitingWithANewQueuedAtEvenWithoutTheLock) {
  Shell s;
  // Guards the point of the test: the button has to write meta.json although this copy does not
  // hold the lock.
  ASSERT_FALSE(s.c().queue.read()->ours());
  select(s, kRunning);
  queue_glue::pane_button(s.c(), "Try Again");
  Json meta = meta_of(s, kRunning);
  EXPECT_EQ(meta["status"], "waiting");
  EXPECT_TRUE(meta["error"].is_null());
  // A time with seconds and offset, such as 2026-12-31T10:00:00+01:00, has 19 + 6 = 25 characters.
  EXPECT_EQ(meta["queued_at"].get<std::string>().size(), 25u);
  EXPECT_EQ(s.c().view.read()->find(kRunning)->meta.status, "waiting");  // read again
}

TEST(PaneButtons, AnUnknownLabelOrSnapshotModeChangesNothing) {
  struct Case {
    const char* label;
    bool snapshot_var;
    std::string said;
  };
  // An unknown label is answered on stderr, while a known one in snapshot mode stays silent. Both
  // must leave meta.json byte for byte the same.
  std::vector<Case> cases = {{"stop", false, "stop: not in this app yet.\n"}, {"Try Again", true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Shell s;
    select(s, kRunning);
    std::string before = files::read_text(s.library() / kRunning / "meta.json").value();
    if (c.snapshot_var) ::setenv("KAVRO_SNAPSHOT", "", 1);
    testing::internal::CaptureStderr();
    queue_glue::pane_button(s.c(), c.label);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    ::unsetenv("KAVRO_SNAPSHOT");
    EXPECT_EQ(files::read_text(s.library() / kRunning / "meta.json").value(), before);
  }
}

TEST(PauseLink, TogglesOnlyWhileTheLockIsOurs) {
  Shell s;
  queue_glue::pause_link(s.c());
  EXPECT_FALSE(s.c().view.read()->prefs.queue_paused);  // not even the setting
  // Sets the state in memory only; no lock file is written, and the link goes by this state.
  s.c().queue.write()->lock = queue::LockState::ours();
  queue_glue::pause_link(s.c());
  EXPECT_TRUE(s.c().view.read()->prefs.queue_paused);
  queue_glue::pause_link(s.c());
  EXPECT_FALSE(s.c().view.read()->prefs.queue_paused);
}

TEST(FinishedRuns, AreFiledOnceAndOnlyThoseThatFinished) {
  Shell s(false, R"({"notify": false})");
  // Stands in for a run that has just ended. The empty change passed next names no recording, so
  // the filing has to come from this list, which is emptied so that nothing is filed twice.
  s.c().queue.write()->finished = {kMemo};
  s.c().queue_changed({});
  EXPECT_TRUE(s.c().queue.read()->finished.empty());
  Json state = files::read<Json>(s.library() / kMemo / "state.json").value_or(Json());
  EXPECT_EQ(state["filed_by"], "none");
  EXPECT_EQ(s.c().view.read()->find(kMemo)->state.filed_by, "none");
  EXPECT_TRUE(s.c().view.read()->find(kMeeting));  // the list is whole again
  EXPECT_EQ(s.c().view.read()->recordings.size(), 4u);
}
