// Two real starts of kavro-app on one runtime folder: the second hands over
// to the first (which comes forward and keeps its library and queue lock)
// and ends with 0; a copy that was killed stops no one.
#include <sys/socket.h>
#include <sys/un.h>

#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/fd.h"
#include "core/process.h"
#include "tests/app/support/run_app.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
  auto until = process::Clock::now() + limit;
  while (!done()) {
    if (process::Clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A start outside snapshot mode that keeps running; what it says goes to a file.
struct Running {
  std::optional<process::Child> child;
  fs::path err;

  Running(const TempDir& dir, const std::string& name) : err(dir / (name + ".err")) {
    auto cmd = app_command(dir, {"--library", (dir / "data").string()}, {{"QT_LOGGING_RULES", "kavro.copy.debug=true"}});
    cmd.out = process::Stdio::Null;
    cmd.err = process::Stdio::Append;
    cmd.err_file = err.string();
    auto c = process::Child::spawn(cmd);
    if (!c) throw std::runtime_error(c.error().full());
    child.emplace(std::move(*c));
  }
  // The queue holds the library's lock for this process: its event loop runs.
  bool holds_lock(const TempDir& dir) const {
    return slurp(dir / "data/.queue.lock").find("\"pid\":" + std::to_string(child->pid()) + ",") != std::string::npos;
  }
  std::size_t forwarded() const {
    std::string text = slurp(err);
    std::size_t n = 0;
    for (auto at = text.find("brought forward"); at != std::string::npos; at = text.find("brought forward", at + 1)) ++n;
    return n;
  }
};

}  // namespace

TEST(RunningCopy, ALaterStartBringsTheRunningCopyForwardAndEnds) {
  TempDir dir;
  dir.write("data/.keep", "");
  dir.write("other/.keep", "");
  Running first(dir, "first");
  ASSERT_TRUE(wait_for([&] { return first.holds_lock(dir); })) << slurp(first.err);

  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    std::string said;    // on the error stream
    std::string handed;  // the tokens the running copy was handed
  };
  std::string other = (dir / "other").string();
  std::string named = "kavro is already running on the library \"" + (dir / "data").string() + "\": " + other +
                      " was not opened.\n";
  std::string data = (dir / "data").string();
  const Case cases[] = {
      {{"--library", data}, {}, "", ""},
      {{"--library", (dir / "data/").string()}, {}, "", ""},  // the same folder, written otherwise
      {{"--library", other}, {}, named, ""},
      {{}, {{"KAVRO_LIBRARY", other}}, named, ""},
      // The launcher's token (StartupNotify=true) goes to the copy that raises its window.
      {{"--library", data}, {{"XDG_ACTIVATION_TOKEN", "kwin-17_TIME2041"}}, "", "XDG_ACTIVATION_TOKEN=kwin-17_TIME2041"},
      {{"--library", data}, {{"DESKTOP_STARTUP_ID", "host-9-kavro_TIME77"}}, "", "DESKTOP_STARTUP_ID=host-9-kavro_TIME77"},
      {{"--library", data}, {{"XDG_ACTIVATION_TOKEN", "wl-3"}, {"DESKTOP_STARTUP_ID", "x-3_TIME5"}}, "",
       "XDG_ACTIVATION_TOKEN=wl-3 DESKTOP_STARTUP_ID=x-3_TIME5"},
  };
  std::size_t n = 0;
  for (const Case& c : cases) {
    auto started = process::Clock::now();
    AppRun later = run_app(dir, c.args, c.env);
    EXPECT_EQ(later.code, 0) << later.err;
    EXPECT_EQ(later.err, c.said);
    EXPECT_LT(process::Clock::now() - started, 10s);
    ++n;
    EXPECT_TRUE(wait_for([&] { return first.forwarded() == n; }, 10s)) << slurp(first.err);
    if (!c.handed.empty()) {
      EXPECT_NE(slurp(first.err).find("brought forward by another start with " + c.handed), std::string::npos)
          << slurp(first.err);
    }
  }
  // The other folder was never opened as a library; the first keeps its own.
  EXPECT_FALSE(fs::exists(dir / "other/.queue.lock"));
  EXPECT_FALSE(first.child->try_wait());
  EXPECT_TRUE(first.holds_lock(dir));

  // Snapshot mode is never handed over: it draws its pictures beside the running copy.
  AppRun shot = run_app(dir, {"--library", (dir / "data").string()}, {{"KAVRO_SNAPSHOT", (dir / "app").string()}});
  EXPECT_EQ(shot.code, 0) << shot.err;
  EXPECT_TRUE(fs::exists(dir / "app-0.png"));
  EXPECT_EQ(first.forwarded(), n);

  first.child->kill(SIGTERM);
  auto status = first.child->wait_until(process::Clock::now() + 30s);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0) << slurp(first.err);
  EXPECT_FALSE(fs::exists(dir / "data/.queue.lock"));
  EXPECT_FALSE(fs::exists(dir / "runtime/kavro-app.socket"));
}

TEST(RunningCopy, ACopyThatWasKilledStopsNoLaterStart) {
  TempDir dir;
  dir.write("data/.keep", "");
  Running killed(dir, "killed");
  ASSERT_TRUE(wait_for([&] { return killed.holds_lock(dir); })) << slurp(killed.err);
  killed.child->kill_and_wait();
  ASSERT_TRUE(fs::exists(dir / "runtime/kavro-app.socket"));

  // The next start runs on its own, at once, and takes the name over.
  Running next(dir, "next");
  ASSERT_TRUE(wait_for([&] { return next.holds_lock(dir); })) << slurp(next.err);
  EXPECT_EQ(slurp(next.err).find("did not answer"), std::string::npos) << slurp(next.err);
  AppRun later = run_app(dir, {"--library", (dir / "data").string()});
  EXPECT_EQ(later.code, 0) << later.err;
  EXPECT_TRUE(wait_for([&] { return next.forwarded() == 1; }, 10s)) << slurp(next.err);
  next.child->kill(SIGTERM);
  EXPECT_TRUE(next.child->wait_until(process::Clock::now() + 30s));
}

// What a running copy answers is shown as plain text: a stand-in at the
// socket answering with terminal escapes gets them quoted, never sent raw.
TEST(RunningCopy, TheRunningCopysAnswerReachesTheTerminalAsPlainText) {
  TempDir dir;
  fs::path socket = runtime_folder(dir) / "kavro-app.socket";
  files::Fd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, socket.c_str());
  ASSERT_EQ(::bind(listening.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listening.get(), 4), 0);
  std::thread copy([fd = listening.get()] {
    files::Fd peer(::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC));
    std::string answer = "/lib\x1b]0;owned\x07\x1b[2J\n";
    (void)::send(peer.get(), answer.data(), answer.size(), MSG_NOSIGNAL);
  });
  AppRun later = run_app(dir, {"--library", (dir / "mine").string()});
  copy.join();
  EXPECT_EQ(later.code, 0);
  EXPECT_EQ(later.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(later.err.find('\x07'), std::string::npos);
  EXPECT_EQ(later.err, "kavro is already running on the library \"/lib\\u{1b}]0;owned\\u{7}\\u{1b}[2J\": " +
                           (dir / "mine").string() + " was not opened.\n");
}
