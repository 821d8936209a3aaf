/*
 * Runs real child processes, mostly small /bin/sh scripts, and checks what comes back: output
 * bytes, exit status, timing and failures returned as values. Attached children are reached
 * through process::run, which collects everything, or through process::Child, where the test
 * reads, waits or kills itself. Detached ones give nothing to wait for, so those tests poll files
 * and /proc instead. Some tests change the working folder, PATH or environment of the test process
 * itself, and a spawned child starts from that state.
 */
#include "core/process.h"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"

using namespace std::chrono_literals;
using process::Command;
using process::Stdio;

namespace {

// The word after the script becomes $0, so extra[0] is $1 in the script, extra[1] is $2 and so on.
// Null input keeps a script that reads from waiting on the test's own input.
Command sh(std::string script, std::vector<std::string> extra = {}) {
  Command c("/bin/sh", {"-c", std::move(script), "sh"});
  c.args.insert(c.args.end(), extra.begin(), extra.end());
  c.in = Stdio::Null;
  c.out = Stdio::Pipe;
  c.err = Stdio::Pipe;
  return c;
}

// Signal 0 delivers nothing and only checks that the pid exists. A zombie still counts as alive
// here, so false means the process was reaped too.
bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

}  // namespace

TEST(Process, ArgumentsReachTheChildUnchanged) {
  // No shell ever sees the arguments: quotes, spaces, $ and empty ones stay.
  auto out = process::run(sh("for a in \"$@\"; do printf '[%s]' \"$a\"; done",
                             {"a b", "", "$HOME", "'q'", ";rm -rf /"}));
  ASSERT_TRUE(out);
  // The brackets show where each argument ends: the empty one appears as [], and "a b" stays in
  // one pair.
  EXPECT_EQ(out->out, "[a b][][$HOME]['q'][;rm -rf /]");
  EXPECT_TRUE(out->status.success());
}

TEST(Process, EnvironmentEditsAndWorkingFolder) {
  TempDir dir;
  ::setenv("KAVRO_T_KEEP", "kept", 1);
  ::setenv("KAVRO_T_DROP", "dropped", 1);
  // The form ${X-unset} without a colon prints "unset" only when X is missing. A variable merely
  // blanked would print nothing, so this tells removal from emptying.
  auto c = sh("printf '%s|%s|%s|' \"$KAVRO_T_KEEP\" \"${KAVRO_T_DROP-unset}\" \"$KAVRO_T_NEW\"; pwd");
  c.unset = {"KAVRO_T_DROP"};
  // When a name is set twice, the later entry wins.
  c.set = {{"KAVRO_T_NEW", "first"}, {"KAVRO_T_NEW", "second"}};
  c.cwd = dir.path().string();
  auto out = process::run(c);
  ASSERT_TRUE(out);
  // The shell inherits a PWD that names another folder, so pwd works out the path itself with
  // links resolved; the expected path is made canonical to match.
  EXPECT_EQ(out->out, "kept|unset|second|" + std::filesystem::canonical(dir.path()).string() + "\n");

  // With clear_env nothing is taken over from the test process, so the list holds the one entry
  // from set. No child is started for this check.
  c.clear_env = true;
  c.set = {{"ONLY", "this"}};
  EXPECT_EQ(c.environment(), std::vector<std::string>{"ONLY=this"});
}

TEST(Process, InputOutputAndErrorAreSeparatePipes) {
  auto c = sh("cat; echo oops >&2; exit 3");
  c.in = Stdio::Pipe;
  std::string big(300000, 'x');  // more than a pipe holds: needs the poll loop
  // Writing all input before reading would deadlock: cat stops on a full output pipe while the
  // parent stops on a full input pipe.
  auto out = process::run(c, big);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->out, big);
  EXPECT_EQ(out->err, "oops\n");
  EXPECT_EQ(out->status.code, 3);
  EXPECT_FALSE(out->status.success());
}

TEST(Process, ChildThatIgnoresItsInputRaisesNoSigpipe) {
  auto c = sh("exit 0");
  c.in = Stdio::Pipe;
  // One MiB is more than a pipe holds by default, so input is still left over when the shell
  // exits. The broken pipe must neither kill the test process nor turn the run into an error.
  auto out = process::run(c, std::string(1 << 20, 'y'));
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->status.success());

  auto child = process::Child::spawn(c);
  ASSERT_TRUE(child);
  // Waiting first makes sure the child's end of the pipe is closed, so the write below cannot
  // succeed by landing in the buffer.
  child->wait();
  EXPECT_FALSE(child->write_input(std::string(1 << 17, 'z')));  // EPIPE as a value
}

TEST(Process, TimeLimitKillsTheChild) {
  auto start = process::Clock::now();
  auto out = process::run(sh("echo started; sleep 30"), {}, 300ms);
  // Reaching the limit is not an error: the result is there, with timed_out set and the output
  // read before the kill.
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->timed_out);
  EXPECT_EQ(out->status.signal, SIGKILL);
  EXPECT_EQ(out->out, "started\n");
  // Depending on the shell, sleep may be a separate process that still holds the output pipe after
  // sh is killed. Waiting for end of file would then take the full 30 seconds.
  EXPECT_LT(process::Clock::now() - start, 5s);
}

TEST(Process, ProgramThatCannotStartIsAnError) {
  Command c("/nonexistent/program");
  // The failed exec is reported by spawn itself, not later as an exit status.
  auto child = process::Child::spawn(c);
  ASSERT_FALSE(child);
  EXPECT_EQ(child.error().full(), "No such file or directory");

  Command bare("kavro-no-such-program-here");
  EXPECT_FALSE(process::Child::spawn(bare));

  // A bare name never runs from the working folder through "" or "." in PATH.
  TempDir dir;
  write_script(dir / "kavro-local-tool", "exit 0\n");
  ::chdir(dir.path().c_str());
  ::setenv("PATH", ":.", 1);
  auto local = process::Child::spawn(Command("kavro-local-tool"));
  ASSERT_FALSE(local);
  EXPECT_EQ(local.error().full(), "No such file or directory");
  ::setenv("PATH", dir.path().c_str(), 1);
  // The same script is found once its folder is listed by absolute path, which shows that the
  // refusal above came from the PATH entries and not from the file.
  auto found = process::Child::spawn(Command("kavro-local-tool"));
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->wait().success());
}

TEST(Process, ReadsLinesWithTimeouts) {
  auto c = sh("printf 'one\\r\\ntwo\\n'; sleep 1; printf 'last'");
  auto child = process::Child::spawn(c);
  ASSERT_TRUE(child);
  std::string line;
  ASSERT_EQ(child->read_line(line), process::ReadResult::Line);
  EXPECT_EQ(line, "one");
  ASSERT_EQ(child->read_line(line), process::ReadResult::Line);
  EXPECT_EQ(line, "two");
  // The 50 ms deadline falls inside the script's one second pause. A timeout loses nothing: the
  // next call still gets the line.
  EXPECT_EQ(child->read_line(line, process::Clock::now() + 50ms), process::ReadResult::Timeout);
  ASSERT_EQ(child->read_line(line, process::Clock::now() + 10s), process::ReadResult::Line);
  // The last text has no newline, yet it counts as a line once the output ends; only the call
  // after it reports End.
  EXPECT_EQ(line, "last");
  EXPECT_EQ(child->read_line(line), process::ReadResult::End);
  EXPECT_TRUE(child->wait().success());
}

TEST(Process, DroppedHandleKillsAndReaps) {
  pid_t pid;
  {
    auto child = process::Child::spawn(sh("sleep 30"));
    ASSERT_TRUE(child);
    pid = child->pid();
    EXPECT_TRUE(alive(pid));
    // No status yet: try_wait returns at once while the child runs.
    EXPECT_FALSE(child->try_wait());
  }
  // Reaped: no zombie is left under that pid.
  EXPECT_FALSE(alive(pid));
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
}

TEST(Process, GroupKillReachesGrandchildren) {
  TempDir dir;
  auto pidfile = dir / "grandchild";
  // The shell records the pid of its background sleep, then stays in wait so that it is still the
  // parent when the group is killed.
  auto c = sh("sleep 30 & echo $! > \"$1\"; wait", {pidfile.string()});
  c.own_group = true;
  auto child = process::Child::spawn(c);
  ASSERT_TRUE(child);
  std::string text;
  // Polls for up to 2 seconds (200 times 10 ms). The newline shows that the whole number has been
  // written.
  for (int i = 0; i < 200 && text.find('\n') == std::string::npos; ++i) {
    std::this_thread::sleep_for(10ms);
    text = slurp(pidfile);
  }
  pid_t grandchild = std::atoi(text.c_str());
  // Empty text gives 0 from atoi, which must not pass for a pid.
  ASSERT_GT(grandchild, 0);
  child->kill_and_wait();
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    // The grandchild's parent is gone; once init reaps it, kill(0) fails.
    std::string stat = slurp("/proc/" + std::to_string(grandchild) + "/stat");
    // The state letter follows the name's closing parenthesis. A zombie counts as gone, since it
    // is dead and not ours to reap.
    gone = stat.empty() || stat.find(") Z") != std::string::npos;
    if (!gone) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(gone);
}

TEST(Process, WaitUntilGivesUpAtTheDeadline) {
  auto child = process::Child::spawn(sh("sleep 30"));
  ASSERT_TRUE(child);
  // Giving up leaves the child running, so the kill below is what ends it, as its signal shows.
  EXPECT_FALSE(child->wait_until(process::Clock::now() + 100ms));
  auto st = child->kill_and_wait();
  EXPECT_EQ(st.signal, SIGKILL);
  EXPECT_EQ(st.describe(), "killed by signal 9");
}

TEST(Process, FindOnPathSkipsRelativeEmptyAndNonExecutable) {
  TempDir dir;
  spit(dir / "plain/tool", "not executable");
  write_script(dir / "good/tool", "exit 0\n");
  // Folders usually carry execute bits as well, so a check of permissions alone would accept this
  // one.
  std::filesystem::create_directories(dir / "folder/tool");
  ::chdir(dir.path().c_str());
  write_script(dir / "tool", "exit 0\n");  // reachable only through "" or "."
  // The right folder comes last, so the search must pass over each entry before it.
  std::string path = ":.:good-relative:" + (dir / "plain").string() + ":" + (dir / "folder").string() +
                     ":" + (dir / "good").string();
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(process::find_on_path("tool"), (dir / "good/tool").string());
  ::setenv("PATH", ":.", 1);
  EXPECT_EQ(process::find_on_path("tool"), std::nullopt);
}

TEST(Process, OutputAppendsToAFileWithErrorsMerged) {
  TempDir dir;
  auto log = dir / "run.log";
  spit(log, "header\n");
  auto c = sh("echo out; echo err >&2");
  c.out = Stdio::Append;
  c.out_file = log.string();
  c.err = Stdio::SameAsOutput;
  // The second run must add to what the first one left, header included.
  for (int i = 0; i < 2; ++i) {
    auto r = process::run(c);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->status.success());
  }
  EXPECT_EQ(slurp(log), "header\nout\nerr\nout\nerr\n");

  // Append without a file name is refused.
  c.out_file.clear();
  EXPECT_FALSE(process::Child::spawn(c));
  // A file that cannot be opened: the child never starts.
  c.out_file = (dir / "missing/run.log").string();
  EXPECT_FALSE(process::Child::spawn(c));
}

namespace {

// Field `n` (1-based) of /proc/<pid>/stat, counted after the command name.
long stat_field(pid_t pid, int n) {
  // The command name may itself hold spaces or parentheses, so the last ')' marks its end. In "12
  // (sleep) S 1 ..." the rest starts at "S", which is field 3, so n = 4 reads "S" and then "1",
  // the parent's pid.
  std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
  auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= n && rest >> field; ++i) {
  }
  return std::atol(field.c_str());
}

// Waits until a file holds a whole line; its text.
std::string line_in(const std::filesystem::path& file) {
  // Gives up after 5 seconds and returns what is there, perhaps nothing.
  std::string text;
  for (int i = 0; i < 500 && text.find('\n') == std::string::npos; ++i) {
    std::this_thread::sleep_for(10ms);
    text = slurp(file);
  }
  return text;
}

// kill returns before the process has gone, so this polls for up to 5 seconds.
void end(pid_t pid) {
  ::kill(pid, SIGKILL);
  for (int i = 0; i < 500 && alive(pid) && stat_field(pid, 3) != 'Z'; ++i) std::this_thread::sleep_for(10ms);
}

}  // namespace

TEST(ProcessDetached, RunsOnItsOwnAndOutlivesTheCall) {
  TempDir dir;
  auto ready = dir / "ready";
  // exec keeps the pid, so the number in the file is also that of the sleep, and must equal the
  // pid the handle reports.
  auto c = sh("echo $$ > \"$1\"; exec sleep 30", {ready.string()});
  // Inherit is asked for on purpose: the links checked below must lead to /dev/null even so.
  c.in = c.out = c.err = Stdio::Inherit;
  c.detached = true;
  pid_t pid;
  {
    auto child = process::Child::spawn(c);
    ASSERT_TRUE(child) << child.error().full();
    pid = child->pid();
    EXPECT_TRUE(child->reaped());  // nothing of ours to wait for
  }
  // Dropping the handle leaves it running.
  EXPECT_EQ(std::atoi(line_in(ready).c_str()), pid);
  ASSERT_TRUE(alive(pid));
  EXPECT_NE(stat_field(pid, 4), ::getpid());  // handed to init (or a subreaper)
  // In a session of its own, which it does not lead (so it can never take
  // a controlling terminal).
  EXPECT_NE(stat_field(pid, 6), ::getsid(0));
  EXPECT_NE(stat_field(pid, 6), pid);
  for (int fd = 0; fd < 3; ++fd) {
    std::error_code ec;
    // With an error code nothing is thrown; a failed read leaves an empty path, which fails the
    // comparison.
    auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), ec);
    EXPECT_EQ(target, "/dev/null") << "stream " << fd;
  }
  // The middle process is reaped and the program is not our child: this
  // process has no child left, dead or alive.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  end(pid);
}

TEST(ProcessDetached, AppendsItsOutputToAFile) {
  TempDir dir;
  auto log = dir / "out.log";
  auto c = sh("echo out; echo err >&2");
  c.out = Stdio::Append;
  c.out_file = log.string();
  c.err = Stdio::SameAsOutput;
  c.detached = true;
  ASSERT_TRUE(process::Child::spawn(c));
  // There is no child to wait for, so the file is polled for up to 5 seconds.
  for (int i = 0; i < 500 && slurp(log) != "out\nerr\n"; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(slurp(log), "out\nerr\n");
}

TEST(ProcessDetached, ProgramThatCannotStartIsAnError) {
  TempDir dir;
  spit(dir / "not-executable", "#!/bin/sh\nexit 0\n");
  struct Case {
    const char* what;
    std::string program;
    // Empty means no change of folder: the "not executable" case gets as far as the exec.
    std::string cwd;
    std::string error;
  };
  const Case cases[] = {
      {"missing path", "/nonexistent/program", "", "No such file or directory"},
      {"bare name not on PATH", "kavro-no-such-program-here", "", "No such file or directory"},
      // These fail after the fork: the error comes back through the pipe.
      {"not executable", (dir / "not-executable").string(), "", "Permission denied"},
      {"missing working folder", "/bin/true", (dir / "missing").string(), "No such file or directory"},
  };
  for (const auto& k : cases) {
    Command c(k.program);
    c.cwd = k.cwd;
    c.detached = true;
    auto child = process::Child::spawn(c);
    ASSERT_FALSE(child) << k.what;
    EXPECT_EQ(child.error().full(), k.error) << k.what;
  }
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a failed start leaves a child behind";

  // /bin/true would start, so the refusal comes from asking a detached child for a pipe.
  Command piped("/bin/true");
  piped.detached = true;
  piped.out = Stdio::Pipe;
  EXPECT_FALSE(process::Child::spawn(piped));
}
