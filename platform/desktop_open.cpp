#include "platform/desktop_open.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/paths.h"

namespace platform {

Result<> start_detached(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The grandchild reports a failed exec through the pipe; a closed pipe
  // without a word means it started.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
    return Error(std::strerror(errno)).context("running {}", program);
  pid_t child = fork();
  if (child < 0) {
    int e = errno;
    close(fds[0]);
    close(fds[1]);
    return Error(std::strerror(e)).context("running {}", program);
  }
  if (child == 0) {
    close(fds[0]);
    setsid();
    pid_t grandchild = fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    execv(program.c_str(), argv.data());
    int e = errno;
    ssize_t ignored = write(fds[1], &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int e = 0;
  ssize_t n;
  while ((n = read(fds[0], &e, sizeof e)) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  if (n == sizeof e) return Error(std::strerror(e)).context("running {}", program);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Error("could not start a process").context("running {}", program);
  return {};
}

Result<> open(const std::string& target) { return start_detached("/usr/bin/xdg-open", {target}); }

Result<> reveal(const std::string& path) {
  std::filesystem::path p(path);
  if (!p.has_filename()) p = p.parent_path();
  return open(p.parent_path().empty() ? p.string() : p.parent_path().string());
}

const char* version() { return KAVRO_VERSION; }

std::optional<std::filesystem::path> installed_prefix() {
  auto self = paths::self_executable();
  if (!self || self->parent_path().filename() != "bin") return std::nullopt;
  std::filesystem::path prefix = self->parent_path().parent_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(prefix / "share" / "kavro", ec)) return std::nullopt;
  return prefix;
}

}  // namespace platform
