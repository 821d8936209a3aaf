// One running copy per user: the socket in the runtime folder, taken over
// from a copy that died or hangs, answered with the library's folder.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "platform/one_copy.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using Kind = one_copy::Claim::Kind;
using one_copy::Claim;
using namespace std::chrono_literals;

namespace {

// The mode is set after creation because create_directories leaves it to the umask, often 0755.
// The folder ends at 0700, which runtime_folder accepts for "good" below.
fs::path private_folder(const TempDir& dir, const char* name) {
  fs::path p = dir / name;
  fs::create_directories(p);
  fs::permissions(p, fs::perms::owner_all);
  return p;
}

// A socket bound at the path, listening or closed again, never answering.
files::Fd bound(const fs::path& path, bool listening) {
  files::Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, path.c_str());
  // The whole structure is passed as the length. It was zeroed above, so the path ends at its
  // first null byte.
  EXPECT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // With a listening socket the kernel completes a connection although nobody accepts it, so a
  // caller connects and then waits in vain. Without listen() the connection is refused at once.
  if (listening) { EXPECT_EQ(::listen(fd.get(), 4), 0); }
  return fd;
}

}  // namespace

TEST(OneCopy, RuntimeFolderMustBeThisUsersAlone) {
  TempDir dir;
  fs::path good = private_folder(dir, "good");
  fs::path open = private_folder(dir, "open");
  // 0711: group and others can only pass through, not list, and that is already too open.
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::path group = private_folder(dir, "group");  // 0750: open to the group alone
  fs::permissions(group, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  // The link leads to the fit folder, so only its being a link can make it unfit.
  fs::create_directory_symlink(good, dir / "link");
  struct Case {
    std::string value;
    bool fit;
    bool said;  // an unfit folder is named
  };
  // An empty value is unfit but brings no message, while each of the other unfit values must fill
  // `why`.
  const Case cases[] = {
      {"", false, false},           {good.string(), true, false}, {open.string(), false, true},
      {group.string(), false, true},
      {"relative/run", false, true}, {(dir / "none").string(), false, true}, {(dir / "link").string(), false, true},
  };
  for (const Case& c : cases) {
    setenv("XDG_RUNTIME_DIR", c.value.c_str(), 1);
    std::string why;
    auto found = one_copy::runtime_folder(&why);
    EXPECT_EQ(found.has_value(), c.fit) << c.value;
    EXPECT_EQ(!why.empty(), c.said) << c.value << ": " << why;
  }
  unsetenv("XDG_RUNTIME_DIR");
  // Unset counts as no folder too, and the call works without a place for the reason.
  EXPECT_EQ(one_copy::runtime_folder(), std::nullopt);
}

TEST(OneCopy, SecondClaimIsAnsweredWithTheLibrary) {
  TempDir dir;
  fs::path run = private_folder(dir, "run");
  auto first = one_copy::claim(run);
  ASSERT_EQ(first.kind, Kind::Owner) << first.note;
  EXPECT_EQ(first.note, "");
  // The call returns 0 at once instead of waiting for a start, which is what lets the loops below
  // poll it.
  EXPECT_EQ(one_copy::answer(first.socket.get(), "/lib"), 0);  // nobody waits yet

  // claim blocks this thread until it is answered, so the running copy's side needs a thread of
  // its own.
  std::thread running([&] {
    // At most 200 tries 10 ms apart, about 2 s, so join() returns even when no start ever
    // connects.
    for (int i = 0; i < 200 && one_copy::answer(first.socket.get(), "/home/u/my library") == 0; ++i)
      std::this_thread::sleep_for(10ms);
  });
  auto second = one_copy::claim(run);
  running.join();
  EXPECT_EQ(second.kind, Kind::Answered);
  EXPECT_EQ(second.library, "/home/u/my library");
  EXPECT_EQ(second.note, "");

  one_copy::give_up(first);
  EXPECT_FALSE(fs::exists(one_copy::socket_path(run)));
}

TEST(OneCopy, ADeadCopysSocketIsTakenOverAtOnce) {
  TempDir dir;
  fs::path run = private_folder(dir, "run");
  { files::Fd dead = bound(one_copy::socket_path(run), false); }
  // Closing a bound socket leaves its file behind. Without that file the claim would meet an empty
  // folder and the takeover would go untested.
  ASSERT_TRUE(fs::exists(one_copy::socket_path(run)));
  auto started = std::chrono::steady_clock::now();
  auto c = one_copy::claim(run);
  EXPECT_EQ(c.kind, Kind::Owner);
  EXPECT_EQ(c.note, "");
  // Well below the wait of a hung copy: a refused connection already tells that nobody is there.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
}

TEST(OneCopy, ACopyThatDoesNotAnswerIsPassedOverAfterTheWait) {
  TempDir dir;
  fs::path run = private_folder(dir, "run");
  // Kept open to the end of the test, so the connection succeeds and only the answer is lacking.
  files::Fd hung = bound(one_copy::socket_path(run), true);
  auto started = std::chrono::steady_clock::now();
  auto c = one_copy::claim(run, 400ms);
  auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(c.kind, Kind::Owner);
  EXPECT_EQ(c.note, "A running kavro did not answer within 0.4 s: this copy starts on its own.");
  // The lower bound shows that the full wait was granted, the upper one that it was not spent
  // several times over.
  EXPECT_GE(took, 400ms);
  EXPECT_LT(took, 1500ms);
  // The next start finds this copy, not the hung one.
  std::thread running([&] {
    for (int i = 0; i < 200 && one_copy::answer(c.socket.get(), "/lib") == 0; ++i) std::this_thread::sleep_for(10ms);
  });
  auto next = one_copy::claim(run, 2s);
  running.join();
  EXPECT_EQ(next.kind, Kind::Answered);
  // The hung copy's socket was unlinked: giving up the new one removes the new file only.
  one_copy::give_up(c);
  EXPECT_FALSE(fs::exists(one_copy::socket_path(run)));
}

TEST(OneCopy, GivingUpLeavesASocketThatIsNoLongerOurs) {
  TempDir dir;
  fs::path run = private_folder(dir, "run");
  auto mine = one_copy::claim(run);
  ASSERT_EQ(mine.kind, Kind::Owner);
  ::unlink(one_copy::socket_path(run).c_str());
  // Another socket now stands at the same path, so give_up cannot go by the name alone: it has to
  // see that the file is not the one it made.
  files::Fd other = bound(one_copy::socket_path(run), true);
  one_copy::give_up(mine);
  EXPECT_TRUE(fs::exists(one_copy::socket_path(run)));
}

namespace {

// A listener at the socket's path that takes one start and answers it with
// the bytes given (none: it hangs up at once), then closes.
struct OneAnswer {
  // Declared before the thread, so it is bound and listening before the thread uses its
  // descriptor, and closed only after the destructor has joined.
  files::Fd listening;
  std::thread taker;
  OneAnswer(const fs::path& path, std::string bytes) : listening(bound(path, true)) {
    taker = std::thread([fd = listening.get(), bytes] {
      // Blocks until a start connects, so each OneAnswer needs one claim on its path, or the
      // destructor's join would wait forever.
      files::Fd peer(::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC));
      // The claim may have closed its end already. MSG_NOSIGNAL turns that into an error return
      // instead of a SIGPIPE that would end the test program.
      if (!bytes.empty()) (void)::send(peer.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    });
  }
  ~OneAnswer() { taker.join(); }
};

}  // namespace

TEST(OneCopy, AnAnswerWithoutALibraryAndItsLineBreakIsNoAnswer) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // An answer counts only as a non-empty path followed by a line break. The second row lacks the
  // break, the third the path.
  const Case cases[] = {
      {"accepts and hangs up at once", ""},
      {"a path cut before its line break", "/home/u/data"},
      {"only a line break", "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path run = private_folder(dir, "run");
    // Declared outside the block, so the result outlives the listener, whose thread is joined
    // before the checks.
    Claim got;
    {
      OneAnswer copy(one_copy::socket_path(run), c.bytes);
      got = one_copy::claim(run, 2s);
    }
    // The new start takes over: it does not end as if a copy had answered.
    EXPECT_EQ(got.kind, Kind::Owner);
    EXPECT_EQ(got.library, "");
    EXPECT_EQ(got.note, "A running kavro closed without answering: this copy starts on its own.");
    one_copy::give_up(got);
  }
}

TEST(OneCopy, TheLockIsAFileOfItsOwnAndWhatElseStandsThereIsNamed) {
  TempDir dir;
  fs::path run = private_folder(dir, "run");
  fs::path lock = run / "kavro-app.lock";
  // A link planted at the lock's name: no file is made at its target.
  fs::create_symlink(dir / "outside", lock);
  // With the lock out of reach the result is Alone, not Owner, and the note gives the path and
  // what stands there. Each case removes its obstacle so that the next can take the name.
  auto linked = one_copy::claim(run, 200ms);
  EXPECT_EQ(linked.kind, Kind::Alone);
  EXPECT_EQ(linked.note, "Could not lock " + lock.string() + ": a link stands at its name");
  EXPECT_FALSE(fs::exists(dir / "outside"));
  fs::remove(lock);

  fs::create_directory(lock);
  auto folder = one_copy::claim(run, 200ms);
  EXPECT_EQ(folder.kind, Kind::Alone);
  EXPECT_EQ(folder.note, "Could not lock " + lock.string() + ": a folder stands at its name");
  fs::remove(lock);

  // Opening a pipe for writing alone blocks until a reader comes, so this case also shows that
  // claim returns.
  ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
  auto pipe = one_copy::claim(run, 200ms);
  EXPECT_EQ(pipe.kind, Kind::Alone);
  EXPECT_EQ(pipe.note, "Could not lock " + lock.string() + ": something other than a file stands at its name");
}

TEST(OneCopy, ALaterStartHandsItsActivationTokensToTheRunningCopy) {
  using Tokens = std::vector<one_copy::Token>;
  struct Case {
    std::string wayland, x11;  // the start's environment ("-": unset)
    Tokens handed;
  };
  // Each variable is judged by itself: in the row with "two words" the space drops the first
  // token, while "x=1" is still handed over, equals sign included. A value of 513 characters is
  // dropped whole, not cut.
  const Case cases[] = {
      {"kwin-8a2f_TIME1234", "-", {{"XDG_ACTIVATION_TOKEN", "kwin-8a2f_TIME1234"}}},
      {"-", "host-1-2-kavro_TIME99", {{"DESKTOP_STARTUP_ID", "host-1-2-kavro_TIME99"}}},
      // Both (a Wayland launcher starting a program on X11 as well): both go.
      {"wl", "x11", {{"XDG_ACTIVATION_TOKEN", "wl"}, {"DESKTOP_STARTUP_ID", "x11"}}},
      // Nothing a terminal or the running copy's parser could take for more.
      {"tok\x1b]0;title\x07", "-", {}},
      {"two words", "x=1", {{"DESKTOP_STARTUP_ID", "x=1"}}},
      {std::string(513, 'a'), "-", {}},
      {"", "", {}},
      {"-", "-", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wayland + " / " + c.x11);
    auto put = [](const char* name, const std::string& v) {
      if (v == "-") unsetenv(name);
      else setenv(name, v.c_str(), 1);
    };
    put("XDG_ACTIVATION_TOKEN", c.wayland);
    put("DESKTOP_STARTUP_ID", c.x11);
    Tokens tokens = one_copy::tokens_from_environment();
    // The comparison covers the order as well: the Wayland token comes before the X11 one.
    EXPECT_EQ(tokens, c.handed);

    TempDir dir;
    fs::path run = private_folder(dir, "run");
    auto first = one_copy::claim(run);
    // Checked before the thread starts: a failing ASSERT returns from the test, and destroying a
    // thread that was not joined ends the whole program.
    ASSERT_EQ(first.kind, Kind::Owner);
    Tokens got;
    std::thread running([&] {
      for (int i = 0; i < 200 && one_copy::answer(first.socket.get(), "/lib", &got) == 0; ++i)
        std::this_thread::sleep_for(10ms);
    });
    auto second = one_copy::claim(run, 2s, tokens);
    running.join();
    EXPECT_EQ(second.kind, Kind::Answered);
    // The tokens must arrive as they were sent. With none to send, the start is answered all the
    // same.
    EXPECT_EQ(got, c.handed);
  }
  // The environment belongs to the whole process, so later tests would otherwise see the last
  // values.
  unsetenv("XDG_ACTIVATION_TOKEN");
  unsetenv("DESKTOP_STARTUP_ID");
}
