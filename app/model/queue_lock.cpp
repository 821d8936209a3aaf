#include "app/model/queue_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "app/model/queue_process.h"
#include "core/files.h"
#include "core/json.h"

namespace fs = std::filesystem;

namespace queue {

std::optional<Holder> holder(std::string_view text) {
  auto doc = json::parse(text);
  if (!doc || !doc->is_object()) return std::nullopt;
  const Json* pid = json::member(*doc, "pid");
  if (!pid || !pid->is_number_integer()) return std::nullopt;
  std::int64_t wide = 0;
  if (pid->is_number_unsigned()) {
    auto u = pid->get<std::uint64_t>();
    if (u > std::uint64_t(INT64_MAX)) return std::nullopt;
    wide = std::int64_t(u);
  } else {
    wide = pid->get<std::int64_t>();
  }
  if (wide < INT32_MIN || wide > INT32_MAX) return std::nullopt;
  Holder h;
  h.pid = std::int32_t(wide);
  const Json* app = json::member(*doc, "app");
  h.app = app && app->is_string() ? app->get<std::string>() : kAnotherApp;
  return h;
}

namespace {

std::string lock_text(pid_t own) { return fmt::format("{{\"pid\":{},\"app\":\"{}\"}}\n", own, kLabel); }

std::string base_name(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a lock file that exists says, or none when it is stale.
enum class Seen { Ours, Held, Stale, Empty };

struct Read {
  Seen seen;
  std::string label;
};

constexpr auto kEmptyGrace = std::chrono::seconds(5);

Read read_lock(const fs::path& path, pid_t own) {
  auto text = files::read_text(path);
  if (text) {
    if (auto h = holder(*text)) {
      if (h->pid == own) return {Seen::Ours, {}};
      if (h->pid > 0 && probe(h->pid, true)) {
        // A pid reused by another program does not hold a lock labelled as ours.
        if (h->app == kLabel)
          if (auto line = command_line(h->pid); line && (line->empty() || base_name(line->front()) != kLabel))
            return {Seen::Stale, {}};
        return {Seen::Held, h->app};
      }
      return {Seen::Stale, {}};
    }
  }
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return {Seen::Stale, {}};
  if (st.st_size != 0) return {Seen::Stale, {}};
  // Empty: another program is between creating and writing it, unless it
  // has been empty for a while.
  auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
  if (age > kEmptyGrace) return {Seen::Stale, {}};
  return {Seen::Empty, {}};
}

enum class Made { Created, Exists, Failed };

Made create_lock(const fs::path& path, pid_t own, LockState& result) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return Made::Exists;
    fmt::print(stderr, "Could not take the queue's lock {}: {}\n", path.string(), std::strerror(errno));
    result = LockState::held_by(kAnotherApp);
    return Made::Failed;
  }
  auto written = files::write_all(fd, lock_text(own));
  ::close(fd);
  if (!written) {
    // A lock nobody can read back would block every program: take it away.
    fmt::print(stderr, "Could not write the queue's lock {}: {}\n", path.string(), written.error());
    std::error_code ec;
    fs::remove(path, ec);
    result = LockState::held_by(kAnotherApp);
    return Made::Failed;
  }
  result = LockState::ours();
  return Made::Created;
}

}  // namespace

LockState take_lock(const fs::path& library, pid_t own) {
  fs::path path = library / ".queue.lock";
  LockState result;
  for (int attempt = 0; attempt < 2; ++attempt) {
    Made made = create_lock(path, own, result);
    if (made != Made::Exists) return result;
    Read r = read_lock(path, own);
    switch (r.seen) {
      case Seen::Ours: return LockState::ours();
      case Seen::Held: return LockState::held_by(r.label);
      case Seen::Empty: return LockState::held_by(kAnotherApp);
      case Seen::Stale: {
        std::error_code ec;
        fs::remove(path, ec);
        if (attempt == 1) return LockState::held_by(kAnotherApp);
        break;
      }
    }
  }
  return LockState::held_by(kAnotherApp);
}

void release_lock(const fs::path& library, pid_t own) {
  fs::path path = library / ".queue.lock";
  auto text = files::read_text(path);
  if (!text) return;
  if (auto h = holder(*text); h && h->pid == own) {
    std::error_code ec;
    fs::remove(path, ec);
  }
}

}  // namespace queue
