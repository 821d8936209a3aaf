/*
 * Starts programs and talks to them over pipes. spawn() checks a Command and starts it with
 * posix_spawn or, when it is detached, through two forks that leave nothing to wait for. The Child
 * it returns owns the pipe ends and the process: a descriptor of -1 means closed, and once status_
 * is set the pid is no longer waited for or signalled. Dropping a Child whose status_ is not set
 * kills its process. run() covers the whole path, feeding input and gathering output in one poll
 * loop before it reaps the child.
 */
#include "core/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "core/fd.h"

extern char** environ;

namespace process {
namespace {

std::string os_error(int err) { return std::strerror(err); }

// Setting -1 makes a second close do nothing, where it could otherwise hit an unrelated file that
// has since got the same number.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::string_view env_name(std::string_view entry) {
  auto eq = entry.find('=');
  return eq == std::string_view::npos ? entry : entry.substr(0, eq);
}

// write() that reports EPIPE instead of raising SIGPIPE.
ssize_t write_quiet(int fd, const char* data, size_t size) {
  sigset_t pipe_set, old;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  // The SIGPIPE of a failed write goes to the calling thread, so blocking it in this thread alone
  // is enough and other threads keep their masks.
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
  ssize_t n = ::write(fd, data, size);
  int saved = errno;
  if (n < 0 && saved == EPIPE) {
    // Take the pending SIGPIPE away before unblocking, unless one was
    // already pending before we blocked.
    if (!sigismember(&old, SIGPIPE)) {
      timespec zero{0, 0};
      files::retry_eintr([&] { return sigtimedwait(&pipe_set, nullptr, &zero); });
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  // The calls above may change errno, and callers go by the one from write().
  errno = saved;
  return n;
}

// The timeout for poll(): -1 waits without end when there is no deadline, 0 means no time is left.
// The extra millisecond makes up for rounding down, so 5.4 ms left gives 6 and poll does not wake
// early; the cap keeps the number within an int.
int remaining_ms(std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
  if (left.count() <= 0) return 0;
  return static_cast<int>(std::min<long long>(left.count() + 1, 1 << 30));
}

ExitStatus from_wait_status(int st) {
  ExitStatus s;
  if (WIFEXITED(st)) {
    s.code = WEXITSTATUS(st);
  } else if (WIFSIGNALED(st)) {
    s.signal = WTERMSIG(st);
  }
  return s;
}

// What exec needs, made before any fork: the program's path (empty when a
// bare name is not on PATH), the argument and environment vectors.
struct Exec {
  explicit Exec(const Command& command) : env(command.environment()) {
    args.push_back(command.program);
    args.insert(args.end(), command.args.begin(), command.args.end());
    // argv points into the strings of args, so args must be complete before this loop: a later
    // push_back could move the strings. A copy of an Exec would still point into the original.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // A bare name is looked up in the absolute folders of PATH only.
    path = command.program;
    if (path.find('/') == std::string::npos) path = find_on_path(path).value_or("");
  }
  std::vector<std::string> args, env;
  std::vector<char*> argv, envp;
  std::string path;
};

// What the detached side reports through the pipe.
enum Report : int { Started = 1, ForkFailed, SetupFailed, ExecFailed };
// Small enough for a pipe to take in one piece, so messages from the middle process and the
// grandchild do not mix their bytes.
struct Message {
  int report;
  int value;  // the grandchild's pid, or an errno
};

void send(int fd, Report report, int value) {
  Message m{report, value};
  files::retry_eintr([&] { return ::write(fd, &m, sizeof m); });
}

// Only async-signal-safe calls from here on: the grandchild of a
// possibly threaded process, on its way to exec.
[[noreturn]] void become(const Exec& exec, const Command& command, int report) {
  // A signal mask and ignored signals survive exec, so both are put back to their defaults for the
  // new program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  const Stdio modes[3] = {command.in, command.out, command.err};
  for (int i = 0; i < 3; ++i) {
    int fd = -1;
    // Descriptor 1 has its final target by now, since the streams are set up in the order 0, 1, 2.
    if (i == 2 && modes[i] == Stdio::SameAsOutput) {
      fd = ::dup(1);
    } else if (i > 0 && modes[i] == Stdio::Append) {
      fd = ::open((i == 1 ? command.out_file : command.err_file).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                  0644);
    } else {
      fd = ::open("/dev/null", (i == 0 ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
    }
    if (fd < 0 || ::dup2(fd, i) < 0) {
      send(report, SetupFailed, errno);
      _exit(127);
    }
    if (fd != i) ::close(fd);
  }
  // Nothing else of ours stays open in it, except the report pipe, which
  // closes on exec.
  if (report > 3) ::close_range(3, static_cast<unsigned>(report) - 1, 0);
  ::close_range(static_cast<unsigned>(report) + 1, ~0u, 0);
  // Changed after the output files are opened, so their relative names count from the starter's
  // working folder, while a relative program path with a slash counts from cwd.
  if (!command.cwd.empty() && ::chdir(command.cwd.c_str()) != 0) {
    send(report, SetupFailed, errno);
    _exit(127);
  }
  ::execve(exec.path.c_str(), exec.argv.data(), exec.envp.data());
  send(report, ExecFailed, errno);
  _exit(127);
}

}  // namespace

// Forks twice: the middle process starts a session, forks the grandchild, reports its pid and
// exits, so the grandchild is adopted by another process and is not ours to reap. The pipe tells
// the outcome: a successful exec closes its last write end, while a failed step sends its errno
// first.
Result<Child> Child::spawn_detached(const Command& command) {
  // Made before fork(), because it allocates memory, which the child of a process with several
  // threads must not do.
  Exec exec(command);
  if (exec.path.empty()) return Error(os_error(ENOENT));
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Error(os_error(errno));
  pid_t middle = ::fork();
  if (middle < 0) {
    int e = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return Error(os_error(e));
  }
  if (middle == 0) {
    ::close(fds[0]);
    // Keep the report pipe clear of the standard stream numbers.
    int report = fds[1] < 3 ? ::fcntl(fds[1], F_DUPFD_CLOEXEC, 3) : fds[1];
    ::setsid();
    pid_t pid = ::fork();
    if (pid < 0) {
      send(report, ForkFailed, errno);
      _exit(1);
    }
    if (pid > 0) {
      send(report, Started, pid);
      _exit(0);
    }
    become(exec, command, report);
  }
  ::close(fds[1]);
  int st = 0;
  files::retry_eintr([&] { return ::waitpid(middle, &st, 0); });
  // The pipe ends once the grandchild has exec'd (close-on-exec) or died.
  pid_t pid = -1;
  int failure = 0;
  Message m;
  ssize_t n;
  // The pid and a failure may arrive in either order, so the loop reads to the end of the pipe; a
  // failure then outweighs the pid.
  while ((n = ::read(fds[0], &m, sizeof m)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n != sizeof m) break;
    if (m.report == Started) pid = m.value;
    else failure = m.value;
  }
  ::close(fds[0]);
  if (failure != 0) return Error(os_error(failure));
  if (pid <= 0) return Error("the program could not be started");
  Child child;
  child.pid_ = pid;
  // With status_ set, wait() answers at once, kill() does nothing and the destructor leaves the
  // program running.
  child.status_ = ExitStatus{0, 0};  // not ours to wait for
  return child;
}

// Inherited entries come first, without the names in unset or set; then set is added, so a name in
// both lists ends up set. Of repeated names in set the last counts: A=1, B=2, A=3 gives B=2, A=3.
std::vector<std::string> Command::environment() const {
  std::vector<std::string> env;
  auto dropped = [&](std::string_view name) {
    if (std::find(unset.begin(), unset.end(), name) != unset.end()) return true;
    return std::any_of(set.begin(), set.end(), [&](const auto& kv) { return kv.first == name; });
  };
  if (!clear_env) {
    for (char** e = environ; e && *e; ++e) {
      std::string_view entry(*e);
      if (!dropped(env_name(entry))) env.emplace_back(entry);
    }
  }
  for (size_t i = 0; i < set.size(); ++i) {
    bool later = std::any_of(set.begin() + static_cast<long>(i) + 1, set.end(),
                             [&](const auto& kv) { return kv.first == set[i].first; });
    if (!later) env.push_back(set[i].first + "=" + set[i].second);
  }
  return env;
}

std::string Command::display() const {
  std::string s = program;
  for (const auto& a : args) {
    s += ' ';
    s += a;
  }
  return s;
}

std::string ExitStatus::describe() const {
  if (signal != 0) return fmt::format("killed by signal {}", signal);
  return fmt::format("exit status {}", code);
}

Result<Child> Child::spawn(const Command& command) {
  if (command.program.empty()) return Error("no program given");
  if (command.in == Stdio::Append || command.in == Stdio::SameAsOutput || command.out == Stdio::SameAsOutput)
    return Error("that stream cannot be connected that way");
  if ((command.out == Stdio::Append && command.out_file.empty()) ||
      (command.err == Stdio::Append && command.err_file.empty()))
    return Error("no file given to append to");
  if (command.detached) {
    if (command.in == Stdio::Pipe || command.out == Stdio::Pipe || command.err == Stdio::Pipe)
      return Error("a detached program has no pipes");
    return spawn_detached(command);
  }
  int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
  auto close_all = [&] {
    for (auto& p : pipes) {
      close_fd(p[0]);
      close_fd(p[1]);
    }
  };
  const Stdio modes[3] = {command.in, command.out, command.err};
  for (int i = 0; i < 3; ++i) {
    // Close-on-exec keeps these ends out of other programs started meanwhile; the copies that dup2
    // makes in the child stay open there.
    if (modes[i] == Stdio::Pipe && ::pipe2(pipes[i], O_CLOEXEC) != 0) {
      int e = errno;
      close_all();
      return Error(os_error(e));
    }
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int i = 0; i < 3; ++i) {
    if (modes[i] == Stdio::Pipe) {
      // The child's end: read end for input, write end for output.
      int child_end = i == 0 ? pipes[i][0] : pipes[i][1];
      posix_spawn_file_actions_adddup2(&actions, child_end, i);
    } else if (modes[i] == Stdio::Null) {
      posix_spawn_file_actions_addopen(&actions, i, "/dev/null", i == 0 ? O_RDONLY : O_WRONLY, 0);
    } else if (modes[i] == Stdio::Append && i > 0) {
      const std::string& file = i == 1 ? command.out_file : command.err_file;
      posix_spawn_file_actions_addopen(&actions, i, file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    } else if (modes[i] == Stdio::SameAsOutput && i == 2) {
      // Actions run in the order they were added, so 1 already leads to its own target here. A
      // mode that matches no branch adds no action and leaves the child our descriptor.
      posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
  }
  if (!command.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, command.cwd.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  sigset_t empty, all;
  sigemptyset(&empty);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setsigdefault(&attr, &all);
  if (command.own_group) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // 0 makes the child's pid the number of its group, which kill() relies on when it signals
    // -pid_.
    posix_spawnattr_setpgroup(&attr, 0);
  }
  posix_spawnattr_setflags(&attr, flags);

  Exec exec(command);
  if (exec.path.empty()) {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close_all();
    return Error(os_error(ENOENT));
  }
  pid_t pid = -1;
  int rc = posix_spawn(&pid, exec.path.c_str(), &actions, &attr, exec.argv.data(), exec.envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number instead of setting errno.
  if (rc != 0) {
    close_all();
    return Error(os_error(rc));
  }

  Child child;
  child.pid_ = pid;
  child.group_ = command.own_group;
  // The child's ends must be closed here. With a write end still open in this process, reading
  // output would never reach its end; with the read end of the input open, a write would not fail
  // with EPIPE once the child is gone.
  if (modes[0] == Stdio::Pipe) {
    close_fd(pipes[0][0]);
    child.in_ = pipes[0][1];
  }
  if (modes[1] == Stdio::Pipe) {
    close_fd(pipes[1][1]);
    child.out_ = pipes[1][0];
  }
  if (modes[2] == Stdio::Pipe) {
    close_fd(pipes[2][1]);
    child.err_ = pipes[2][0];
  }
  return child;
}

Child::Child(Child&& o) noexcept { *this = std::move(o); }

Child& Child::operator=(Child&& o) noexcept {
  if (this != &o) {
    release();
    pid_ = o.pid_;
    group_ = o.group_;
    in_ = o.in_;
    out_ = o.out_;
    err_ = o.err_;
    pending_ = std::move(o.pending_);
    status_ = o.status_;
    // The source must let go of the process and descriptors, or its destructor would kill the
    // child and close the pipes that now belong here.
    o.pid_ = -1;
    o.in_ = o.out_ = o.err_ = -1;
  }
  return *this;
}

Child::~Child() { release(); }

void Child::release() {
  close_fd(in_);
  close_fd(out_);
  close_fd(err_);
  if (pid_ > 0 && !status_) kill_and_wait();
  pid_ = -1;
}

// Blocks until all data is written. It reads no output meanwhile, so a child stuck on a full
// output pipe holds it up; run() serves both directions at once. A child that has closed its input
// gives an error, not a SIGPIPE.
Result<> Child::write_input(std::string_view data) {
  if (in_ < 0) return Error("the input is not a pipe");
  while (!data.empty()) {
    ssize_t n = write_quiet(in_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{in_, POLLOUT, 0};
        ::poll(&p, 1, -1);
        continue;
      }
      return Error(os_error(errno));
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

void Child::close_input() { close_fd(in_); }
void Child::close_output() { close_fd(out_); }
void Child::close_error() { close_fd(err_); }

// Looks in pending_ before reading more, so a line already buffered is returned even past the
// deadline, and a part of a line stays there on a timeout for the next call. Output of a, CR, LF,
// b gives a, then b when the pipe ends, then End.
ReadResult Child::read_line(std::string& line, std::optional<Clock::time_point> deadline) {
  for (;;) {
    auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      line.assign(pending_, 0, nl);
      pending_.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return ReadResult::Line;
    }
    if (out_ < 0) {
      if (pending_.empty()) return ReadResult::End;
      line = std::move(pending_);
      pending_.clear();
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return ReadResult::Line;
    }
    pollfd p{out_, POLLIN, 0};
    int rc = ::poll(&p, 1, remaining_ms(deadline));
    if (rc < 0) {
      if (errno == EINTR) continue;
      return ReadResult::Failed;
    }
    if (rc == 0) return ReadResult::Timeout;
    char buf[8192];
    ssize_t n = ::read(out_, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return ReadResult::Failed;
    }
    if (n == 0) {
      close_fd(out_);
      continue;
    }
    pending_.append(buf, static_cast<size_t>(n));
  }
}

bool Child::read_all(std::string& out, std::string& err, std::optional<Clock::time_point> deadline) {
  // Bytes that read_line() had read ahead come first.
  out += pending_;
  pending_.clear();
  while (out_ >= 0 || err_ >= 0) {
    pollfd fds[2];
    int n = 0;
    if (out_ >= 0) fds[n++] = {out_, POLLIN, 0};
    if (err_ >= 0) fds[n++] = {err_, POLLIN, 0};
    int rc = ::poll(fds, static_cast<nfds_t>(n), remaining_ms(deadline));
    if (rc < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (rc == 0) return false;
    for (int i = 0; i < n; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      // A reference to the member itself, so that close_fd() sets it to -1 and the outer loop can
      // end.
      int& fd = fds[i].fd == out_ ? out_ : err_;
      std::string& sink = fds[i].fd == out_ ? out : err;
      char buf[8192];
      ssize_t got = ::read(fd, buf, sizeof buf);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) {
        close_fd(fd);
        continue;
      }
      sink.append(buf, static_cast<size_t>(got));
    }
  }
  return true;
}

std::optional<ExitStatus> Child::reap(int options) {
  if (status_ || pid_ <= 0) return status_;
  int st = 0;
  pid_t r = files::retry_eintr([&] { return ::waitpid(pid_, &st, options); });
  // With WNOHANG r is 0 while the child still runs, and status_ stays empty.
  if (r == pid_) {
    status_ = from_wait_status(st);
  } else if (r < 0) {
    status_ = ExitStatus{};  // reaped elsewhere: nothing left to wait for
  }
  return status_;
}

std::optional<ExitStatus> Child::try_wait() { return reap(WNOHANG); }

ExitStatus Child::wait() { return reap(0).value_or(ExitStatus{}); }

// Tries again after pauses of 1, 2, 4, 8, 16, 32 and then 50 ms, cut short at the deadline. The
// child is tried before the clock is looked at, so a deadline already past still gets one check.
std::optional<ExitStatus> Child::wait_until(Clock::time_point deadline) {
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (auto s = try_wait()) return s;
    auto now = Clock::now();
    if (now >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

void Child::kill(int sig) {
  if (pid_ <= 0 || status_) return;
  // Until it is reaped the pid cannot be reused, so this reaches our child.
  if (group_) {
    // A negative pid reaches the whole group, including the child's descendants that have stayed
    // in it; if that fails, the child alone is signalled.
    if (::kill(-pid_, sig) == 0) return;
  }
  ::kill(pid_, sig);
}

ExitStatus Child::kill_and_wait() {
  kill(SIGKILL);
  return wait();
}

Result<Output> run(const Command& command, std::string_view input,
                   std::optional<std::chrono::milliseconds> limit) {
  Child child = TRY(Child::spawn(command));
  std::optional<Clock::time_point> deadline;
  if (limit) deadline = Clock::now() + *limit;
  Output result;

  int in = child.input_fd();
  // Non-blocking, so that a write larger than the pipe's free space takes a part and returns to
  // the loop, instead of waiting on a child that itself waits for its output to be read.
  if (in >= 0) {
    ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) | O_NONBLOCK);
    if (input.empty()) child.close_input();
  }
  for (;;) {
    int ins = child.input_fd(), outs = child.output_fd(), errs = child.error_fd();
    if (ins < 0 && outs < 0 && errs < 0) break;
    pollfd fds[3];
    int n = 0;
    if (ins >= 0) fds[n++] = {ins, POLLOUT, 0};
    if (outs >= 0) fds[n++] = {outs, POLLIN, 0};
    if (errs >= 0) fds[n++] = {errs, POLLIN, 0};
    int rc = ::poll(fds, static_cast<nfds_t>(n), remaining_ms(deadline));
    if (rc < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (rc == 0) {
      result.timed_out = true;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      int fd = fds[i].fd;
      if (fd == ins) {
        ssize_t w = write_quiet(fd, input.data(), input.size());
        if (w < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (w < 0) {
          child.close_input();  // the child does not read its input: fine
          continue;
        }
        input.remove_prefix(static_cast<size_t>(w));
        // Closing is what tells the child that its input has ended.
        if (input.empty()) child.close_input();
        continue;
      }
      char buf[8192];
      ssize_t got = ::read(fd, buf, sizeof buf);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) {
        if (fd == outs) child.close_output(); else child.close_error();
        continue;
      }
      (fd == outs ? result.out : result.err).append(buf, static_cast<size_t>(got));
    }
  }
  child.close_input();
  child.close_output();
  child.close_error();
  if (result.timed_out) {
    result.status = child.kill_and_wait();
  } else if (deadline) {
    // The child may close its outputs and still run on, so the same deadline covers the wait as
    // well.
    auto st = child.wait_until(*deadline);
    if (st) {
      result.status = *st;
    } else {
      result.timed_out = true;
      result.status = child.kill_and_wait();
    }
  } else {
    result.status = child.wait();
  }
  return result;
}

bool executable_file(const std::string& path) {
  struct stat st;
  // Folders carry execute permission too, hence the test for a regular file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> find_on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view rest(path);
  while (true) {
    auto colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // Empty and relative entries are passed over: with PATH=bin::/usr/bin/ the name ls is tried
    // only as /usr/bin/ls.
    if (!dir.empty() && dir.front() == '/') {
      std::string candidate(dir);
      if (candidate.back() != '/') candidate += '/';
      candidate += name;
      if (executable_file(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace process
