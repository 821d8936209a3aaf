#include "core/files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <linux/openat2.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fd.h"
#include "core/unicode.h"

namespace fs = std::filesystem;

namespace {

void indent(std::string& out, size_t n) { out.append(n, ' '); }

void render_shared(const Json& v, size_t depth, std::string& out) {
  if (v.is_object()) {
    if (v.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    bool first = true;
    for (const auto& [key, value] : v.items()) {
      if (!first) out += ",\n";
      first = false;
      indent(out, depth + 1);
      files::write_string(key, out);
      out += ": ";
      render_shared(value, depth + 1, out);
    }
    out += '\n';
    indent(out, depth);
    out += '}';
  } else if (v.is_array()) {
    if (v.empty()) {
      out += "[]";
      return;
    }
    out += "[\n";
    bool first = true;
    for (const auto& e : v) {
      if (!first) out += ",\n";
      first = false;
      indent(out, depth + 1);
      render_shared(e, depth + 1, out);
    }
    out += '\n';
    indent(out, depth);
    out += ']';
  } else {
    files::write_scalar(v, out);
  }
}

}  // namespace

Error files::os_error(int err) { return Error(std::strerror(err)); }

Result<> files::write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = retry_eintr([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (n < 0) return os_error(errno);
    if (n == 0) return os_error(EIO);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

bool files::has_metadata(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

namespace {

// size_cap of a path's text.
std::size_t cap_of(std::string_view whole) {
  // The file name, its extension and stem as std::filesystem tells them,
  // without making paths.
  std::string_view name = whole.substr(whole.rfind('/') + 1);
  std::size_t dot = name == "." || name == ".." ? std::string_view::npos : name.rfind('.');
  if (dot == 0) dot = std::string_view::npos;
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  std::string_view stem = name.substr(0, name.size() - ext.size());
  if (ext == ".md" || ext == ".txt" || stem == "transcript") return 512 * files::kMiB;
  if (name == "note.json") return 256 * files::kMiB;
  return 64 * files::kMiB;
}

}  // namespace

std::size_t files::size_cap(const fs::path& path) { return cap_of(path.native()); }

namespace {

Error not_utf8_error(const fs::path& path) {
  return Error("stream did not contain valid UTF-8").context("reading {}", path.string());
}

void grow(std::string& text, size_t size) {
  text.resize_and_overwrite(size, [](char*, size_t n) { return n; });
}

}  // namespace

files::Within::Within(const fs::path& folder) {
  if (char* resolved = ::realpath(folder.c_str(), nullptr)) {
    root_ = resolved;
    std::free(resolved);
  }
}

bool files::Within::holds_resolved(std::string_view path) const {
  if (root_.empty()) return false;
  if (root_ == "/") return path.starts_with('/');
  return path.starts_with(root_) && path.size() > root_.size() && path[root_.size()] == '/';
}

bool files::Within::holds(int fd, const fs::path& path) const {
  // What was opened, wherever its links led, so that no later change of a
  // link makes this answer about another file; without /proc, the path.
  // The thread's own descriptor, which is the process's only while the
  // thread shares the process's table.
  char link[64];
  std::snprintf(link, sizeof link, "/proc/thread-self/fd/%d", fd);
  std::string target(PATH_MAX, '\0');
  ssize_t n = ::readlink(link, target.data(), target.size());
  if (n <= 0 || static_cast<size_t>(n) >= target.size()) return holds(path);
  target.resize(static_cast<size_t>(n));
  return holds_resolved(target);
}

bool files::Within::holds(const fs::path& path) const {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return false;
  bool inside = holds_resolved(resolved);
  std::free(resolved);
  return inside;
}

namespace {

// The rest of read_whole once the file is open (and found inside).
files::ReadOutcome read_open(const files::Fd& fd, std::string& out, std::size_t cap, bool check_utf8) {
  using files::ReadStatus, files::ReadOutcome, files::retry_eintr;
  auto failed = [&](ReadStatus status, int err = 0) {
    out.clear();
    return ReadOutcome{status, err};
  };
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return failed(ReadStatus::Unreadable, errno);
  if (S_ISDIR(st.st_mode)) return failed(ReadStatus::Unreadable, EISDIR);
  if (!S_ISREG(st.st_mode)) return failed(ReadStatus::NotRegular);
  const size_t size = static_cast<size_t>(std::max<off_t>(st.st_size, 0));
  if (size > cap) return failed(ReadStatus::TooLarge);
  // Room for the whole file and the padding after it (one byte more, so
  // the read that meets the end does not have to grow the buffer). A buffer
  // that is already larger is used as it is.
  grow(out, std::max(std::min(size, cap) + files::kPadding, out.capacity()));
  size_t used = 0;
  for (;;) {
    if (used == out.size()) {
      if (used > cap) return failed(ReadStatus::TooLarge);  // it grew while read
      grow(out, std::min(out.size() * 2, cap + 1));
    }
    const size_t want = out.size() - used;
    ssize_t n = retry_eintr([&] { return ::read(fd.get(), out.data() + used, want); });
    if (n < 0) return failed(ReadStatus::Unreadable, errno);
    used += static_cast<size_t>(n);
    // A short read that reaches the size fstat gave is the end: no read
    // that returns nothing is needed to tell. Files that say size 0 (as
    // /proc's do) are read until one does.
    if (n == 0 || (size > 0 && static_cast<size_t>(n) < want && used >= size)) break;
  }
  if (used > cap) return failed(ReadStatus::TooLarge);
  out.resize(used);
  if (check_utf8 && !unicode::valid_utf8(out)) return failed(ReadStatus::NotText);
  return {};
}

files::ReadOutcome open_failed(std::string& out) {
  out.clear();
  int err = errno;
  return {err == ENOENT || err == ENOTDIR ? files::ReadStatus::Missing : files::ReadStatus::Unreadable, err};
}

}  // namespace

files::ReadOutcome files::read_whole(const fs::path& path, std::string& out, std::size_t cap, bool check_utf8,
                                     const Within* within) {
  Fd fd(retry_eintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
  if (!fd) return open_failed(out);
  if (within && !within->holds(fd.get(), path)) {
    out.clear();
    return {ReadStatus::Outside};
  }
  return read_open(fd, out, cap, check_utf8);
}

files::ReadOutcome files::read_start(const fs::path& path, std::string& out, std::size_t want, std::size_t cap,
                                     bool& whole, const Within* within) {
  whole = false;
  Fd fd(retry_eintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
  if (!fd) return open_failed(out);
  if (within && !within->holds(fd.get(), path)) {
    out.clear();
    return {ReadStatus::Outside};
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return open_failed(out);
  const size_t size = static_cast<size_t>(std::max<off_t>(st.st_size, 0));
  // Small files, and those that say size 0, are read whole.
  if (!S_ISREG(st.st_mode) || size == 0 || size <= want) {
    whole = true;
    return read_open(fd, out, cap, false);
  }
  if (size > cap) {
    out.clear();
    return {ReadStatus::TooLarge};
  }
  out.resize(want);
  size_t used = 0;
  while (used < want) {
    ssize_t n = retry_eintr([&] { return ::read(fd.get(), out.data() + used, want - used); });
    if (n < 0) {
      out.clear();
      return {ReadStatus::Unreadable, errno};
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  out.resize(used);
  return {};
}

files::OpenFolder::OpenFolder(const fs::path& folder, const Within* within) : path_(folder), within_(within) {
  Fd fd(retry_eintr([&] { return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }));
  // A folder outside is left to the reads by path, which tell each file's
  // answer as they always do.
  if (fd && (!within || within->holds(fd.get(), folder))) fd_ = std::move(fd);
}

files::OpenFolder::OpenFolder(const Within& within) : path_(within.folder()), within_(&within) {
  if (!within.folder().empty())
    fd_.reset(retry_eintr([&] { return ::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }));
}

namespace {

// openat2 with links refused on the whole way. A path of plain names (no
// "..") so opened lies beneath dir: without RESOLVE_BENEATH, whose check
// takes a lock all opens share.
int open_beneath(int dir, const char* path, std::uint64_t flags) {
  open_how how{};
  how.flags = flags;
  how.resolve = RESOLVE_NO_SYMLINKS;
  return static_cast<int>(files::retry_eintr([&] { return ::syscall(SYS_openat2, dir, path, &how, sizeof how); }));
}

// Whether openat2 works here (Linux 5.6 on, and no filter refusing it).
bool beneath_works() {
  static const bool works = [] {
    files::Fd fd(open_beneath(AT_FDCWD, ".", O_PATH | O_CLOEXEC));
    return bool(fd);
  }();
  return works;
}

}  // namespace

files::OpenFolder::OpenFolder(const OpenFolder& parent, const std::string& name)
    : path_(parent.path_ / name), within_(parent.within_) {
  const bool plain = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
  if (parent.fd_ && plain && beneath_works()) {
    base_ = parent.fd_.get();
    name_ = name;
    return;
  }
  if (!parent.fd_) {
    *this = OpenFolder(path_, within_);
    return;
  }
  // A link (or anything but a folder) fails with ENOTDIR: O_DIRECTORY
  // holds even where O_PATH with O_NOFOLLOW would open the link itself.
  fd_.reset(retry_eintr(
      [&] { return ::openat(parent.fd_.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }));
  if (!fd_) *this = OpenFolder(path_, within_);
}

files::ReadOutcome files::OpenFolder::read(const char* name, std::string& out, std::size_t cap,
                                           bool check_utf8) const {
  if (base_ >= 0) {
    // name_/name opened beneath the parent with no link on the way lies
    // inside as a file opened relative to the child does; a link anywhere
    // (ELOOP) goes by path.
    char rel[PATH_MAX];
    const std::size_t n = name_.size(), m = std::strlen(name);
    if (n + 1 + m >= sizeof rel) return read_whole(path_ / name, out, cap, check_utf8, within_);
    std::memcpy(rel, name_.data(), n);
    rel[n] = '/';
    std::memcpy(rel + n + 1, name, m + 1);
    Fd fd(open_beneath(base_, rel, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd && errno == ELOOP)
      return read_whole(path_ / name, out, cap, check_utf8, within_);
    if (!fd) return open_failed(out);
    return read_open(fd, out, cap, check_utf8);
  }
  if (!fd_) return read_whole(path_ / name, out, cap, check_utf8, within_);
  Fd fd(retry_eintr([&] { return ::openat(fd_.get(), name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW); }));
  if (!fd && errno == ELOOP) return read_whole(path_ / name, out, cap, check_utf8, within_);
  if (!fd) return open_failed(out);
  return read_open(fd, out, cap, check_utf8);
}

Error files::read_error(const fs::path& path, const ReadOutcome& outcome, std::size_t cap) {
  switch (outcome.status) {
    case ReadStatus::NotText: return not_utf8_error(path);
    case ReadStatus::NotRegular: return Error("not a regular file").context("reading {}", path.string());
    case ReadStatus::Outside: return Error("it leads out of its folder").context("reading {}", path.string());
    case ReadStatus::TooLarge:
      return Error::msg("larger than {} MiB, more than such a file ever holds", cap / kMiB)
          .context("reading {}", path.string());
    default: return os_error(outcome.err).context("reading {}", path.string());
  }
}

namespace {

Result<> read_into(const fs::path& path, std::string& text, bool check_utf8, bool* absent = nullptr,
                   const files::Within* within = nullptr) {
  const size_t cap = files::size_cap(path);
  files::ReadOutcome read = files::read_whole(path, text, cap, check_utf8, within);
  if (read) return {};
  if (absent && (read.status == files::ReadStatus::Missing ||
                 (read.status == files::ReadStatus::Unreadable && !files::has_metadata(path)))) {
    *absent = true;
    return {};
  }
  return files::read_error(path, read, cap);
}

// The read's outcome as read_into gives it, for folder/name.
Result<> read_into(const files::OpenFolder& folder, const char* name, std::string& text, bool check_utf8,
                   bool* absent) {
  // The name is one plain component: no path is made unless it is needed.
  const size_t cap = cap_of(name);
  files::ReadOutcome read = folder.read(name, text, cap, check_utf8);
  if (read) return {};
  if (absent && read.status == files::ReadStatus::Missing) {
    *absent = true;
    return {};
  }
  const fs::path path = folder.path() / name;
  if (absent && read.status == files::ReadStatus::Unreadable && !files::has_metadata(path)) {
    *absent = true;
    return {};
  }
  return files::read_error(path, read, cap);
}

// This thread's buffer for read_reused, kept between reads.
std::string& reused_buffer() {
  thread_local std::string buffer;
  // Do not keep a large buffer for the rest of the thread's life.
  if (buffer.capacity() > (8u << 20)) std::string().swap(buffer);
  if (buffer.capacity() < (64u << 10)) buffer.reserve(64u << 10);
  return buffer;
}

}  // namespace

Result<std::string> files::read_text(const fs::path& path) {
  std::string text;
  TRY(read_into(path, text, true));
  return text;
}

std::optional<Error> files::detail::not_utf8(const fs::path& path, std::string_view text) {
  if (unicode::valid_utf8(text)) return std::nullopt;
  return not_utf8_error(path);
}

namespace {

std::string_view padded(std::string& buffer) {
  if (buffer.capacity() - buffer.size() < files::kPadding) buffer.reserve(buffer.size() + files::kPadding);
  return buffer;
}

}  // namespace

Result<std::string_view> files::detail::read_reused(const fs::path& path, bool check_utf8, bool* absent,
                                                    const Within* within) {
  std::string& buffer = reused_buffer();
  TRY(read_into(path, buffer, check_utf8, absent, within));
  return padded(buffer);
}

Result<std::string_view> files::detail::read_reused(const OpenFolder& folder, const char* name, bool check_utf8,
                                                    bool* absent) {
  std::string& buffer = reused_buffer();
  TRY(read_into(folder, name, buffer, check_utf8, absent));
  return padded(buffer);
}

std::string files::without_non_numbers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  json::StringScan scan;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (scan.in_string(c)) {
      out += c;
      ++i;
      continue;
    }
    // The words replaced hold no quote or backslash, so the scan may skip them.
    std::string_view rest = text.substr(i);
    if (rest.starts_with("-Infinity")) {
      out += "null";
      i += 9;
    } else if (rest.starts_with("Infinity")) {
      out += "null";
      i += 8;
    } else if (rest.starts_with("NaN")) {
      out += "null";
      i += 3;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

void files::write_string(std::string_view s, std::string& out) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  size_t run = 0;  // start of the current run of plain bytes
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

void files::write_scalar(const Json& v, std::string& out) {
  switch (v.type()) {
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: fmt::format_to(std::back_inserter(out), "{}", v.get<int64_t>()); break;
    case Json::value_t::number_unsigned:
      fmt::format_to(std::back_inserter(out), "{}", v.get<uint64_t>());
      break;
    case Json::value_t::number_float: {
      double d = v.get<double>();
      if (!std::isfinite(d)) {
        out += "null";
        break;
      }
      size_t start = out.size();
      fmt::format_to(std::back_inserter(out), "{}", d);
      if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
      break;
    }
    case Json::value_t::string: write_string(v.get_ref<const std::string&>(), out); break;
    default: out += "null"; break;
  }
}

std::string files::render(const Json& value) {
  std::string out;
  render_shared(value, 0, out);
  return out;
}

namespace {

// The targets refused for tests: their folder's real path (so that any path
// to it counts, and a later folder that reuses a removed one's inode does
// not) and their name.
std::atomic<bool> any_refused{false};
std::mutex refused_lock;
using Refused = std::pair<std::string, std::string>;
std::set<Refused>& refused() {
  static std::set<Refused> targets;
  return targets;
}

std::optional<Refused> refused_key(const fs::path& target) {
  fs::path folder = target.parent_path();
  std::error_code ec;
  fs::path real = fs::canonical(folder.empty() ? fs::path(".") : folder, ec);
  if (ec) return std::nullopt;
  return Refused{real.string(), target.filename().string()};
}

bool is_refused(const fs::path& target) {
  if (!any_refused.load(std::memory_order_relaxed)) return false;
  std::optional<Refused> key = refused_key(target);
  std::lock_guard hold(refused_lock);
  return key && refused().contains(*key);
}

std::uint64_t random_word() {
  std::uint64_t v = 0;
  if (::getrandom(&v, sizeof v, 0) == sizeof v) return v;
  // No entropy to be had: O_EXCL still keeps the name our own.
  static std::atomic<std::uint64_t> counter{0};
  return (std::uint64_t(::getpid()) << 40) ^ std::uint64_t(::time(nullptr)) ^ (++counter * 0x9e3779b97f4a7c15u);
}

// A writer's temporary file beside the target: ".<name>.kavro-<pid>-<16 hex
// digits>.tmp"; earlier builds wrote ".<name>.<16 hex digits>.tmp".
constexpr std::string_view kTempMark = "kavro-";

std::string temp_prefix(std::string_view name) { return "." + std::string(name.substr(0, 200)) + "."; }

bool all_hex(std::string_view s) {
  return s.size() == 16 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool alive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Removes the temporary files of the target's earlier writers that are
// gone: those that name a process that no longer exists, and those of the
// earlier form an hour old (no writer holds one that long). A live
// writer's file, this process's own included, stays.
void remove_leftovers(const fs::path& target, std::string_view name) {
  std::string prefix = temp_prefix(name);
  fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (!entry.starts_with(prefix) || !entry.ends_with(".tmp")) continue;
    std::string_view middle = std::string_view(entry).substr(prefix.size(), entry.size() - prefix.size() - 4);
    bool gone = false;
    if (middle.starts_with(kTempMark)) {
      middle.remove_prefix(kTempMark.size());
      auto dash = middle.find('-');
      if (dash == std::string_view::npos || !all_hex(middle.substr(dash + 1))) continue;
      long pid = 0;
      auto [p, err] = std::from_chars(middle.data(), middle.data() + dash, pid);
      if (err != std::errc() || p != middle.data() + dash || pid <= 0) continue;
      gone = pid != ::getpid() && !alive(pid);
    } else if (all_hex(middle)) {
      struct stat st {};
      gone = ::lstat(it->path().c_str(), &st) == 0 && std::time(nullptr) - st.st_mtime > 3600;
    }
    if (gone) ::unlink(it->path().c_str());
  }
}

}  // namespace

void files::testing::refuse_writes(const fs::path& target, bool refuse) {
  std::optional<Refused> key = refused_key(target);
  if (!key) return;
  std::lock_guard hold(refused_lock);
  if (refuse)
    refused().insert(*key);
  else
    refused().erase(*key);
  any_refused = !refused().empty();
}

Result<> files::replace(const fs::path& target, std::string_view bytes, const char* context,
                        std::optional<mode_t> mode) {
  auto failed = [&](Error e) { return std::move(e).context(fmt::runtime(context), target.string()); };
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") return failed(Error("not a file path"));
  if (is_refused(target)) return failed(os_error(ENOSPC));
  // A new file of our own beside the target: created here, under a name no
  // one can foresee, never opened through a link or over another file.
  fs::path temp;
  Fd fd;
  for (int tries = 0; !fd; ++tries) {
    temp = target.parent_path() / fmt::format("{}{}{}-{:016x}.tmp", temp_prefix(name), kTempMark, ::getpid(), random_word());
    fd.reset(retry_eintr([&] {
      return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode ? *mode & 0600 : 0644);
    }));
    if (!fd && (errno != EEXIST || tries == 8)) return failed(os_error(errno));
  }
  auto undo = [&](Error e) {
    ::unlink(temp.c_str());
    return failed(std::move(e));
  };
  if (mode && ::fchmod(fd.get(), *mode) != 0) return undo(os_error(errno));
  if (Result<> written = write_all(fd.get(), bytes); !written) return undo(std::move(written.error()));
  if (::fdatasync(fd.get()) != 0) return undo(os_error(errno));
  if (fd.close() != 0) return undo(os_error(errno));
  // rename replaces a link at the target itself, never what it leads to.
  if (::rename(temp.c_str(), target.c_str()) != 0) return undo(os_error(errno));
  remove_leftovers(target, name);
  return {};
}

Result<files::Fd> files::create_new(const fs::path& path, mode_t mode) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return os_error(errno).context("writing {}", path.string());
  Fd fd(retry_eintr([&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode); }));
  if (!fd) return os_error(errno).context("writing {}", path.string());
  return fd;
}

Result<> files::write(const fs::path& target, const Json& object) {
  return replace(target, render(object), "writing {}");
}
