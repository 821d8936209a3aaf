/*
 * Finds the login shell, asks it for its search path and keeps the answer in a cell guarded by a
 * mutex. The shell read takes no lock of the cell, so get() can answer none while a slow shell
 * still runs. A none passed to fill() also counts as filled, which ends further claims.
 */
#include "app/model/queue_shell.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "app/model/queue_changed.h"
#include "app/model/queue_run.h"
#include "core/process.h"

namespace queue {

std::optional<std::string> ShellPath::get() const {
  std::lock_guard lock(mutex_);
  return filled_ ? value_ : std::nullopt;
}

bool ShellPath::filled() const {
  std::lock_guard lock(mutex_);
  return filled_;
}

void ShellPath::fill(std::optional<std::string> value) {
  std::lock_guard lock(mutex_);
  value_ = std::move(value);
  filled_ = true;
}

bool ShellPath::claim() {
  std::lock_guard lock(mutex_);
  // A claim is never given back, so whoever gets true must call fill(), even with none.
  if (claimed_ || filled_) return false;
  claimed_ = true;
  return true;
}

std::string login_shell() {
  if (const char* s = std::getenv("SHELL"); s && *s) return s;
  if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_shell && *pw->pw_shell) return pw->pw_shell;
  return "/bin/sh";
}

std::optional<std::string> read_shell_path(const std::string& shell, std::chrono::milliseconds limit) {
  if (shell.empty()) return std::nullopt;
  // The leading newline sets the path apart from startup output: "hi" becomes "hi\n/usr/bin:/bin".
  process::Command cmd(shell, {"-ilc", "printf '\\n%s' \"$PATH\""});
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Pipe;
  cmd.err = process::Stdio::Null;
  cmd.own_group = true;
  auto child = process::Child::spawn(cmd);
  if (!child) return std::nullopt;
  // Read while waiting, so a talkative shell never blocks on a full pipe.
  std::string out, err;
  bool ended = child->read_all(out, err, Clock::now() + limit);
  if (!ended) {
    child->kill_and_wait();
    return std::nullopt;
  }
  child->wait();
  // Only the very last line counts: a shell that ends on an empty line answers nothing.
  std::string tail = out;
  // Drops just one final newline: "hi\n/bin\n" yields "/bin", while "/bin\n\n" leaves an empty
  // last line.
  if (!tail.empty() && tail.back() == '\n') tail.pop_back();
  auto nl = tail.rfind('\n');
  std::string last = nl == std::string::npos ? tail : tail.substr(nl + 1);
  if (!last.empty() && last.back() == '\r') last.pop_back();
  auto trimmed = last_line(last);
  return trimmed;
}

}  // namespace queue
