// A run is one run from its launch: a copy that takes the queue over, or
// starts again, while a command launched before it still loads (a real one
// takes seconds before its first write) follows that run and files it when
// it ends; it never starts the recording again. And a launch reads the
// recording's meta.json afresh before it starts anything.
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/model/library_list.h"
#include "app/model/processing.h"
#include "app/model/queue_started.h"
#include "app/queue_heartbeat.h"
#include "tests/model/queue_fixture.h"
#include "tests/queue/fixture.h"

namespace fs = std::filesystem;

namespace {

int headers(const Home& h, std::string_view id) {
  std::string log = h.text(id, "run.log");
  int n = 0;
  for (std::size_t at = log.find("\n== "); at != std::string::npos; at = log.find("\n== ", at + 1)) ++n;
  return n;
}

struct StartDelay {
  explicit StartDelay(int ms) { ::setenv("KAVRO_STAND_IN_START_MS", std::to_string(ms).c_str(), 1); }
  ~StartDelay() { ::unsetenv("KAVRO_STAND_IN_START_MS"); }
};

Recording loaded(const Home& h, std::string_view id) {
  for (auto& r : h.load())
    if (r.meta.id == id) return Recording::clone(r);
  throw std::runtime_error("no such recording");
}

}  // namespace

// The copy that launched r0 is gone (it never reaps, never writes again);
// the one after it takes the queue over through start, or already holds it
// and comes to r0 in line. With a command slow to its first write, r0 still
// reads "waiting" then.
TEST(Takeover, ACommandNotYetWrittenIsFollowedAndFiledNeverStartedAgain) {
  for (int delay : {0, 500, 1500}) {
    for (bool through_start : {true, false}) {
      SCOPED_TRACE(fmt::format("start delay {} ms, {}", delay, through_start ? "takeover" : "launch"));
      StartDelay wait(delay);
      Home h;
      fs::path noted = h.home() / "settings" / "unfiled.json";
      h.meta("r0", waiting_json("r0", h.file("a.m4a"), "2026-12-31T10:00:00+01:00"));
      h.meta("r1", waiting_json("r1", h.file("b.m4a"), "2026-12-31T10:01:00+01:00"));
      auto before = h.queue();
      before->noted = noted;
      auto recs = h.load();
      before->launch(recs[0], {});
      ASSERT_TRUE(before->run);
      before->lock = {};  // dead: its lock stays for the next copy to take

      auto after = h.queue(false);
      after->noted = noted;
      recs = h.load();  // r0 as the file says now: "waiting" while the command loads
      if (through_start) {
        after->start(recs);
      } else {
        after->lock = queue::take_lock(h.data(), ::getpid());
        after->launch(loaded(h, "r0"), {});
      }
      EXPECT_FALSE(after->run);
      EXPECT_EQ(after->adopted, std::set<std::string>{"r0"});
      // Nothing else starts while it runs.
      EXPECT_TRUE(queue_heartbeat::launch_next(*after, h.load(), {}, true).empty());
      EXPECT_FALSE(fs::exists(h.folder("r1") / "run.log"));

      // It ends: followed to its end, filed as its own copy would have.
      ASSERT_TRUE(eventually([&] { return h.status("r0") == "done"; }, std::chrono::seconds(15)));
      queue::Changed ended;
      ASSERT_TRUE(eventually([&] {
        ended.merge(after->adopted_ended());
        return after->adopted.empty();
      }));
      EXPECT_EQ(after->orphans, std::vector<std::string>{"r0"});
      EXPECT_TRUE(ended.ids.contains("r0"));
      recs = h.load();
      ASSERT_TRUE(queue_heartbeat::file_ended(h.data(), recs, {"r0"}, {}));
      EXPECT_NE(h.text("r0", "state.json").find("\"filed_by\""), std::string::npos);
      EXPECT_EQ(headers(h, "r0"), 1) << h.text("r0", "run.log");
      EXPECT_FALSE(fs::exists(h.data() / ".queue.run"));
      // Then the line goes on with the next one.
      auto next = queue_heartbeat::launch_next(*after, h.load(), {}, true);
      EXPECT_TRUE(next.ids.contains("r1"));
      reap_until_ended(*after, h);
    }
  }
}

// A launcher killed between its two writes names no pid: the command is
// found by what it runs on this library, and only there.
TEST(Takeover, ACommandWhoseLauncherDiedBeforeNotingItsPidIsFoundOnItsLibrary) {
  Home h, other;
  process::Child gone = start("/bin/true", {});
  gone.wait();
  files::write(h.data() / ".queue.run", Json{{"id", "r0"}, {"by", gone.pid()}, {"pid", nullptr}}).value();
  EXPECT_FALSE(queue::live_run(h.data()));

  auto command = [&](const fs::path& library, const char* id) {
    process::Command cmd("/bin/sh", {"-c", "sleep 30; :", "kavro", "--id", id});
    cmd.set = {{"KAVRO_LIBRARY", library.string()}};
    cmd.in = cmd.out = cmd.err = process::Stdio::Null;
    return std::move(*process::Child::spawn(cmd));
  };
  process::Child elsewhere = command(other.data(), "r0");
  process::Child another_id = command(h.data(), "r00");
  ASSERT_TRUE(eventually([&] { return queue::command_line(another_id.pid()).value_or(std::vector<std::string>()).size() == 6; }));
  EXPECT_FALSE(queue::live_run(h.data()));

  process::Child here = command(h.data(), "r0");
  ASSERT_TRUE(eventually([&] { return queue::command_line(here.pid()).value_or(std::vector<std::string>()).size() == 6; }));
  auto found = queue::live_run(h.data());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, "r0");
  EXPECT_EQ(found->pid, here.pid());
  here.kill_and_wait();
  EXPECT_FALSE(queue::live_run(h.data()));
}

// A pid taken by another process since the run was noted is no run.
TEST(Takeover, APidReusedSinceTheRunWasNotedIsNoRun) {
  Home h;
  process::Child sleeper = start("/bin/sleep", {"30"});
  auto since = queue::start_time(sleeper.pid());
  ASSERT_TRUE(since);
  queue::note_started(h.data(), {"r0", 1, sleeper.pid(), since}).value();
  EXPECT_TRUE(queue::live_run(h.data()));
  queue::note_started(h.data(), {"r0", 1, sleeper.pid(), *since - 1}).value();
  EXPECT_FALSE(queue::live_run(h.data()));
}

// The list loaded a heartbeat ago says "waiting"; the file says the run is
// done since: nothing starts, run.log stays as it was.
TEST(Launch, ARecordingDoneOnDiskSinceItWasLoadedIsNotStarted) {
  for (const char* now : {"done", "failed", "stopped"}) {
    SCOPED_TRACE(now);
    Home h;
    h.meta("r1", waiting_json("r1", h.file("a.m4a")));
    h.put("r1", "run.log", "\n== earlier run\n");
    Recording stale = loaded(h, "r1");
    h.meta("r1", fmt::format(R"({{"id":"r1","status":"{}"}})", now));
    auto q = h.queue();
    auto changed = q->launch(stale, {});
    EXPECT_FALSE(q->run);
    EXPECT_EQ(h.text("r1", "run.log"), "\n== earlier run\n");
    EXPECT_EQ(h.status("r1"), now);
    EXPECT_FALSE(fs::exists(h.data() / ".queue.run"));
  }
}

// A noted run whose command outlived the copy that launched it (a crash)
// is followed by the copy that starts next and filed when it ends, by that
// same copy, without another start.
TEST(Start, ANotedRunThatOutlivedACrashIsFiledByTheNextCopyWhenItEnds) {
  Home h;
  fs::path noted = h.home() / "settings" / "unfiled.json";
  process::Child pipeline = live_pipeline(h, "live");
  h.meta("live", fmt::format(R"({{"id":"live","status":"processing","pid":{}}})", pipeline.pid()));
  ASSERT_TRUE(queue::note(noted, h.data(), {"live"}, {}));
  auto q = h.queue(false);
  q->noted = noted;
  q->start(h.load());
  EXPECT_TRUE(q->adopted_ended().empty());  // still working
  pipeline.kill_and_wait();
  h.meta("live", R"({"id":"live","status":"done"})");
  auto ended = q->adopted_ended();
  EXPECT_TRUE(ended.ids.contains("live"));
  ASSERT_EQ(q->orphans, std::vector<std::string>{"live"});
  auto recs = h.load();
  ASSERT_TRUE(queue_heartbeat::file_ended(h.data(), recs, {"live"}, {}));
  EXPECT_NE(h.text("live", "state.json").find("\"filed_by\" : \"none\""), std::string::npos);
}

namespace {

// A command for r0 on the library that has not written yet, as the copy
// before left it: .queue.run names its pid and start time.
process::Child followed_command(const Home& h, const std::string& id, bool ignores_term) {
  std::string script = ignores_term ? "trap '' TERM; exec \"$0\" \"$@\"" : "exec \"$0\" \"$@\"";
  process::Command cmd("/bin/sh", {"-c", script, kStandIn.string(), h.file("a.m4a").string(), "--id", id});
  cmd.set = {{"KAVRO_STAND_IN_START_MS", "30000"}, {"KAVRO_LIBRARY", h.data().string()}};
  cmd.in = cmd.out = cmd.err = process::Stdio::Null;
  auto child = process::Child::spawn(cmd);
  if (!child) throw std::runtime_error(child.error().full());
  EXPECT_TRUE(eventually([&] { return queue::is_pipeline(child->pid(), id); }));
  return std::move(*child);
}

// The pane and the list show the followed run as the run in progress.
void expect_shown_running(const Queue& q, std::vector<Recording>& recs, std::string_view id) {
  EXPECT_TRUE(queue_heartbeat::show_followed(q, recs));
  auto r = std::find_if(recs.begin(), recs.end(), [&](const Recording& x) { return x.meta.id == id; });
  ASSERT_NE(r, recs.end());
  EXPECT_EQ(Recording::run_state(*r), RunState::Processing);
  auto pane = processing::pane(*r, recs, moment::now());
  EXPECT_EQ(pane.buttons, (std::vector<processing::Button>{{"Stop", false}}));
  EXPECT_EQ(library::status(*r, 0).icon, "hourglass");
  EXPECT_FALSE(queue_heartbeat::show_followed(q, recs));  // once
}

Recording& of(std::vector<Recording>& recs, std::string_view id) {
  for (auto& r : recs)
    if (r.meta.id == id) return r;
  throw std::runtime_error("no such recording");
}

}  // namespace

// The copy that launched r0 is gone while its command still loads; the copy
// that follows it shows it running, and Stop ends that command: filed
// "stopped" with no error, as a stop of its own run is, never started again.
TEST(Takeover, AFollowedRunNotYetWrittenShowsRunningAndStopEndsIt) {
  StartDelay wait(30000);
  Home h;
  h.meta("r0", waiting_json("r0", h.file("a.m4a")));
  auto before = h.queue();
  before->launch(h.load()[0], {});
  ASSERT_TRUE(before->run);
  before->lock = {};
  std::int32_t pid = before->run->child.pid();

  auto after = h.queue(false);
  after->start(h.load());
  ASSERT_EQ(after->adopted, std::set<std::string>{"r0"});
  auto recs = h.load();
  ASSERT_EQ(h.status("r0"), "waiting");  // not written yet
  expect_shown_running(*after, recs, "r0");

  after->stop(of(recs, "r0"));
  ASSERT_EQ(after->stopping.size(), 1u);
  EXPECT_EQ(after->stopping[0].pid, pid);
  std::optional<process::ExitStatus> ended;
  ASSERT_TRUE(eventually([&] { return (ended = before->run->child.try_wait()).has_value(); }));
  EXPECT_EQ(ended->signal, SIGTERM);
  ASSERT_TRUE(eventually([&] {
    after->adopted_ended();
    return after->adopted.empty();
  }));
  EXPECT_EQ(h.status("r0"), "stopped");
  Json meta = h.read_meta("r0");
  EXPECT_TRUE(!meta.contains("error") || meta["error"].is_null()) << meta.dump();
  EXPECT_FALSE(fs::exists(h.data() / ".queue.run"));
  EXPECT_TRUE(after->stopped.empty());
  EXPECT_TRUE(queue_heartbeat::launch_next(*after, h.load(), {}, true).empty());
  EXPECT_EQ(headers(h, "r0"), 1);
  before->run.reset();
}

// One that outlasts the grace is killed by the late stop, through the pid
// .queue.run names, once it is still that run.
TEST(Takeover, AFollowedRunThatIgnoresTheStopIsKilledAfterTheGrace) {
  Home h;
  h.meta("r0", waiting_json("r0", h.file("a.m4a")));
  process::Child command = followed_command(h, "r0", true);
  queue::note_started(h.data(), {"r0", 0, command.pid(), queue::start_time(command.pid())}).value();
  auto q = h.queue(false);
  q->stop_grace = std::chrono::milliseconds(0);
  q->start(h.load());
  ASSERT_EQ(q->adopted, std::set<std::string>{"r0"});
  auto recs = h.load();
  expect_shown_running(*q, recs, "r0");
  q->stop(of(recs, "r0"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(command.try_wait());  // the stop was ignored
  q->kill_late(recs);
  std::optional<process::ExitStatus> ended;
  ASSERT_TRUE(eventually([&] { return (ended = command.try_wait()).has_value(); }));
  EXPECT_EQ(ended->signal, SIGKILL);
  q->adopted_ended();
  EXPECT_TRUE(q->adopted.empty());
  EXPECT_EQ(h.status("r0"), "stopped");
}

// A .queue.run whose pid is not that run (another program, the command of
// another recording, a start time not noted, or another time) is followed
// or not, but its pid is never signalled: neither by Stop nor after the grace.
TEST(Takeover, APidThatIsNotTheFollowedRunIsNeverSignalled) {
  struct Case {
    const char* what;
    std::string command;  // "sleep", or the recording the command runs
    int since;            // 0: as it is, 1: none noted, 2: another time
  };
  std::vector<Case> cases = {
      {"another program", "sleep", 0}, {"another recording", "r1", 0}, {"no start time", "r0", 1}, {"another start", "r0", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Home h;
    h.meta("r0", waiting_json("r0", h.file("a.m4a")));
    process::Child other = c.command == "sleep" ? start("/bin/sleep", {"30"}) : followed_command(h, c.command, false);
    auto since = queue::start_time(other.pid());
    ASSERT_TRUE(since);
    std::optional<std::uint64_t> noted = c.since == 0 ? since : c.since == 1 ? std::nullopt : std::optional(*since - 1);
    queue::note_started(h.data(), {"r0", 0, other.pid(), noted}).value();
    auto q = h.queue(false);
    q->stop_grace = std::chrono::milliseconds(0);
    q->start(h.load());
    auto recs = h.load();
    queue_heartbeat::show_followed(*q, recs);
    q->stop(of(recs, "r0"));
    q->kill_late(recs);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(other.try_wait()) << "signalled";
    EXPECT_TRUE(queue::probe(other.pid()));
    other.kill_and_wait();
  }
}
