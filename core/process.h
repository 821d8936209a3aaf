// Child processes from argument vectors: environment edits, working folder,
// pipes, time limits, kill and reap, detached starts. Never a shell string.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"

namespace process {

using Clock = std::chrono::steady_clock;

// What one of the child's standard streams is connected to. Append adds to
// the file named in the command (created when missing); SameAsOutput sends
// the error stream wherever the output goes.
enum class Stdio { Inherit, Null, Pipe, Append, SameAsOutput };

struct Command {
  // A path, or a bare name looked up in the absolute folders of this
  // process's PATH (empty and relative entries are skipped).
  std::string program;
  std::vector<std::string> args;
  // Environment: this process's own, minus `unset`, plus `set` (a later
  // entry wins). `clear_env` starts from nothing instead.
  bool clear_env = false;
  std::vector<std::string> unset;
  std::vector<std::pair<std::string, std::string>> set;
  // Working folder of the child; empty keeps this process's.
  std::string cwd;
  Stdio in = Stdio::Inherit;
  Stdio out = Stdio::Inherit;
  Stdio err = Stdio::Inherit;
  std::string out_file, err_file;  // for Stdio::Append
  // The child leads a process group of its own, so kill() reaches what it starts.
  bool own_group = false;
  // The program runs on its own: a session of its own, handed to init (a
  // double fork, so it never becomes our zombie), its streams on /dev/null
  // (Append still appends), nothing to wait for. spawn() returns once it has
  // started, or fails when it cannot (the exec error comes back through a
  // close-on-exec pipe); the Child it gives holds the program's pid and
  // counts as reaped, so dropping it leaves the program running.
  bool detached = false;

  Command() = default;
  explicit Command(std::string prog, std::vector<std::string> a = {})
      : program(std::move(prog)), args(std::move(a)) {}

  // The environment the child gets, as NAME=value entries.
  std::vector<std::string> environment() const;
  // The program and its arguments, for messages.
  std::string display() const;
};

struct ExitStatus {
  int code = -1;    // exit code, or -1 when ended by a signal
  int signal = 0;   // the signal that ended it, or 0
  bool success() const { return signal == 0 && code == 0; }
  std::string describe() const;
};

enum class ReadResult { Line, End, Timeout, Failed };

// A started child. Move-only; a child still running when its handle goes
// away is killed and reaped.
class Child {
 public:
  static Result<Child> spawn(const Command& command);

  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  pid_t pid() const { return pid_; }
  bool reaped() const { return status_.has_value(); }

  // Writes all of `data` to the child's input pipe. A child that closed its
  // input gives an error (never SIGPIPE).
  Result<> write_input(std::string_view data);
  void close_input();
  void close_output();
  void close_error();

  // One line of the output pipe (without "\n" and a "\r" before it), waiting
  // at most until `deadline`. A last line without "\n" still counts.
  ReadResult read_line(std::string& line, std::optional<Clock::time_point> deadline = {});

  // Everything left on the output and error pipes, until both end or the
  // deadline passes (then false).
  bool read_all(std::string& out, std::string& err,
                std::optional<Clock::time_point> deadline = {});

  // The exit status if the child has ended, without blocking.
  std::optional<ExitStatus> try_wait();
  // Blocks until the child ends.
  ExitStatus wait();
  // Waits until the deadline; none when it is still running then.
  std::optional<ExitStatus> wait_until(Clock::time_point deadline);
  // Sends a signal (to the group when the child leads one) unless reaped.
  void kill(int sig);
  // SIGKILL and reap; the status it ended with.
  ExitStatus kill_and_wait();

  int input_fd() const { return in_; }
  int output_fd() const { return out_; }
  int error_fd() const { return err_; }

 private:
  Child() = default;
  static Result<Child> spawn_detached(const Command& command);
  void release();
  // waitpid with these options; the status once the child has ended.
  std::optional<ExitStatus> reap(int options);

  pid_t pid_ = -1;
  bool group_ = false;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string pending_;  // output read past the last line handed out
  std::optional<ExitStatus> status_;
};

struct Output {
  ExitStatus status;
  std::string out;
  std::string err;
  bool timed_out = false;  // killed when the time limit passed
};

// Runs the command to its end: `input` is written to its input when that is
// a pipe, output and error are captured when they are pipes. With a time
// limit the child is killed (SIGKILL) once it passes. Fails only when the
// child cannot be started.
Result<Output> run(const Command& command, std::string_view input = {},
                   std::optional<std::chrono::milliseconds> limit = {});

// Whether `path` is an executable regular file (links followed).
bool executable_file(const std::string& path);

// The first folder of PATH (absolute entries only) holding an executable
// regular file `name`.
std::optional<std::string> find_on_path(std::string_view name);

}  // namespace process
