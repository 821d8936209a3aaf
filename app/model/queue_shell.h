// The login shell's search path, read once by a thread of its own and
// handed to the pipeline runs.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace queue {

// The search path's write-once cell; readers never wait for it.
class ShellPath {
 public:
  // The value once the reader has finished; none before, or when it found none.
  std::optional<std::string> get() const;
  bool filled() const;
  void fill(std::optional<std::string> value);
  // Takes the job of filling; false when another reader has it or it is done.
  bool claim();

 private:
  mutable std::mutex mutex_;
  bool claimed_ = false;
  bool filled_ = false;
  std::optional<std::string> value_;
};

// The login shell: $SHELL when set, else the password database's shell,
// else /bin/sh.
std::string login_shell();
// The last line the shell prints for `-ilc "printf '\n%s' "$PATH""`, trimmed;
// none when it fails, answers nothing, or outlasts the limit (then killed).
std::optional<std::string> read_shell_path(const std::string& shell,
                                           std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace queue
