/*
 * Reads a file whole and replaces one by way of a temporary file, with plain POSIX calls; their
 * failures come back as the system's text for errno. The new bytes are written, synced and closed
 * under another name before the rename makes them the target.
 */
#include "core/file_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace file_text {
namespace fs = std::filesystem;

std::expected<std::string, std::string> read(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may change errno.
      int e = errno;
      ::close(fd);
      return std::unexpected(std::string(std::strerror(e)));
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::expected<void, std::string> replace(const fs::path& target, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  fs::path tmp = target;
  tmp += fmt::format(".{}.{}.tmp", ::getpid(), counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  auto fail = [&](int e) {
    ::unlink(tmp.c_str());
    return std::unexpected(fmt::format("{}: {}", target.string(), std::strerror(e)));
  };
  // No unlink here: with O_EXCL the open may have failed because the name belongs to another file.
  if (fd < 0) return std::unexpected(fmt::format("{}: {}", target.string(), std::strerror(errno)));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return fail(e);
    }
    done += static_cast<size_t>(n);
  }
  int synced = ::fsync(fd) == 0 ? 0 : errno;
  int closed = ::close(fd) == 0 ? 0 : errno;
  // Either error leaves the old target in place; the sync error is reported first.
  if (synced || closed) return fail(synced ? synced : closed);
  if (::rename(tmp.c_str(), target.c_str()) != 0) return fail(errno);
  return {};
}

bool missing(const fs::path& path) {
  std::error_code ec;
  auto st = fs::status(path, ec);
  // status follows links, so a dangling link counts as missing.
  return ec || !fs::exists(st);
}

}  // namespace file_text
