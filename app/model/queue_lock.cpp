#include "app/model/queue_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>
#include <system_error>

#include <fmt/format.h>

#include "app/model/queue_process.h"
#include "core/fd.h"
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

// What a lock file that exists says.
enum class Seen { Ours, Held, Stale, Empty, Gone, NotAFile };

struct Read {
  Seen seen = Seen::Gone;
  std::string label;
  struct stat st {};  // the file as it was found, for a takeover
  std::string why;    // said when a live holder works on another library
};

// The library a running kavro-app was given: its last --library, else its
// KAVRO_LIBRARY, against its working folder; none when it found its
// library by its preferences (then it is taken for this one).
std::optional<fs::path> library_of(pid_t pid, const std::vector<std::string>& line) {
  std::string named;
  for (std::size_t i = 1; i + 1 < line.size(); ++i)
    if (line[i] == "--library") named = line[i + 1];
  if (named.empty())
    for (const std::string& e : environment(pid).value_or(std::vector<std::string>()))
      if (e.starts_with("KAVRO_LIBRARY=")) named = e.substr(14);
  if (named.empty()) return std::nullopt;
  fs::path p(named);
  if (p.is_relative()) {
    std::error_code ec;
    fs::path cwd = fs::read_symlink(fmt::format("/proc/{}/cwd", pid), ec);
    if (ec) return std::nullopt;
    p = cwd / p;
  }
  return p;
}

bool same_folder(const fs::path& a, const fs::path& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

constexpr auto kEmptyGrace = std::chrono::seconds(5);

Read read_lock(const fs::path& path, pid_t own) {
  Read r;
  if (::lstat(path.c_str(), &r.st) != 0) return r;
  const fs::path library = path.parent_path();
  struct stat target{};
  if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
    r.seen = Seen::NotAFile;
    return r;
  }
  r.seen = Seen::Stale;
  if (auto text = files::read_text(path)) {
    if (auto h = holder(*text)) {
      if (h->pid == own) r.seen = Seen::Ours;
      else if (h->pid > 0 && probe(h->pid, true)) {
        r.seen = Seen::Held;
        r.label = h->app;
        // A pid reused by another program does not hold a lock labelled as ours.
        if (h->app == kLabel) {
          if (auto line = command_line(h->pid); line && (line->empty() || base_name(line->front()) != kLabel)) {
            r.seen = Seen::Stale;
          } else if (auto other = line ? library_of(h->pid, *line) : std::nullopt; other && !same_folder(*other, library)) {
            // A lock copied with the folder, or one of another library.
            r.label = fmt::format("{} of {}", h->app, other->string());
            r.why = fmt::format(
                "The queue's lock {} names {} ({}), which shows the library {}: recordings here wait until it quits, "
                "or remove the lock.",
                path.string(), h->app, h->pid, other->string());
          }
        }
        if (r.seen == Seen::Held && S_ISLNK(r.st.st_mode)) {
          std::error_code ec;
          fs::path target = fs::read_symlink(path, ec);
          r.label = fmt::format("{} of {}", h->app, target.parent_path().string());
          r.why = fmt::format("The queue's lock {} is a link to {}, the lock of another library: recordings here wait "
                              "until it is removed.",
                              path.string(), target.string());
        }
      }
      return r;
    }
  }
  // Empty: another program is between creating and writing it, unless it
  // has been empty for a while.
  if (r.st.st_size != 0) return r;
  auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(r.st.st_mtime);
  if (age <= kEmptyGrace) r.seen = Seen::Empty;
  return r;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

enum class Made { Created, Exists, Failed };

Made create_lock(const fs::path& path, pid_t own, std::string& problem) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return Made::Exists;
    problem = fmt::format("Could not take the queue's lock {}: {}", path.string(), std::strerror(errno));
    return Made::Failed;
  }
  auto written = files::write_all(fd, lock_text(own));
  ::close(fd);
  if (!written) {
    // A lock nobody can read back would block every program: take it away.
    problem = fmt::format("Could not write the queue's lock {}: {}", path.string(), written.error());
    std::error_code ec;
    fs::remove(path, ec);
    return Made::Failed;
  }
  return Made::Created;
}

enum class Over { Taken, Changed, Failed };

// Replaces a stale lock by ours without ever removing it, so a fresh lock
// another program made meanwhile is never lost: takeovers go one at a time
// under an flock on the library folder (which no program unlinks), the file
// must still be the one found stale, and ours is written beside it and
// renamed over it.
Over take_over(const fs::path& library, const fs::path& path, const struct stat& stale, pid_t own,
               std::string& problem) {
  files::Fd guard(::open(library.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (guard.get() >= 0) files::retry_eintr([&] { return ::flock(guard.get(), LOCK_EX); });
  struct stat now{};
  if (::lstat(path.c_str(), &now) != 0 || !same_file(now, stale)) return Over::Changed;
  if (Result<> written = files::replace(path, lock_text(own)); !written) {
    problem = fmt::format("Could not write the queue's lock {}: {}", path.string(), written.error().cause());
    return Over::Failed;
  }
  return Over::Taken;
}

// Prints a problem unless it is the one said last.
void say(const std::string& problem, std::string* said) {
  if (said && *said == problem) return;
  if (!problem.empty()) fmt::print(stderr, "{}\n", problem);
  if (said) *said = problem;
}

}  // namespace

LockState take_lock(const fs::path& library, pid_t own, std::string* said) {
  fs::path path = library / ".queue.lock";
  std::string problem;
  LockState result = LockState::held_by(kAnotherApp);
  // A few rounds: a file that vanished or changed under a takeover is looked at again.
  for (int round = 0; round < 3; ++round) {
    Made made = create_lock(path, own, problem);
    if (made == Made::Created) result = LockState::ours();
    if (made != Made::Exists) break;
    Read r = read_lock(path, own);
    if (r.seen == Seen::Stale) {
      Over over = take_over(library, path, r.st, own, problem);
      if (over == Over::Failed) break;
      if (over == Over::Changed) continue;
      r = read_lock(path, own);  // read back that it names this program
    }
    if (r.seen == Seen::Ours) result = LockState::ours();
    if (r.seen == Seen::Held) {
      result = LockState::held_by(r.label);
      problem = r.why;
    }
    if (r.seen == Seen::NotAFile)
      problem = fmt::format("The queue's lock {} is not a file: remove it to let recordings be processed.", path.string());
    if (r.seen != Seen::Gone && r.seen != Seen::Stale) break;
  }
  say(problem, said);
  return result;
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
