// Pipeline runs against the stand-in command: the launch, each way a run
// can end, stops and their escalation, pausing and Process Now.
#include <signal.h>

#include <regex>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/model/prefs.h"
#include "app/queue_heartbeat.h"
#include "tests/model/queue_fixture.h"
#include "tests/queue/fixture.h"

namespace fs = std::filesystem;

namespace {

// Throws on an unknown id, so a mistyped one ends the test with an exception instead of handing
// the queue an empty recording.
Recording find(const std::vector<Recording>& recs, std::string_view id) {
  for (const auto& r : recs)
    if (r.meta.id == id) return Recording::clone(r);
  throw std::runtime_error("no such recording");
}

// Launches the recording with these preferences and waits for its end.
Json run_to_end(const Home& h, Queue& q, std::string_view id, const Prefs& prefs = {}) {
  auto recs = h.load();
  q.launch(find(recs, id), prefs);
  reap_until_ended(q, h);
  return files::read<Json>(h.folder(id) / "seen.json").value_or(Json());
}

// A queue whose run of "r1" in this stand-in mode is under way.
std::unique_ptr<Queue> running(const Home& h, const char* mode) {
  h.meta("r1", waiting_json("r1", h.file("a.m4a")));
  h.put("r1", "stand_in_mode", mode);
  auto q = h.queue();
  q->launch(h.load()[0], Prefs{});
  if (!eventually([&] { return h.status("r1") == "processing"; })) q->run.reset();
  return q;
}

// Holds an environment variable for one scope. A null value unsets it and an empty string sets it
// to empty, two states the key tests tell apart. The end of the scope leaves the variable unset
// and does not bring back an earlier value.
struct EnvVar {
  std::string name;
  EnvVar(std::string n, const char* value) : name(std::move(n)) {
    if (value)
      ::setenv(name.c_str(), value, 1);
    else
      ::unsetenv(name.c_str());
  }
  ~EnvVar() { ::unsetenv(name.c_str()); }
};

}  // namespace

TEST(Launch, PassesArgumentsFolderEnvironmentAndWritesTheLogHeader) {
  Home h;
  // The space in the name shows that the path reaches the command as one argument, with no
  // splitting on the way.
  fs::path source = h.file("calls/my call.m4a");
  // "redo" and "connectors" are read from the recording, while the model and the note language
  // come from the preferences; all four must meet in one command line.
  h.meta("r1", fmt::format(R"({{"id":"r1","status":"waiting","source_path":"{}","redo":"analyse","connectors":true}})",
                           source.string()));
  auto q = h.queue();
  Prefs prefs;
  prefs.set("model", "opus");
  prefs.set("noteLanguage", "fr");
  Json seen = run_to_end(h, *q, "r1", prefs);
  ASSERT_TRUE(seen.is_object()) << h.text("r1", "run.log");
  EXPECT_EQ(seen["args"], Json::array({source.string(), "--id", "r1", "--model", "opus", "--note-language", "fr",
                                       "--redo", "analyse", "--connectors"}));
  EXPECT_EQ(seen["cwd"], h.home().string());
  EXPECT_EQ(seen["KAVRO_HOME"], h.home().string());
  EXPECT_EQ(seen["KAVRO_MODELS"], "/tmp/kavro-test-models");
  EXPECT_EQ(seen["KAVRO_CLAUDE"], "code");
  EXPECT_TRUE(seen["ANTHROPIC_API_KEY"].is_null());
  std::string path = seen["PATH"];
  // uv's folder, then the Linux system folders; no macOS place.
  EXPECT_NE(path.find("/bin:/usr/local/bin:/usr/bin:/bin"), std::string::npos) << path;
  EXPECT_EQ(path.find("homebrew"), std::string::npos) << path;
  // Walks the PATH entry by entry. The bound is <= so that a trailing colon is caught too: for
  // "/a:" the second pass starts at 3, the string's end, where the character is not a slash. In
  // "/a::/b" the second pass starts on the second colon and fails the same way.
  for (std::size_t start = 0; start <= path.size();) {
    auto colon = std::min(path.find(':', start), path.size());
    EXPECT_EQ(path[start], '/') << "empty or relative entry in " << path;
    start = colon + 1;
  }
  std::string log = h.text("r1", "run.log");
  // fmt takes the doubled braces as single ones, so the regex reads \d{4}. The header starts with
  // a line break, which sets it apart from whatever precedes it in the log.
  std::regex header(fmt::format("^\n== \\d{{4}}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ \u00b7 kavro {} --id r1 --model opus "
                                "--note-language fr --redo analyse --connectors\n",
                                source.string()));
  EXPECT_TRUE(std::regex_search(log, header)) << log;
  EXPECT_EQ(h.status("r1"), "done");
  EXPECT_EQ(q->finished, std::vector<std::string>{"r1"});
}

TEST(Launch, RunsFromTheConvertedAudioWhenTheSourceIsGone) {
  Home h;
  h.meta("r1", R"({"id":"r1","status":"waiting","source_path":"/nowhere/gone.m4a"})");
  h.put("r1", "audio.wav", "RIFF");
  auto q = h.queue();
  Json seen = run_to_end(h, *q, "r1");
  // No file argument comes first, since the source is gone. The model and language are what
  // untouched preferences give, and --redo and --connectors stay out because the recording asks
  // for neither.
  EXPECT_EQ(seen["args"], Json::array({"--id", "r1", "--model", "sonnet", "--note-language", "auto"}));
  EXPECT_EQ(h.status("r1"), "done");
}

TEST(Launch, FailuresAreWrittenAsTheRecordingsError) {
  struct Case {
    const char* name;
    std::string meta;
    bool tool_found;
    std::string error;
  };
  std::vector<Case> cases = {
      {"no source", R"({"id":"r1","status":"waiting"})", true, "No original file is known for this recording."},
      {"source gone", R"({"id":"r1","status":"waiting","source_path":"/nowhere/x.m4a"})", true,
       "The original file is gone: /nowhere/x.m4a"},
      {"no command", R"({"id":"r1","status":"waiting"})", false,
       "kavro was not found beside the app, nor built in a checkout (target/release)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Home h;
    h.meta("r1", c.meta);
    // The last case has no source path either. The converted audio takes that reason to fail away,
    // leaving only the command that cannot be found.
    if (!c.tool_found) h.put("r1", "audio.wav", "RIFF");
    auto q = h.queue();
    // The command is looked for from the app's own path, so moving that path to a folder without
    // one makes the search fail.
    if (!c.tool_found) q->self = h.home() / "bin" / "kavro-app";
    auto recs = h.load();
    auto changed = q->launch(recs[0], Prefs{});
    // A failed launch still reports the recording as changed, because its status and error were
    // written.
    EXPECT_EQ(changed.ids, std::set<std::string>{"r1"});
    EXPECT_FALSE(q->run);
    EXPECT_EQ(h.status("r1"), "failed");
    EXPECT_EQ(h.read_meta("r1")["error"], c.error);
  }
}

TEST(RunEnd, EachWayTheCommandEndsGivesItsStatusAndError) {
  struct Case {
    const char* mode;
    const char* status;
    Json error;
  };
  std::vector<Case> cases = {
      {"done", "done", nullptr},
      {"failed", "failed", "the stand-in failed on purpose"},
      {"silent", "silent", nullptr},
      {"needs_claude", "needs_claude", nullptr},
      {"no_status", "failed", "the last words of the stand-in"},
      {"no_status_quiet", "failed", "The run ended with code 2."},
      {"signal", "failed", "The run ended with code -1."},
      {"done_exit1", "done", nullptr},
      {"exit_at_once", "failed", "no models in KAVRO_MODELS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Home h;
    fs::path source = h.file("a.m4a");
    h.meta("r1", waiting_json("r1", source));
    h.put("r1", "stand_in_mode", c.mode);
    auto q = h.queue();
    auto recs = h.load();
    q->launch(recs[0], Prefs{});
    ASSERT_TRUE(q->run) << h.read_meta("r1").dump();
    auto changed = reap_until_ended(*q, h);
    EXPECT_EQ(changed.ids, std::set<std::string>{"r1"});
    Json meta = h.read_meta("r1");
    EXPECT_EQ(meta["status"], c.status);
    // A missing error and a null one are both accepted; only a text would be wrong.
    if (c.error.is_null()) {
      EXPECT_FALSE(meta.contains("error") && meta["error"].is_string()) << meta.dump();
    } else {
      EXPECT_EQ(meta["error"], c.error);
    }
    if (std::string(c.status) == "failed") {
      EXPECT_TRUE(meta["pid"].is_null());
    }
    // Every ending in the table is announced, failures included; only a stop that was asked for is
    // not, as the Stop tests check.
    EXPECT_EQ(q->finished, std::vector<std::string>{"r1"});
    // Ended is ended: the next heartbeat's launch starts nothing.
    std::string log = h.text("r1", "run.log");
    // Loads afresh, so the launch sees the final status. The unchanged log proves that not even a
    // header was written.
    q->launch(h.load()[0], Prefs{});
    EXPECT_FALSE(q->run);
    EXPECT_EQ(h.text("r1", "run.log"), log);
  }
}

TEST(ApiKey, ReachesOnlyTheChildAndOnlyWhenClaudeIsReachedByKey) {
  struct Case {
    const char* name;
    const char* connection;
    const char* own_claude;
    const char* own_key;
    std::optional<std::string> stored;
    const char* claude;
    Json key;
  };
  // The fields before the last two are what the run starts from, and claude and key are what the
  // child must see. Asking for "api" with no key anywhere falls back to "code". A KAVRO_CLAUDE
  // already set beats the preference and keeps the stored key out, but an empty one counts as not
  // set.
  std::vector<Case> cases = {
      {"code route", "code", nullptr, "sk-env", std::nullopt, "code", "sk-env"},
      {"api, key in the environment", "api", nullptr, "sk-env", std::nullopt, "api", "sk-env"},
      {"api, stored key", "api", nullptr, nullptr, "sk-stored", "api", "sk-stored"},
      {"api, no key anywhere", "api", nullptr, nullptr, std::nullopt, "code", nullptr},
      {"KAVRO_CLAUDE set stays", "api", "code", "sk-env", "sk-stored", "code", "sk-env"},
      {"KAVRO_CLAUDE empty decides", "api", "", nullptr, "sk-stored", "api", "sk-stored"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvVar claude("KAVRO_CLAUDE", c.own_claude);
    EnvVar key("ANTHROPIC_API_KEY", c.own_key);
    Home h;
    h.meta("r1", waiting_json("r1", h.file("a.m4a")));
    auto q = h.queue();
    q->stored_key = [&] { return c.stored; };
    Prefs prefs;
    prefs.set("claudeConnection", c.connection);
    Json seen = run_to_end(h, *q, "r1", prefs);
    EXPECT_EQ(seen["KAVRO_CLAUDE"], c.claude);
    EXPECT_EQ(seen["ANTHROPIC_API_KEY"], c.key);
    // Both test keys begin with "sk-", so this one search covers the stored key and the one from
    // the environment.
    EXPECT_EQ(h.text("r1", "run.log").find("sk-"), std::string::npos);
    // Where the test process had no key of its own it must still have none: the stored key goes
    // into the child's environment alone. With a key set by the case there would be nothing to
    // tell apart.
    if (!c.own_key) {
      EXPECT_EQ(std::getenv("ANTHROPIC_API_KEY"), nullptr);
    }
  }
}

TEST(RunPath, KeepsOnlyAbsoluteFoldersAndIgnoresARelativeUvPath) {
  struct Case {
    const char* uv;
    const char* login;
    std::string first;
  };
  // An empty first means that the uv path gives no leading entry to check. The last login path
  // carries an empty entry and a relative one, and both must drop out, leaving "/login/bin:/more".
  std::vector<Case> cases = {
      {"/opt/uvhere/uv", nullptr, "/opt/uvhere"},
      {"uv/bin/uv", nullptr, ""},
      {"/opt/uvhere/uv", "/login/bin::relative/bin:/more", "/opt/uvhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uv);
    Home h;
    h.meta("r1", waiting_json("r1", h.file("a.m4a")));
    auto q = h.queue();
    if (c.login) q->shell_path->fill(std::string(c.login));
    Prefs prefs;
    prefs.set("uvPath", c.uv);
    std::string path = run_to_end(h, *q, "r1", prefs)["PATH"];
    if (!c.first.empty()) {
      // One character more than the folder takes in the colon, so "/opt/uvhere" must be the whole
      // entry and not just the start of a longer one.
      EXPECT_EQ(path.substr(0, c.first.size() + 1), c.first + ":");
    }
    EXPECT_EQ(path.find("uv/bin"), std::string::npos) << path;
    EXPECT_EQ(path.find("relative"), std::string::npos) << path;
    EXPECT_EQ(path.find("::"), std::string::npos) << path;
    if (c.login) {
      EXPECT_NE(path.find(":/login/bin:/more"), std::string::npos) << path;
    }
  }
}

TEST(Stop, TermEndsTheRunAsStoppedAndItIsNotAnnounced) {
  Home h;
  auto q = running(h, "slow");
  ASSERT_TRUE(q->run);
  auto changed = q->stop(h.load()[0]);
  EXPECT_EQ(changed.ids, std::set<std::string>{"r1"});
  ASSERT_EQ(q->stopping.size(), 1u);
  EXPECT_EQ(q->stopping[0].pid, q->run->child.pid());
  reap_until_ended(*q, h);
  EXPECT_EQ(h.status("r1"), "stopped");
  // The user asked for this end, so it does not join the finished runs.
  EXPECT_TRUE(q->finished.empty());
  EXPECT_TRUE(q->stopped.empty());
}

TEST(Stop, ARunThatDiesOnTermWithoutAWordReadsStoppedWithNoError) {
  Home h;
  auto q = running(h, "die_on_term");
  ASSERT_TRUE(q->run);
  q->stop(h.load()[0]);
  // SIGTERM keeps its default action in this mode, so the process dies with "processing" and its
  // pid still in meta.json. The queue must turn that into "stopped", where the same death without
  // a stop would read as a failure with code -1.
  reap_until_ended(*q, h);
  Json meta = h.read_meta("r1");
  EXPECT_EQ(meta["status"], "stopped");
  EXPECT_TRUE(meta["error"].is_null()) << meta.dump();
  EXPECT_TRUE(meta["pid"].is_null());
  EXPECT_TRUE(q->finished.empty());
}

TEST(Stop, AfterTheGraceAPidNowHeldByAnotherProgramIsNotKilled) {
  Home h;
  // Stop was asked while the pid was the pipeline's; by the grace's end
  // another program holds it.
  process::Child other = start("/bin/sleep", {"30"});
  h.meta("r1", fmt::format(R"({{"id":"r1","status":"processing","pid":{}}})", other.pid()));
  auto q = h.queue();
  // The request is dated 60 seconds back, so its grace is over without the test having to wait.
  q->stopping.push_back({"r1", other.pid(), queue::Clock::now() - std::chrono::seconds(60)});
  EXPECT_EQ(q->kill_late(h.load()).ids, std::set<std::string>{"r1"});
  // Leaves a wrongly sent SIGKILL time to take effect before the check that the program is alive.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(other.try_wait()) << "the other program was killed";
  // The recording is settled although nothing was killed; otherwise it would read "processing" for
  // ever.
  EXPECT_EQ(h.status("r1"), "stopped");
  // Ends the sleep now instead of leaving it to run its 30 seconds.
  other.kill_and_wait();
}

TEST(Stop, ACommandIgnoringTermIsKilledAfterTheGraceAndReadsStopped) {
  Home h;
  auto q = running(h, "ignore_term");
  ASSERT_TRUE(q->run);
  // Shortened before the stop. The first check comes about 100 ms in, inside the 300 ms grace, and
  // the second after at least 350 ms, outside it.
  q->stop_grace = std::chrono::milliseconds(300);
  q->stop(h.load()[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(q->kill_late(h.load()).ids.empty());  // still young
  EXPECT_FALSE(q->run->child.try_wait());
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_EQ(q->kill_late(h.load()).ids, std::set<std::string>{"r1"});
  // The request is dropped once the kill is sent, before the run is reaped. The later reap must
  // still end in "stopped" and not in a failure by signal.
  EXPECT_TRUE(q->stopping.empty());
  reap_until_ended(*q, h);
  EXPECT_EQ(h.status("r1"), "stopped");
  EXPECT_TRUE(h.read_meta("r1")["pid"].is_null());
}

TEST(Stop, NeverSignalsAPidThatIsNotThatRecordingsRun) {
  Home h;
  // Our own pid stands for a reused one: alive, but no pipeline run.
  h.meta("r1", fmt::format(R"({{"id":"r1","status":"processing","pid":{}}})", ::getpid()));
  auto q = h.queue();
  auto recs = h.load();
  q->stop(recs[0]);  // SIGTERM to ourselves would end this test
  // The request is kept, but without a pid, since the process holding that number is not this
  // recording's pipeline.
  ASSERT_EQ(q->stopping.size(), 1u);
  EXPECT_FALSE(q->stopping[0].pid);
  EXPECT_FALSE(queue::is_pipeline(::getpid(), "r1"));
}

TEST(Pause, AnInterruptedRunComesBackAtTheHeadOfTheLineFromAStaleLoadedCopy) {
  // However the interrupted run ends, stopped or failed, it goes back in line.
  for (const char* mode : {"slow", "fail_on_term"}) {
    SCOPED_TRACE(mode);
    Home h;
    auto q = running(h, mode);
    ASSERT_TRUE(q->run);
    auto loaded = h.load();  // says "processing", and is not read again
    // Unlike a plain stop, this also notes the id in paused, which is what later brings the
    // recording back in line.
    q->interrupt_runs(loaded);
    EXPECT_EQ(q->paused, std::set<std::string>{"r1"});
    EXPECT_TRUE(q->requeue_paused(loaded).ids.empty());  // still ending
    reap_until_ended(*q, h);
    ASSERT_EQ(h.status("r1"), std::string(mode) == "slow" ? "stopped" : "failed");
    // The same call with the same stale copy gave nothing while the run was ending, so the answer
    // cannot rest on the status in that copy.
    auto changed = q->requeue_paused(loaded);
    EXPECT_EQ(changed.ids, std::set<std::string>{"r1"});
    EXPECT_TRUE(q->paused.empty());
    Json meta = h.read_meta("r1");
    EXPECT_EQ(meta["status"], "waiting");
    // Compared as text, "0000" comes before any real time such as "2026-12-31T09:00:00+01:00",
    // which puts the recording at the head.
    EXPECT_EQ(meta["queued_at"], "0000");
    EXPECT_TRUE(meta["error"].is_null());
  }
}

TEST(ProcessNow, StopsTheRunningOneAndStartsTheChosenOneNextEvenWhilePaused) {
  Home h;
  // Queued two hours before "b", so "a" is the one the first launch takes.
  h.meta("a", waiting_json("a", h.file("a.m4a"), "2026-12-31T09:00:00+01:00"));
  h.put("a", "stand_in_mode", "slow");
  h.meta("b", waiting_json("b", h.file("b.m4a"), "2026-12-31T11:00:00+01:00"));
  auto q = h.queue();
  Prefs prefs;
  prefs.set("queuePaused", false);
  queue_heartbeat::launch_next(*q, h.load(), prefs, true);
  ASSERT_EQ(q->current, "a");
  // process_now is to stop "a", so its pid and its SIGTERM handler must be in place first.
  ASSERT_TRUE(eventually([&] { return h.status("a") == "processing"; }));
  auto recs = h.load();
  q->process_now(find(recs, "b"), recs);
  EXPECT_EQ(h.read_meta("b")["queued_at"], "0000");
  EXPECT_EQ(q->process_next, "b");
  reap_until_ended(*q, h);
  // "a" was interrupted, not given up: it goes back in line with the same "0000" that "b" has.
  EXPECT_EQ(q->requeue_paused(h.load()).ids, std::set<std::string>{"a"});
  EXPECT_EQ(h.read_meta("a")["queued_at"], "0000");
  prefs.set("queuePaused", true);
  queue_heartbeat::launch_next(*q, h.load(), prefs, true);
  EXPECT_EQ(q->current, "b");  // "a" and "b" both read "0000": the mark decides
  reap_until_ended(*q, h);
  // The mark let one run through the pause and is used up by it, so the next launch holds to the
  // pause again.
  EXPECT_TRUE(queue_heartbeat::launch_next(*q, h.load(), prefs, true).empty());  // paused: "a" waits
  EXPECT_EQ(h.status("a"), "waiting");
}
