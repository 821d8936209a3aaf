// An owned file descriptor, and the retry of a system call that a signal
// interrupted.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace files {

// Calls f until it returns something other than a failure (a negative
// value) with errno EINTR; returns that last result.
template <class F>
auto retry_eintr(F&& f) -> decltype(f()) {
  for (;;) {
    auto result = f();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

// Closes its descriptor when dropped; -1 holds none.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) noexcept : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release() noexcept { return std::exchange(fd_, -1); }
  // Closes the held descriptor (if any) and holds fd.
  void reset(int fd = -1) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now: 0, or -1 with errno set as close(2) left it.
  int close() noexcept { return fd_ >= 0 ? ::close(release()) : 0; }

 private:
  int fd_ = -1;
};

}  // namespace files
