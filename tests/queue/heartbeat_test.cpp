// The heartbeat's queue steps driven by the test, as the Controller drives
// them once a second: runs follow one another, meta.json rewrites are
// reported, folders added elsewhere lead to a full read, the lock is retried.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/model/prefs.h"
#include "app/queue_heartbeat.h"
#include "tests/queue/fixture.h"

namespace fs = std::filesystem;

namespace {

// One tick and the change handling's launch, over freshly loaded recordings.
queue::Changed beat(Queue& q, const Home& h, const Prefs& prefs = {}) {
  // The recordings are loaded twice because queue_steps may reap a run or reset dead ones, and
  // launch_next has to choose by the statuses that leaves on disk. Both results are merged, so a
  // caller sees the whole tick as one change.
  auto recs = h.load();
  auto changed = queue_heartbeat::queue_steps(q, recs);
  recs = h.load();
  changed.merge(queue_heartbeat::launch_next(q, recs, prefs, true));
  return changed;
}

}  // namespace

TEST(Intake, AddWritesTheEntryKeysInOrder) {
  Home h;
  // The name carries the recording time: 20261231-101500 becomes 2026-12-31T10:15:00, and the zone
  // fixed in the fixture adds +01:00 for a winter date.
  fs::path file = h.file("20261231-101500 call.m4a");
  auto q = h.queue();
  auto changed = q->add({{file, 12.25}}, {});
  EXPECT_TRUE(changed.all);
  auto recs = h.load();
  ASSERT_EQ(recs.size(), 1u);
  Json meta = h.read_meta(recs[0].meta.id);
  std::vector<std::string> keys;
  for (auto it = meta.begin(); it != meta.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "source", "source_path", "status", "queued_at", "error",
                                            "recorded_at", "duration"}));
  EXPECT_EQ(meta["source"], "file");
  EXPECT_EQ(meta["status"], "waiting");
  EXPECT_EQ(meta["recorded_at"], "2026-12-31T10:15:00+01:00");
  // Lengths are kept to one decimal with halves rounded away from zero. A double holds 12.25
  // exactly, so rounding halves to even would give 12.2 here.
  EXPECT_EQ(meta["duration"], 12.3);
  std::string queued = meta["queued_at"];
  EXPECT_EQ(queued.size(), 25u);
  EXPECT_EQ(queued.substr(19), "+01:00");

  // The same file again changes nothing while it waits, yet asks for a read.
  std::string before = h.text(recs[0].meta.id, "meta.json");
  // The second add passes another length, 3.0, so an entry written anew would show up in the
  // comparison of the text below.
  EXPECT_TRUE(q->add({{file, 3.0}}, recs).all);
  EXPECT_EQ(h.text(recs[0].meta.id, "meta.json"), before);
}

// A length past a week (from a database, a chooser) is written as no length.
TEST(Intake, ALengthPastAWeekIsWrittenAsNone) {
  Home h;
  // A week is 7 * 24 * 3600 = 604800 seconds. The limit itself is still a valid length, a fifth of
  // a second more is not, and nullptr stands for the JSON null expected in the file.
  const std::pair<double, Json> cases[] = {{604800, 604800.0}, {604800.2, nullptr}, {1e300, nullptr}};
  int n = 0;
  for (const auto& [length, written] : cases) {
    // The cases share one home, so each needs a file name of its own: adding a file that is
    // already waiting would leave the first entry as it was.
    fs::path file = h.file(fmt::format("2026123{}-101500 long.m4a", n++));
    auto q = h.queue();
    ASSERT_TRUE(q->add({{file, length}}, h.load()).all);
    bool found = false;
    // The id is chosen by add and not returned, so the entry is found through the file name in its
    // source_path. The found flag makes the test fail if no entry matches, instead of passing
    // without a check.
    for (const Recording& r : h.load())
      if (r.meta.source_path && fs::path(*r.meta.source_path).filename() == file.filename()) {
        EXPECT_EQ(h.read_meta(r.meta.id)["duration"], written) << length;
        found = true;
      }
    EXPECT_TRUE(found) << length;
  }
}

TEST(Heartbeat, RunsTheLineOneAfterTheOtherAndReportsEachRewrite) {
  Home h;
  // The queued_at times set the order of the line: a at 09:00 comes before b at 10:00.
  h.meta("a", waiting_json("a", h.file("a.m4a"), "2026-12-31T09:00:00+01:00"));
  h.meta("b", waiting_json("b", h.file("b.m4a"), "2026-12-31T10:00:00+01:00"));
  ::setenv("KAVRO_STAND_IN_STEP_MS", "30", 1);
  auto q = h.queue();
  std::vector<std::string> order;
  std::set<std::string> reported;
  // Gives up after 400 rounds of 20 ms, about 8 seconds of sleep. The limit of three entries ends
  // the loop early when something is launched after both have had their turn.
  for (int i = 0; i < 400 && order.size() < 3; ++i) {
    auto changed = beat(*q, h);
    reported.insert(changed.ids.begin(), changed.ids.end());
    // A run spans many ticks, so an id is added only when it differs from the last one. The list
    // then shows the sequence of runs and not the number of ticks.
    if (q->current && (order.empty() || order.back() != *q->current)) order.push_back(*q->current);
    // Waiting for current to be empty matters as well as the two statuses: meta.json can say done
    // before the queue has reaped the process and added the id to finished.
    if (!q->current && h.status("a") == "done" && h.status("b") == "done") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::unsetenv("KAVRO_STAND_IN_STEP_MS");
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(h.status("a"), "done");
  EXPECT_EQ(h.status("b"), "done");
  EXPECT_EQ(reported, (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(q->finished, (std::vector<std::string>{"a", "b"}));
  // Once both have settled, a quiet tick reports nothing and watches nothing.
  beat(*q, h);
  EXPECT_TRUE(beat(*q, h).empty());
  EXPECT_TRUE(q->seen.empty());
}

TEST(Heartbeat, NothingStartsWithoutTheLockOrWhilePausedOrWhileSomethingProcesses) {
  struct Case {
    const char* name;
    bool lock;
    bool paused;
    bool models_ready;
    bool other_running;
  };
  // Each row has just one obstacle and is otherwise ready to launch, so a failure points at the
  // one condition that was not respected.
  std::vector<Case> cases = {
      {"no lock", false, false, true, false},
      {"paused", true, true, true, false},
      {"models not ready", true, false, false, false},
      {"another run processing", true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Home h;
    h.meta("a", waiting_json("a", h.file("a.m4a")));
    // The doubled braces are fmt's escape for single ones. This recording counts as a run in
    // progress by its status alone, with no pid given.
    if (c.other_running) h.meta("z", fmt::format(R"({{"id":"z","status":"processing"}})"));
    auto q = h.queue(c.lock);
    Prefs prefs;
    prefs.set("queuePaused", c.paused);
    // Calls launch_next directly, without queue_steps before it, so no reaping or reset can change
    // the statuses first.
    EXPECT_TRUE(queue_heartbeat::launch_next(*q, h.load(), prefs, c.models_ready).empty());
    EXPECT_FALSE(q->current);
    EXPECT_EQ(h.status("a"), "waiting");
  }
}

TEST(Heartbeat, FoldersAddedByAnotherProgramAskForAFullRead) {
  Home h;
  h.meta("a", R"({"id":"a","status":"done"})");
  // The queue is made after the first folder, because the fixture hands it the folder count at
  // that moment. It starts from 1, so the first tick sees no difference.
  auto q = h.queue();
  EXPECT_FALSE(beat(*q, h).all);
  h.meta("b", R"({"id":"b","status":"done"})");
  EXPECT_TRUE(beat(*q, h).all);
  // The tick before took over the new count, so the same added folder is not reported again. A
  // removal changes the count too and is noticed the same way.
  EXPECT_FALSE(beat(*q, h).all);
  fs::remove_all(h.folder("a"));
  EXPECT_TRUE(beat(*q, h).all);
}

TEST(Heartbeat, ALockFreedByItsHolderBecomesOursOnTheNextTick) {
  Home h;
  process::Command cmd("/bin/sleep", {"30"});
  cmd.in = cmd.out = cmd.err = process::Stdio::Null;
  auto other = process::Child::spawn(cmd).value();
  // An empty id puts the file directly into the library folder, where the queue looks for its
  // lock. The pid is that of a live sleep, so the lock counts as held.
  h.put("", ".queue.lock", fmt::format(R"({{"pid":{},"app":"Other"}})", other.pid()));
  h.meta("dead", R"({"id":"dead","status":"processing","pid":0})");
  auto q = h.queue(false);
  q->start(h.load());
  std::optional<std::string> running;
  // The result says whether the label changed, not whether someone holds the lock. That is why the
  // second call, with the same holder, returns false.
  EXPECT_TRUE(queue_heartbeat::follow_runner(*q, running));
  EXPECT_EQ(running, "Other");
  EXPECT_TRUE(queue_heartbeat::queue_steps(*q, h.load()).ids.empty());
  EXPECT_FALSE(queue_heartbeat::follow_runner(*q, running));
  // Waiting as well as killing matters: a child that has ended but was not waited for still
  // occupies its pid.
  other.kill_and_wait();
  auto changed = queue_heartbeat::queue_steps(*q, h.load());
  EXPECT_TRUE(q->ours());
  // Taking the lock during a tick also brings the reset of dead runs that start had to leave out
  // while the other program held it.
  EXPECT_EQ(changed.ids, std::set<std::string>{"dead"});
  EXPECT_TRUE(queue_heartbeat::follow_runner(*q, running));
  EXPECT_EQ(running, std::nullopt);
}

TEST(Watch, AMetaJsonRewriteIsReportedOnce) {
  Home h;
  h.meta("r1", R"({"id":"r1","status":"waiting"})");
  h.meta("done", R"({"id":"done","status":"done"})");
  auto q = h.queue();
  auto recs = h.load();
  EXPECT_TRUE(q->watch(recs).empty());  // seen for the first time
  EXPECT_TRUE(q->watch(recs).empty());  // unchanged
  // Moves the time two seconds ahead by hand, so the test does not depend on how finely the file
  // system records write times.
  auto later = fs::last_write_time(h.folder("r1") / "meta.json") + std::chrono::seconds(2);
  fs::last_write_time(h.folder("r1") / "meta.json", later);
  fs::last_write_time(h.folder("done") / "meta.json", later);  // out of line: not watched
  EXPECT_EQ(q->watch(recs).ids, std::set<std::string>{"r1"});
  EXPECT_TRUE(q->watch(recs).empty());
}

TEST(Heartbeat, ARunThatLeavesAnUnreadableMetaJsonIsNotLaunchedAgain) {
  Home h;
  h.meta("a", waiting_json("a", h.file("a.m4a"), "2026-12-31T09:00:00+01:00"));
  // The mode file lies in the folder of a, so only that run spoils its meta.json and b runs
  // normally.
  h.put("a", "stand_in_mode", "bad_meta");
  h.meta("b", waiting_json("b", h.file("b.m4a"), "2026-12-31T10:00:00+01:00"));
  auto q = h.queue();
  // As the Controller does: a recording that does not load keeps its loaded copy.
  std::vector<Recording> recs = h.load();
  // Replaces only reported recordings, and only when the file loads. The old copy of a therefore
  // still says waiting until show_unreadable marks it, which is the state that could lead to
  // endless launches.
  auto reload = [&](const queue::Changed& changed) {
    for (Recording& r : recs)
      if (changed.ids.contains(r.meta.id))
        if (auto fresh = Recording::load(r.folder)) r = std::move(*fresh);
    queue_heartbeat::show_unreadable(*q, recs);
  };
  int launches_of_a = 0;
  for (int i = 0; i < 300 && h.status("b") != "done"; ++i) {
    // Works on the kept list, not on a fresh h.load(), which would leave out a recording that does
    // not load and so hide the case under test.
    reload(queue_heartbeat::queue_steps(*q, recs));
    auto launched = queue_heartbeat::launch_next(*q, recs, {}, true);
    if (launched.ids.contains("a")) ++launches_of_a;
    reload(launched);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(launches_of_a, 1);
  EXPECT_EQ(h.status("b"), "done");
  const Recording& a = recs[0];
  ASSERT_EQ(a.meta.id, "a");
  EXPECT_EQ(a.meta.status, "failed");
  // With 0 as its start, rfind can match only at the very beginning, so this checks the prefix and
  // leaves the reason after it open.
  EXPECT_EQ(a.meta.error.value_or("").rfind("meta.json does not read: ", 0), 0u) << a.meta.error.value_or("");
  // The file is still valid JSON, yet it does not load as a recording. The failed status above
  // exists in the loaded copy only.
  EXPECT_TRUE(h.read_meta("a")["step_seconds"].is_array());  // the file stays as it is
  // Once the file changes and reads, the recording is reported and loads again.
  h.meta("a", R"({"id":"a","status":"failed","error":"fixed by hand"})");
  auto later = fs::last_write_time(h.folder("a") / "meta.json") + std::chrono::seconds(2);
  fs::last_write_time(h.folder("a") / "meta.json", later);
  // The queue remembers a as unreadable, so a newer write time has to report it and also clear
  // that mark.
  auto changed = q->watch(recs);
  EXPECT_TRUE(changed.ids.contains("a"));
  EXPECT_TRUE(q->unreadable.empty());
}
