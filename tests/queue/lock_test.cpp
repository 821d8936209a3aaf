// The library's lock, giving it up, the login search path, the companion
// lookup, the start-up reset of dead runs, and leaving a recording out.
#include <sys/stat.h>
#include <utime.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/model/prefs.h"
#include "core/process.h"
#include "tests/queue/fixture.h"

namespace fs = std::filesystem;
using queue::LockState;

namespace {

process::Child start(const std::string& program, std::vector<std::string> args) {
  process::Command cmd(program, std::move(args));
  cmd.in = cmd.out = cmd.err = process::Stdio::Null;
  auto c = process::Child::spawn(cmd);
  if (!c) throw std::runtime_error("cannot start " + program);
  return std::move(*c);
}

std::string own_lock() { return fmt::format("{{\"pid\":{},\"app\":\"kavro-app\"}}\n", ::getpid()); }

}  // namespace

TEST(Holder, ReadsPidAndLabel) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> pid;
    const char* app;
  };
  std::vector<Case> cases = {
      {R"({"pid":42,"app":"Other"})", 42, "Other"},
      {R"({"pid":42})", 42, "another app"},
      {R"({"pid":42,"app":7})", 42, "another app"},
      {R"({"pid":-3,"app":"x"})", -3, "x"},
      {R"({"pid":1.5,"app":"x"})", std::nullopt, ""},
      {R"({"pid":4294967296,"app":"x"})", std::nullopt, ""},
      {R"({"pid":"42"})", std::nullopt, ""},
      {"42", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto h = queue::holder(c.text);
    ASSERT_EQ(h.has_value(), c.pid.has_value());
    if (h) {
      EXPECT_EQ(h->pid, *c.pid);
      EXPECT_EQ(h->app, c.app);
    }
  }
}

TEST(Lock, TakenHeldOrStaleByWhatTheFileSays) {
  TempDir tools;
  fs::copy_file("/bin/sleep", tools / "kavro-app");
  process::Child other = start("/bin/sleep", {"30"});
  process::Child app = start((tools / "kavro-app").string(), {"30"});
  process::Child gone = start("/bin/true", {});
  gone.wait();
  struct Case {
    std::string name;
    std::optional<std::string> text;  // none: no lock file
    int age_seconds;
    LockState want;
    bool replaced;  // the file now names this process
  };
  std::vector<Case> cases = {
      {"no file", std::nullopt, 0, LockState::ours(), true},
      {"own pid", fmt::format(R"({{"pid":{},"app":"old"}})", ::getpid()), 0, LockState::ours(), false},
      {"alive, another label", fmt::format(R"({{"pid":{},"app":"Other"}})", other.pid()), 0,
       LockState::held_by("Other"), false},
      {"alive, no label", fmt::format(R"({{"pid":{}}})", other.pid()), 0, LockState::held_by("another app"), false},
      {"alive kavro-app", fmt::format(R"({{"pid":{},"app":"kavro-app"}})", app.pid()), 0,
       LockState::held_by("kavro-app"), false},
      {"our label, pid reused", fmt::format(R"({{"pid":{},"app":"kavro-app"}})", other.pid()), 0, LockState::ours(),
       true},
      {"dead pid", fmt::format(R"({{"pid":{},"app":"Other"}})", gone.pid()), 0, LockState::ours(), true},
      {"pid 0", R"({"pid":0,"app":"Other"})", 0, LockState::ours(), true},
      {"negative pid", R"({"pid":-4,"app":"Other"})", 0, LockState::ours(), true},
      {"float pid", R"({"pid":12.5,"app":"Other"})", 0, LockState::ours(), true},
      {"garbage", "not json at all", 0, LockState::ours(), true},
      {"empty, fresh", "", 0, LockState::held_by("another app"), false},
      {"empty, old", "", 10, LockState::ours(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir lib;
    fs::path lock = lib / ".queue.lock";
    if (c.text) {
      lib.write(".queue.lock", *c.text);
      if (c.age_seconds) {
        struct utimbuf t{std::time(nullptr) - c.age_seconds, std::time(nullptr) - c.age_seconds};
        ::utime(lock.c_str(), &t);
      }
    }
    EXPECT_EQ(queue::take_lock(lib.path(), ::getpid()), c.want);
    std::string now = files::read_text(lock).value_or("<none>");
    EXPECT_EQ(now, c.replaced ? own_lock() : *c.text);
  }
}

TEST(Lock, AFolderThatCannotHoldItReportsAnotherApp) {
  TempDir dir;
  testing::internal::CaptureStderr();
  EXPECT_EQ(queue::take_lock(dir / "missing", ::getpid()), LockState::held_by("another app"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not take the queue's lock"), std::string::npos);
}

TEST(Lock, QuitRemovesOnlyALockThatStillNamesThisProcess) {
  struct Case {
    const char* name;
    std::function<std::string()> rewrite;  // what another program left in between
    bool removed;
  };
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
    files::detail::write_then_rename(h.data() / ".lock.part", h.data() / ".queue.lock", text, "writing {}").value();
    q->quit();
    EXPECT_EQ(fs::exists(h.data() / ".queue.lock"), !c.removed);
    q->quit();  // twice is harmless
  }
}

TEST(ShellPath, TheLastLineOfTheLoginShellsAnswer) {
  struct Case {
    const char* name;
    const char* script;
    std::optional<std::string> want;
  };
  std::vector<Case> cases = {
      {"plain", "printf '\\n/usr/bin:/login/bin'", "/usr/bin:/login/bin"},
      {"greeting first", "echo 'Welcome!'; echo 'motd line'; printf '\\n  /a:/b  \\r\\n'", "/a:/b"},
      {"ends with an empty line", "printf '\\n/a:/b\\n\\n'", std::nullopt},
      {"silent", "exit 0", std::nullopt},
      {"failing", "printf '\\n/a'; exit 3", "/a"},
      {"slow", "sleep 10; printf '\\n/a'", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A stand-in shell: ignores -ilc and its script, answers as told.
    fs::path shell = dir.write("sh", fmt::format("#!/bin/sh\n{}\n", c.script));
    fs::permissions(shell, fs::perms::owner_all);
    auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(queue::read_shell_path(shell.string(), std::chrono::milliseconds(500)), c.want);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
  }
  EXPECT_EQ(queue::read_shell_path("/nowhere/sh"), std::nullopt);
}

TEST(ShellPath, TheRealScriptReachesTheShell) {
  TempDir dir;
  fs::path shell = dir.write("sh", "#!/bin/sh\n[ \"$1\" = -ilc ] || exit 1\nPATH=/given:/path\neval \"$2\"\n");
  fs::permissions(shell, fs::perms::owner_all);
  EXPECT_EQ(queue::read_shell_path(shell.string()), "/given:/path");
}

TEST(Tool, BesideTheExecutableElseACheckoutsBuild) {
  TempDir dir;
  dir.write("inst/bin/kavro-app", "x");
  dir.write("inst/bin/kavro", "x");
  dir.write("src/Cargo.toml", "");
  dir.write("src/target/release/kavro", "x");
  dir.write("src/build/bin/kavro-app", "x");
  dir.write("other/Cargo.toml", "");
  dir.write("other/target/release/kavro", "x");
  dir.write("plain/bin/kavro-app", "x");
  EXPECT_EQ(queue::tool("kavro", dir / "inst/bin/kavro-app", dir / "other"), dir / "inst/bin/kavro");
  EXPECT_EQ(queue::tool("kavro", dir / "src/build/bin/kavro-app", dir / "other"), dir / "src/target/release/kavro");
  EXPECT_EQ(queue::tool("kavro", dir / "plain/bin/kavro-app", dir / "other"), dir / "other/target/release/kavro");
  EXPECT_EQ(queue::tool("kavro", dir / "plain/bin/kavro-app", dir / "plain"), std::nullopt);
}

TEST(LastLine, TheLastLineThatIsNotBlank) {
  std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"one\ntwo\n", "two"}, {"one\n  two  \r\n\n \n", "two"}, {"", std::nullopt}, {"\n \n\t\n", std::nullopt},
      {"only", "only"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(queue::last_line(text), want) << text;
}

TEST(Start, PutsRecordingsOfADeadRunBackAtTheHeadOfTheLine) {
  Home h;
  process::Child gone = start("/bin/true", {});
  gone.wait();
  h.meta("dead", fmt::format(R"({{"id":"dead","status":"processing","pid":{},"step":3}})", gone.pid()));
  h.meta("nopid", R"({"id":"nopid","status":"processing","pid":0})");
  h.meta("reused", fmt::format(R"({{"id":"reused","status":"processing","pid":{}}})", ::getpid()));
  h.meta("fine", R"({"id":"fine","status":"done"})");
  auto q = h.queue(false);
  auto changed = q->start(h.load());
  EXPECT_TRUE(q->ours());
  EXPECT_EQ(changed.ids, (std::set<std::string>{"dead", "nopid", "reused"}));
  Json meta = h.read_meta("dead");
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
  std::vector<Case> cases = {
      {"only ours", {"run.log", ".DS_Store"}, "waiting", true, false},
      {"with audio", {"audio.wav"}, "failed", false, false},
      {"processing", {}, "processing", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Home h;
    h.meta("r1", fmt::format(R"({{"id":"r1","status":"{}","source_path":"/memos/a.m4a"}})", c.status));
    for (const char* f : c.files) h.put("r1", f, "x");
    auto q = h.queue();
    Prefs prefs;
    prefs.set("skippedSources", Json::array({"/memos/b.m4a", "/memos/a.m4a"}));
    testing::internal::CaptureStderr();
    auto changed = q->skip(h.load()[0], prefs);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fs::exists(h.folder("r1")), !c.removed);
    if (c.refused) {
      EXPECT_TRUE(changed.empty());
      EXPECT_EQ(h.status("r1"), "processing");
      continue;
    }
    EXPECT_EQ(prefs.values["skippedSources"], Json::array({"/memos/a.m4a", "/memos/b.m4a"}));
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
  ASSERT_TRUE(eventually([&] { return h.status("r1") == "processing"; }));
  Recording live = h.load()[0];
  EXPECT_EQ(Recording::run_state(live), RunState::Processing);
  EXPECT_TRUE(queue::is_pipeline(q->run->child.pid(), "r1"));
  EXPECT_FALSE(queue::is_pipeline(q->run->child.pid(), "r2"));
  EXPECT_TRUE(queue::interrupted(std::span(&live, 1)).empty());
  Recording reused = Recording::clone(live);
  reused.meta.pid = ::getpid();
  EXPECT_EQ(queue::interrupted(std::span(&reused, 1)).size(), 1u);
  q->stop(live);
  reap_until_ended(*q, h);
}
