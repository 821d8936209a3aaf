// Giving the library's lock up, the start-up reset of dead runs, and
// leaving a recording out.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "app/model/prefs.h"
#include "app/queue_heartbeat.h"
#include "core/process.h"
#include "tests/model/queue_fixture.h"
#include "tests/queue/fixture.h"

namespace fs = std::filesystem;
using queue::LockState;

TEST(Lock, QuitRemovesOnlyALockThatStillNamesThisProcess) {
  struct Case {
    const char* name;
    std::function<std::string()> rewrite;  // what another program left in between
    bool removed;
  };
  // The pid inside the JSON object decides, and the app label plays no part. Bare text with the
  // right pid is not recognised as our lock, so the file stays.
  std::vector<Case> cases = {
      {"ours", [] { return own_lock(); }, true},
      {"ours, other label", [] { return fmt::format(R"({{"pid":{},"app":"x"}})", ::getpid()); }, true},
      {"taken over", [] { return std::string(R"({"pid":1,"app":"Other"})"); }, false},
      {"pid as bare text", [] { return std::to_string(::getpid()); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Home h;
    auto q = h.queue();
    ASSERT_TRUE(q->ours());
    std::string text = c.rewrite();
    // Done after the queue took the lock, so its state in memory still says ours. To get the last
    // two rows right, quit has to look at the file again.
    files::replace(h.data() / ".queue.lock", text).value();
    q->quit();
    EXPECT_EQ(fs::exists(h.data() / ".queue.lock"), !c.removed);
    q->quit();  // twice is harmless
  }
}

TEST(Start, PutsRecordingsOfADeadRunBackAtTheHeadOfTheLine) {
  Home h;
  // Running a short command and waiting for it gives a pid that did exist but no longer belongs to
  // a live process.
  process::Child gone = start("/bin/true", {});
  gone.wait();
  h.meta("dead", fmt::format(R"({{"id":"dead","status":"processing","pid":{},"step":3}})", gone.pid()));
  h.meta("nopid", R"({"id":"nopid","status":"processing","pid":0})");
  // This pid is alive, since it is the test's own, but its command line is not the pipeline's. A
  // check for mere existence would leave the recording processing for good.
  h.meta("reused", fmt::format(R"({{"id":"reused","status":"processing","pid":{}}})", ::getpid()));
  h.meta("fine", R"({"id":"fine","status":"done"})");
  // Made without the lock, since start is expected to take it and may reset runs only once it has
  // it.
  auto q = h.queue(false);
  auto changed = q->start(h.load());
  EXPECT_TRUE(q->ours());
  EXPECT_EQ(changed.ids, (std::set<std::string>{"dead", "nopid", "reused"}));
  Json meta = h.read_meta("dead");
  // As text, "0000" sorts before any time of the form 2026-…, which puts the recording ahead of
  // the others waiting. The pid is cleared, while step and the order of the existing keys are
  // kept.
  EXPECT_EQ(meta.dump(), R"({"id":"dead","status":"waiting","pid":null,"step":3,"queued_at":"0000"})");
  EXPECT_EQ(h.status("fine"), "done");

}

TEST(Start, WhileAnotherProgramHoldsTheLockNothingIsReset) {
  Home h;
  process::Child other = start("/bin/sleep", {"30"});
  h.put("", ".queue.lock", fmt::format(R"({{"pid":{},"app":"Other"}})", other.pid()));
  h.meta("dead", R"({"id":"dead","status":"processing","pid":0})");
  auto q = h.queue(false);
  EXPECT_TRUE(q->start(h.load()).empty());
  // The label comes from the app field of the lock file. Quitting in this state must leave the
  // file to its holder.
  EXPECT_EQ(q->lock, LockState::held_by("Other"));
  EXPECT_EQ(h.status("dead"), "processing");
  q->quit();
  EXPECT_TRUE(fs::exists(h.data() / ".queue.lock"));
}

TEST(Skip, RemovesAnEmptyFolderMarksOneWithResultsAndRefusesARun) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    const char* status;
    bool removed;
    bool refused;
  };
  // A log and a .DS_Store do not count as content, so that folder goes. Audio, a transcript, a
  // note or a run's state is worth keeping, and then the recording is marked stopped instead. A
  // recording in processing is refused whatever its folder holds.
  std::vector<Case> cases = {
      {"only ours", {"run.log", ".DS_Store"}, "waiting", true, false},
      {"with audio", {"audio.wav"}, "failed", false, false},
      {"a transcript, no audio", {"run.log", "transcript.json"}, "failed", false, false},
      {"a note, no audio", {"note.json"}, "waiting", false, false},
      {"a run's state, no audio", {"state.json"}, "failed", false, false},
      {"processing", {}, "processing", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Home h;
    h.meta("r1", fmt::format(R"({{"id":"r1","status":"{}","source_path":"/memos/a.m4a"}})", c.status));
    for (const char* f : c.files) h.put("r1", f, "x");
    auto q = h.queue();
    Prefs prefs;
    // The list already holds the recording's own source, and out of order. Afterwards it must be
    // sorted and hold a.m4a once, so skipping adds no duplicate.
    prefs.set("skippedSources", Json::array({"/memos/b.m4a", "/memos/a.m4a"}));
    testing::internal::CaptureStderr();
    auto changed = q->skip(h.load()[0], prefs);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fs::exists(h.folder("r1")), !c.removed);
    // A refusal has to show in both places: no change is reported, and the status on disk is still
    // processing. The checks after this block apply to accepted skips only.
    if (c.refused) {
      EXPECT_TRUE(changed.empty());
      EXPECT_EQ(h.status("r1"), "processing");
      continue;
    }
    EXPECT_EQ(prefs.values["skippedSources"], Json::array({"/memos/a.m4a", "/memos/b.m4a"}));
    // A removed folder changes the list itself and needs a full read; a recording merely marked
    // stopped does not.
    EXPECT_EQ(changed.all, c.removed);
    if (!c.removed) {
      EXPECT_EQ(h.status("r1"), "stopped");
    }
  }
}

TEST(Liveness, APidReusedByAnotherProgramIsNoRunForTheQueue) {
  Home h;
  auto q = h.queue();
  h.meta("r1", waiting_json("r1", h.file("a.m4a")));
  h.put("r1", "stand_in_mode", "slow");
  q->launch(h.load()[0], {});
  // The run starts in its own process, so the test waits for the status on disk before it loads
  // the copy that the checks below use.
  ASSERT_TRUE(eventually([&] { return h.status("r1") == "processing"; }));
  Recording live = h.load()[0];
  EXPECT_EQ(Recording::run_state(live), RunState::Processing);
  EXPECT_TRUE(queue::is_pipeline(q->run->child.pid(), "r1"));
  // The id is part of the check: a pipeline process working on r1 is no proof that r2 is being
  // processed.
  EXPECT_FALSE(queue::is_pipeline(q->run->child.pid(), "r2"));
  EXPECT_TRUE(queue::interrupted(std::span(&live, 1)).empty());
  Recording reused = Recording::clone(live);
  // The copy differs from the live recording in its pid only. The test process exists but does not
  // run the pipeline, so the same status now counts as interrupted.
  reused.meta.pid = ::getpid();
  EXPECT_EQ(queue::interrupted(std::span(&reused, 1)).size(), 1u);
  // Stopping alone does not end the bookkeeping; the run is reaped as well, so no slow child
  // outlives the test.
  q->stop(live);
  reap_until_ended(*q, h);
}

TEST(Liveness, ARunWithoutAFileIsThePipelineAndAnotherProgramWithItsIdIsNot) {
  Home h;
  auto q = h.queue();
  // No source file: the run works from the converted audio, `kavro --id r1 …`.
  h.meta("r1", R"({"id":"r1","status":"waiting"})");
  h.put("r1", "audio.wav", "RIFF");
  h.put("r1", "stand_in_mode", "slow");
  q->launch(h.load()[0], {});
  ASSERT_TRUE(q->run);
  ASSERT_TRUE(eventually([&] { return h.status("r1") == "processing"; }));
  pid_t run = q->run->child.pid();
  EXPECT_TRUE(queue::is_pipeline(run, "r1"));
  EXPECT_TRUE(queue::runs_pipeline(run, "r1"));
  // A live process of another name that carries "--id r1".
  process::Child other = start("/bin/sh", {"-c", "sleep 30; :", "--id", "r1"});
  // Just after the spawn, the child may still show the command line of the process that started
  // it. The five parts to wait for are /bin/sh, -c, the script, --id and r1.
  ASSERT_TRUE(eventually([&] {
    auto line = queue::command_line(other.pid());
    return line && line->size() == 5;
  }));
  EXPECT_FALSE(queue::is_pipeline(other.pid(), "r1"));
  EXPECT_FALSE(queue::runs_pipeline(other.pid(), "r1"));
  other.kill_and_wait();
  // Loads the recording again so that stop gets it as the running pipeline left it, not as it was
  // before the launch.
  q->stop(h.load()[0]);
  reap_until_ended(*q, h);
}

TEST(Start, ANotedRunThatEndedWhileNoCopyFollowedItIsFiledAtTheNextStart) {
  Home h;
  // The list lies outside the library folder, which is why the calls on it also pass h.data() to
  // say which library is meant.
  fs::path noted = h.home() / "settings" / "unfiled.json";
  h.meta("r1", waiting_json("r1", h.file("a.m4a")));
  h.meta("old", R"({"id":"old","status":"done"})");  // done before anything was noted
  h.meta("hand", R"({"id":"hand","status":"done"})");
  h.put("hand", "state.json", R"({"filed_by":"hand","folder":"Work"})");
  h.meta("failed", R"({"id":"failed","status":"failed"})");
  {
    auto q = h.queue();
    // Set before the launch, because launching is what notes r1: the test never adds that id
    // itself, yet finds it in the list below.
    q->noted = noted;
    for (const Recording& r : h.load())
      if (r.meta.id == "r1") q->launch(r, {});
    ASSERT_TRUE(q->run);
    // Adds two ids that need no filing, one filed by hand already and one that failed, to show
    // that the next start drops them from the list.
    ASSERT_TRUE(queue::note(noted, h.data(), {"hand", "failed"}, {}));
    ASSERT_TRUE(eventually([&] { return h.status("r1") == "done"; }));
    // Killed: the run is never reaped by this copy, the lock never given up.
    q->lock = {};
  }
  EXPECT_EQ(queue::noted(noted, h.data()), (std::set<std::string>{"failed", "hand", "r1"}));
  auto q = h.queue(false);
  q->noted = noted;
  auto recs = h.load();
  q->start(recs);
  // Only r1 was noted, is done and has no filing yet. The recording old is also done and unfiled,
  // but was never noted, so it is left alone.
  ASSERT_EQ(q->orphans, std::vector<std::string>{"r1"});
  EXPECT_EQ(queue::noted(noted, h.data()), std::set<std::string>{"r1"});  // the others are settled
  ASSERT_TRUE(queue_heartbeat::file_ended(h.data(), recs, {"r1"}, {}));
  // Searches the raw text, so the spaces around the colon, as the file is written, are part of
  // what is checked.
  EXPECT_NE(h.text("r1", "state.json").find("\"filed_by\" : \"none\""), std::string::npos) << h.text("r1", "state.json");
  EXPECT_FALSE(fs::exists(h.folder("old") / "state.json"));
  EXPECT_EQ(h.text("hand", "state.json"), R"({"filed_by":"hand","folder":"Work"})");
}// A noted run still processing at the start (its pipeline outlived the
// crash) stays noted and is filed at the start after it ended; a noted run
// the user filed by hand into no folder is settled, never filed.
TEST(Start, ANotedRunStillProcessingStaysNotedAndOneFiledByHandIsLeftAlone) {
  Home h;
  fs::path noted = h.home() / "settings" / "unfiled.json";
  // A live run of the pipeline for it, as its command line shows: `kavro … --id live`.
  process::Child pipeline = live_pipeline(h, "live");
  // The pid is that of a process whose command line names the pipeline and this id, so start sees
  // a live run and does not reset it.
  h.meta("live", fmt::format(R"({{"id":"live","status":"processing","pid":{}}})", pipeline.pid()));
  h.meta("byhand", R"({"id":"byhand","status":"done"})");
  // There is no folder key here: filed_by alone has to be enough to settle the recording.
  h.put("byhand", "state.json", R"({"filed_by":"hand"})");
  ASSERT_TRUE(queue::note(noted, h.data(), {"live", "byhand"}, {}));
  {
    auto q = h.queue(false);
    q->noted = noted;
    q->start(h.load());
    // Neither id is ready to be filed: one is still running and the other was settled by hand.
    // Only the running one keeps its place in the list.
    EXPECT_EQ(q->orphans, std::vector<std::string>{});
    EXPECT_EQ(queue::noted(noted, h.data()), std::set<std::string>{"live"});
  }
  // It ends while no copy follows it: the next start files it.
  pipeline.kill_and_wait();
  // Writes what the pipeline would have left at its end. The new queue below then knows of this
  // run only through the noted list.
  h.meta("live", R"({"id":"live","status":"done"})");
  auto q = h.queue(false);
  q->noted = noted;
  auto recs = h.load();
  q->start(recs);
  ASSERT_EQ(q->orphans, std::vector<std::string>{"live"});
  ASSERT_TRUE(queue_heartbeat::file_ended(h.data(), recs, {"live"}, {}));
  EXPECT_NE(h.text("live", "state.json").find("\"filed_by\" : \"none\""), std::string::npos) << h.text("live", "state.json");
  EXPECT_EQ(h.text("byhand", "state.json"), R"({"filed_by":"hand"})");
}



TEST(Liveness, APipelineRunThroughItsInterpreterIsThePipeline) {
  // What /proc shows for a pipeline command that is a script: the
  // interpreter first, the command after it.
  struct Case {
    std::vector<std::string> line;
    bool pipeline;
  };
  // The command must be named exactly kavro, so kavro-import does not match, and may stand first
  // or behind an interpreter with its own arguments. The --id has to come after the command and be
  // followed by the right id: one placed before it, one without a value and an empty line all
  // fail.
  const Case cases[] = {
      {{"/opt/kavro/bin/kavro", "/memos/a.m4a", "--id", "r1"}, true},
      {{"kavro", "--id", "r1", "--model", "sonnet"}, true},
      {{"/usr/bin/python3", "/opt/kavro/bin/kavro", "/memos/a.m4a", "--id", "r1"}, true},
      {{"/bin/sh", "/opt/kavro/bin/kavro", "--id", "r1"}, true},
      {{"/usr/bin/uv", "run", "--script", "/opt/kavro/bin/kavro", "--id", "r1"}, true},
      {{"/usr/bin/python3", "/opt/kavro/bin/kavro", "--id", "r2"}, false},
      {{"/bin/sh", "-c", "sleep 30; :", "--id", "r1"}, false},
      {{"/usr/bin/python3", "/opt/kavro/bin/kavro-import", "--id", "r1"}, false},
      {{"/usr/bin/python3", "--id", "r1", "/opt/kavro/bin/kavro"}, false},
      {{"/opt/kavro/bin/kavro", "--id"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(c.line, " ")));
    EXPECT_EQ(recording::shows_pipeline(c.line, "r1"), c.pipeline);
  }

  // A real script named kavro, which the kernel runs as `/bin/sh …/kavro`.
  Home h;
  std::filesystem::path script = h.file("bin/kavro", "#!/bin/sh\nsleep 30\n");
  // Without the execute permission the kernel would refuse to start the script.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  process::Child run = start(script.string(), {"/memos/a.m4a", "--id", "r1"});
  // For a script the kernel puts the interpreter from the #! line in front: /bin/sh, the script's
  // path, /memos/a.m4a, --id and r1 make five. Checking the first part as well makes sure that the
  // script has really started.
  ASSERT_TRUE(eventually([&] {
    auto line = queue::command_line(run.pid());
    return line && line->size() == 5 && line->front() == "/bin/sh";
  }));
  EXPECT_TRUE(queue::is_pipeline(run.pid(), "r1"));
  EXPECT_TRUE(queue::runs_pipeline(run.pid(), "r1"));
  EXPECT_FALSE(queue::is_pipeline(run.pid(), "r2"));
  run.kill_and_wait();
}
