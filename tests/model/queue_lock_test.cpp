// The library's lock: taken, held or stale by what the file says.
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <time.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/model/queue_lock.h"
#include "app/model/queue_process.h"
#include "core/files.h"
#include "core/process.h"
#include "tests/model/queue_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/planted_links.h"

namespace fs = std::filesystem;
using queue::LockState;

// A holder needs an integer pid that fits 32 signed bits: 4294967296 is 2^32 and is refused, not
// cut down to 0. A negative pid is still read here; it is taking the lock that treats it as stale.
// A missing or non-text label becomes "another app".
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
    // Stops on a mismatch, since the lines below read the expected pid whenever a holder was
    // found.
    ASSERT_EQ(h.has_value(), c.pid.has_value());
    if (h) {
      EXPECT_EQ(h->pid, *c.pid);
      EXPECT_EQ(h->app, c.app);
    }
  }
}

TEST(Lock, TakenHeldOrStaleByWhatTheFileSays) {
  TempDir tools;
  // A copy of sleep under this name gives a live process that looks like the app, next to a live
  // one that does not.
  fs::copy_file("/bin/sleep", tools / "kavro-app");
  process::Child other = start("/bin/sleep", {"30"});
  process::Child app = start((tools / "kavro-app").string(), {"30"});
  process::Child gone = start("/bin/true", {});
  // Waiting reaps the child. Without it the pid would stay in the process table as a zombie and
  // could still seem alive.
  gone.wait();
  struct Case {
    std::string name;
    std::optional<std::string> text;  // none: no lock file
    int age_seconds;
    LockState want;
    bool replaced;  // the file now names this process
  };
  // A live pid normally means held, but a lock labelled kavro-app whose pid now runs something
  // else is stale, because the pid was reused. Other labels cannot be checked that way, so a live
  // pid is enough for them. An empty file may belong to a process that has created it and not yet
  // written its line, so it counts as held while fresh and as stale when 10 seconds old.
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
      // Moves the file's modification time back, so that an old lock can be tested without
      // waiting.
      if (c.age_seconds) {
        struct utimbuf t{std::time(nullptr) - c.age_seconds, std::time(nullptr) - c.age_seconds};
        ::utime(lock.c_str(), &t);
      }
    }
    EXPECT_EQ(queue::take_lock(lib.path(), ::getpid()), c.want);
    std::string now = files::read_text(lock).value_or("<none>");
    // A lock that is kept must be byte for byte what it was, even for our own pid under an old
    // label. The original text is read only for rows not replaced, and each of those has one.
    EXPECT_EQ(now, c.replaced ? own_lock() : *c.text);
  }
}

TEST(Lock, AFolderThatCannotHoldItReportsAnotherApp) {
  TempDir dir;
  testing::internal::CaptureStderr();
  // A failure to write the lock is reported as held by someone else, so the caller waits rather
  // than working without a lock.
  EXPECT_EQ(queue::take_lock(dir / "missing", ::getpid()), LockState::held_by("another app"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not take the queue's lock"), std::string::npos);
}

TEST(Lock, ContendersOverAStaleLockLeaveExactlyOneHolder) {
  // What a kill -9 leaves: a lock naming a pid that is gone.
  process::Child gone = start("/bin/true", {});
  gone.wait();
  std::string stale = fmt::format(R"({{"pid":{},"app":"kavro-app"}})", gone.pid()) + "\n";
  // A race shows only now and then, so one round would prove little; 150 rounds of three processes
  // give it many chances.
  constexpr int kRounds = 150, kContenders = 3;
  int doubled = 0;
  for (int round = 0; round < kRounds; ++round) {
    TempDir lib;
    lib.write(".queue.lock", stale);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // An instant 40 ms ahead, in nanoseconds since the epoch. Each racer is given the same one, so
    // that they can try together despite being spawned one after another.
    long long at = now.tv_sec * 1000000000LL + now.tv_nsec + 40'000'000;
    std::vector<process::Child> racers;
    for (int i = 0; i < kContenders; ++i) {
      process::Command cmd(KAVRO_RACER, {lib.path().string(), std::to_string(at)});
      // The open pipe lets the test decide when a racer may end: its input is closed only after
      // the results are counted.
      cmd.in = process::Stdio::Pipe;
      cmd.out = process::Stdio::Pipe;
      cmd.err = process::Stdio::Null;
      racers.push_back(process::Child::spawn(cmd).value());
    }
    std::vector<pid_t> holders;
    for (auto& r : racers) {
      std::string line;
      // The deadline turns a racer that hangs into a failed test instead of a stuck one.
      ASSERT_EQ(r.read_line(line, process::Clock::now() + std::chrono::seconds(10)), process::ReadResult::Line);
      if (line == "ours") holders.push_back(r.pid());
      else EXPECT_EQ(line, "held kavro-app") << "round " << round;
    }
    // Read while the racers are still there, so the pid in the file can be matched with the one
    // that reported taking the lock.
    auto h = queue::holder(files::read_text(lib / ".queue.lock").value_or(""));
    // Counts rounds with no holder as well as those with several, since both break the rule of
    // exactly one.
    if (holders.size() != 1) ++doubled;
    else EXPECT_TRUE(h && h->pid == holders[0]) << "round " << round;
    // Not done earlier, because a winner that had exited would leave a stale lock that a slower
    // racer could rightly take.
    for (auto& r : racers) {
      r.close_input();
      r.wait();
    }
  }
  EXPECT_EQ(doubled, 0) << "of " << kRounds << " rounds";
}

TEST(Lock, WhatCannotHoldItIsSaidOnceAndAFolderInItsPlaceStays) {
  struct Case {
    const char* name;
    const char* lock;  // what stands at the lock's place, under the library
    const char* said;
  };
  // The empty folder is a case of its own because an ordinary remove deletes an empty folder but
  // fails on one with something inside.
  std::vector<Case> cases = {
      {"no library folder", nullptr, "Could not take the queue's lock "},
      {"an empty folder", ".queue.lock", " is not a file: remove it to let recordings be processed.\n"},
      {"a folder with files", ".queue.lock/inside", " is not a file: remove it to let recordings be processed.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path lib = c.lock ? dir.path() : dir / "missing";
    if (c.lock) fs::create_directories(dir / c.lock);
    // Shared by the three calls below, since it carries what has already been said from one beat
    // to the next. A new string for each beat would bring the message back every time.
    std::string said;
    testing::internal::CaptureStderr();
    for (int beat = 0; beat < 3; ++beat)
      EXPECT_EQ(queue::take_lock(lib, ::getpid(), &said), LockState::held_by("another app"));
    std::string err = testing::internal::GetCapturedStderr();
    std::size_t first = err.find(c.said);
    EXPECT_NE(first, std::string::npos) << err;
    // Searching on from just after the first match must find nothing: three beats, one message.
    EXPECT_EQ(err.find(c.said, first + 1), std::string::npos) << err;
    if (c.lock) {
      EXPECT_TRUE(fs::is_directory(dir / c.lock));
    }
  }
}

// A stale lock is replaced without writing through a link planted beside it
// or at the lock itself.
TEST(QueueLock, NeverWritesThroughAPlantedLink) {
  // The helper is given the lock's name and the name of the temporary file beside it, which
  // includes this process's pid. The starting text is garbage and so counts as stale, which means
  // the lock must be taken and end up holding this process's own line.
  TempDir dir;
  const fs::path lib = dir / "library";
  test_support::expect_no_write_through(
      lib, ".queue.lock", fmt::format(".queue.lock.{}.part", ::getpid()),
      [&] { return queue::take_lock(lib, ::getpid()) == LockState::ours(); }, own_lock(), "not json at all");
}

// A lock that names a live kavro-app of another library (copied along with
// the folder, say), or that is a link to another library's lock, keeps the
// queue waiting, and the queue says why, once; a holder of this library,
// however it was named, is just the holder.
TEST(Lock, AHolderOfAnotherLibrarySaysWhyTheQueueWaits) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after the fake kavro-app's own
    const char* env;                // its KAVRO_LIBRARY, "" for none
    bool link;                      // the lock is a link to the other library's
    bool other;                     // the holder works on the other library
  };
  TempDir dir;
  // The space in the name checks that the holder's arguments are kept apart; splitting a joined
  // command line would cut this path in two.
  const fs::path lib = dir / "Meetings 2027", elsewhere = dir / "data";
  fs::create_directories(lib);
  fs::create_directories(elsewhere);
  // Relative names must be resolved against the holder's working folder, and a path through ..
  // must be recognised as the same library, or a holder of this library would be reported as a
  // stranger.
  std::vector<Case> cases = {
      {"--library names another", {"--library", elsewhere.string()}, "", false, true},
      {"KAVRO_LIBRARY names another", {}, "data", false, true},
      {"a relative --library naming this one", {"--library", "Meetings 2027"}, "", false, false},
      {"--library naming this one through ..", {"--library", (elsewhere / ".." / "Meetings 2027").string()}, "", false, false},
      {"no library named", {}, "", false, false},
      {"a link to the other's lock", {"--library", elsewhere.string()}, "", true, true},
  };
  fs::path app = dir / "bin/kavro-app";
  fs::create_directories(app.parent_path());
  // The shell, started under this name, is a live process that accepts further arguments without
  // acting on them: what follows the script only becomes its positional parameters.
  fs::create_symlink("/bin/sh", app);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The command after the sleep keeps the shell itself running. With sleep alone a shell may
    // replace itself with it, and the arguments to be inspected would be gone.
    std::vector<std::string> args = {"-c", "sleep 30; :"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    process::Command cmd(app.string(), args);
    // Makes "data" and "Meetings 2027" resolve to the two libraries.
    cmd.cwd = dir.path().string();
    if (*c.env) cmd.set = {{"KAVRO_LIBRARY", c.env}};
    cmd.in = cmd.out = cmd.err = process::Stdio::Null;
    process::Child holder = std::move(*process::Child::spawn(cmd));
    // Right after spawning, the child may not show its own command line yet. This waits up to 2.5
    // seconds (500 times 5 ms) for all arguments plus the program name.
    for (int i = 0; i < 500; ++i) {
      auto shown = queue::command_line(holder.pid());
      if (shown && shown->size() == args.size() + 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string line = fmt::format("{{\"pid\":{},\"app\":\"kavro-app\"}}\n", holder.pid());
    std::error_code ec;
    fs::remove(lib / ".queue.lock", ec);
    if (c.link) {
      // The line is written in the other library and only linked from this one, so the lock's real
      // place, not just its holder, points elsewhere.
      spit(elsewhere / ".queue.lock", line);
      fs::create_symlink(elsewhere / ".queue.lock", lib / ".queue.lock");
    } else {
      spit(lib / ".queue.lock", line);
    }
    std::string said;
    testing::internal::CaptureStderr();
    LockState state;
    for (int beat = 0; beat < 3; ++beat) state = queue::take_lock(lib, ::getpid(), &said);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(state, LockState::held_by(c.other ? "kavro-app of " + elsewhere.string() : "kavro-app"));
    if (c.other) {
      // The advice depends on the cause: a linked lock has to be removed, while a holder of
      // another library may also simply quit.
      const char* why = c.link ? ", the lock of another library: recordings here wait until it is removed.\n"
                               : ": recordings here wait until it quits, or remove the lock.\n";
      std::size_t first = err.find(why);
      EXPECT_NE(first, std::string::npos) << err;
      EXPECT_EQ(err.find(why, first + 1), std::string::npos) << err;  // once
    } else {
      // A holder of this library is the normal case, so waiting for it prints nothing at all.
      EXPECT_EQ(err, "");
    }
    // The other library's lock must survive in the linked case; taking ours may not remove the
    // file behind the link.
    EXPECT_TRUE(fs::exists(elsewhere / ".queue.lock") || !c.link);
    holder.kill_and_wait();
  }
}
