#include "app/queue.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "app/model/prefs.h"
#include "app/model/recording.h"
#include "core/files.h"
#include "core/json.h"
#include "core/meta.h"
#include "core/paths.h"
#include "core/strings.h"
#include "record/calls.h"

namespace fs = std::filesystem;

namespace queue {

void Changed::merge(const Changed& other) {
  ids.insert(other.ids.begin(), other.ids.end());
  all = all || other.all;
}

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
  if (claimed_ || filled_) return false;
  claimed_ = true;
  return true;
}

// ---- the lock ----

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

// ---- processes ----

bool probe(std::int32_t pid, bool eperm) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) == 0) return true;
  return eperm && errno == EPERM;
}

std::optional<std::vector<std::string>> command_line(std::int32_t pid) { return recording::command_line(pid); }

bool runs_pipeline(std::int32_t pid, std::string_view id) { return recording::run_alive(pid, id); }

bool is_pipeline(std::int32_t pid, std::string_view id) {
  if (!probe(pid)) return false;
  auto line = command_line(pid);
  return line && recording::shows_pipeline(*line, id);
}

// ---- the login search path ----

std::string login_shell() {
  if (const char* s = std::getenv("SHELL"); s && *s) return s;
  if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_shell && *pw->pw_shell) return pw->pw_shell;
  return "/bin/sh";
}

std::optional<std::string> read_shell_path(const std::string& shell, std::chrono::milliseconds limit) {
  if (shell.empty()) return std::nullopt;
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
  if (!tail.empty() && tail.back() == '\n') tail.pop_back();
  auto nl = tail.rfind('\n');
  std::string last = nl == std::string::npos ? tail : tail.substr(nl + 1);
  if (!last.empty() && last.back() == '\r') last.pop_back();
  auto trimmed = last_line(last);
  return trimmed;
}

// ---- lookups ----

fs::path models_folder() {
  const char* models = std::getenv("KAVRO_MODELS");
  if (models && *models) return models;
  auto support = library::support_folder();
  return (support ? *support : fs::path("kavro")) / "models";
}

std::optional<fs::path> tool(std::string_view name, const fs::path& exe, const fs::path& fallback) {
  std::error_code ec;
  auto regular = [&](const fs::path& p) { return fs::is_regular_file(p, ec); };
  fs::path beside = exe.parent_path() / name;
  if (regular(beside)) return beside;
  std::vector<fs::path> folders;
  for (fs::path p = exe; !p.empty(); p = p.parent_path()) {
    folders.push_back(p);
    if (p == p.root_path() || p.parent_path() == p) break;
  }
  folders.push_back(fallback);
  for (const fs::path& f : folders)
    if (regular(f / "Cargo.toml"))
      if (fs::path built = f / "target" / "release" / name; regular(built)) return built;
  return std::nullopt;
}

std::optional<std::string> last_line(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t start = text.rfind('\n', end - 1);
    start = start == std::string_view::npos ? 0 : start + 1;
    if (std::string_view line = strings::trim(text.substr(start, end - start)); !line.empty()) return std::string(line);
    if (start == 0) break;
    end = start - 1;
  }
  return std::nullopt;
}

std::string iso(const moment::Local& t) { return moment::rfc3339(t); }

// ---- meta.json ----

Result<> update_meta(const fs::path& folder, const Json& changes) {
  auto written = meta::update(folder, changes);
  if (!written) return std::unexpected(std::move(written.error()));
  return {};
}

void set_status(const fs::path& folder, std::string_view status, Json extra) {
  if (!extra.is_object()) extra = Json::object();
  extra["status"] = std::string(status);
  if (auto written = update_meta(folder, extra); !written)
    fmt::print(stderr, "Could not update {}: {:#}\n", folder.string(), written.error());
}

std::set<std::string> skipped(const Prefs& prefs) {
  std::vector<std::string> texts = json::strings_of(prefs.values, "skippedSources");
  return std::set<std::string>(texts.begin(), texts.end());
}

std::size_t folder_count(const fs::path& library) {
  std::error_code ec;
  std::size_t n = 0;
  for (fs::directory_iterator it(library, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code dir_ec;
    if (it->is_directory(dir_ec)) ++n;
  }
  return ec ? 0 : n;
}

std::optional<fs::file_time_type> modified(const fs::path& folder) {
  std::error_code ec;
  auto t = fs::last_write_time(folder / "meta.json", ec);
  if (ec) return std::nullopt;
  return t;
}

std::vector<const Recording*> waiting(std::span<const Recording> recordings) {
  std::vector<const Recording*> out;
  for (const Recording& r : recordings)
    if (Recording::run_state(r) == RunState::Waiting) out.push_back(&r);
  std::stable_sort(out.begin(), out.end(), [](const Recording* a, const Recording* b) {
    std::string_view qa = a->meta.queued_at ? std::string_view(*a->meta.queued_at) : std::string_view();
    std::string_view qb = b->meta.queued_at ? std::string_view(*b->meta.queued_at) : std::string_view();
    if (qa != qb) return qa < qb;
    return a->meta.id < b->meta.id;
  });
  return out;
}

std::vector<const Recording*> interrupted(std::span<const Recording> recordings) {
  std::vector<const Recording*> out;
  for (const Recording& r : recordings) {
    if (!r.meta.status || *r.meta.status != "processing") continue;
    if (!r.meta.pid || !runs_pipeline(*r.meta.pid, r.meta.id)) out.push_back(&r);
  }
  return out;
}

}  // namespace queue

using queue::Changed;

Queue::Queue(fs::path library, std::size_t folders) : library_(std::move(library)), folders_(folders) {
  std::error_code ec;
  auto t = fs::last_write_time(library_, ec);
  if (!ec) library_time_ = t;
}

Queue::~Queue() { quit(); }

std::optional<fs::path> Queue::folder_of(std::string_view id) const {
  if (!meta::is_safe_id(id)) return std::nullopt;
  return library_ / fs::path(std::string(id));
}

Changed Queue::start(std::span<const Recording> recordings) {
  if (!shell.empty() && shell_path->claim()) {
    std::thread([cell = shell_path, sh = shell] { cell->fill(queue::read_shell_path(sh)); }).detach();
  }
  lock = queue::take_lock(library_, ::getpid());
  Changed out;
  if (!ours()) return out;
  for (const Recording* r : queue::interrupted(recordings)) {
    queue::set_status(r->folder, "waiting", {{"queued_at", "0000"}, {"pid", nullptr}});
    out.ids.insert(r->meta.id);
  }
  return out;
}

void Queue::quit() {
  if (!ours()) return;
  lock = {};
  fs::path path = library_ / ".queue.lock";
  auto text = files::read_text(path);
  if (!text) return;
  if (auto h = queue::holder(*text); h && h->pid == ::getpid()) {
    std::error_code ec;
    fs::remove(path, ec);
  }
}

// ---- entries ----

namespace {

bool lies_in(const fs::path& file, const fs::path& folder) {
  auto f = file.lexically_normal(), d = folder.lexically_normal();
  auto fi = f.begin();
  for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
    if (di->empty()) continue;  // a trailing separator
    if (fi == f.end() || *fi != *di) return false;
  }
  return true;
}

// "YYYYMMDD[-_ ]HHMMSS" at the start of a file name, as local time: the
// earlier instant of a repeated hour, none for a skipped one.
std::optional<std::time_t> stamp(std::string_view name) {
  auto digits = [&](std::size_t at, std::size_t n) {
    if (name.size() < at + n) return false;
    for (std::size_t i = at; i < at + n; ++i)
      if (name[i] < '0' || name[i] > '9') return false;
    return true;
  };
  if (!digits(0, 8)) return std::nullopt;
  std::size_t t = 8;
  if (name.size() > 8 && (name[8] == '-' || name[8] == '_' || name[8] == ' ')) t = 9;
  if (!digits(t, 6)) return std::nullopt;
  auto num = [&](std::size_t at, std::size_t n) { return std::atoi(std::string(name.substr(at, n)).c_str()); };
  std::tm want{};
  want.tm_year = num(0, 4) - 1900;
  want.tm_mon = num(4, 2) - 1;
  want.tm_mday = num(6, 2);
  want.tm_hour = num(t, 2);
  want.tm_min = num(t + 2, 2);
  want.tm_sec = num(t + 4, 2);
  std::optional<std::time_t> best;
  for (int dst : {0, 1}) {
    std::tm tm = want;
    tm.tm_isdst = dst;
    std::time_t v = std::mktime(&tm);
    if (v == -1) continue;
    std::tm back{};
    localtime_r(&v, &back);
    if (back.tm_year != want.tm_year || back.tm_mon != want.tm_mon || back.tm_mday != want.tm_mday ||
        back.tm_hour != want.tm_hour || back.tm_min != want.tm_min || back.tm_sec != want.tm_sec)
      continue;
    if (!best || v < *best) best = v;
  }
  return best;
}

}  // namespace

Changed Queue::add(const std::vector<std::pair<fs::path, std::optional<double>>>& files,
                   std::span<const Recording> recordings, std::vector<std::string>* errors) {
  Changed out;
  out.all = true;
  for (const auto& [path, duration] : files) {
    std::string id = meta::id_for(library_, path);
    auto known = std::find_if(recordings.begin(), recordings.end(), [&](const Recording& r) { return r.meta.id == id; });
    if (known != recordings.end()) {
      RunState s = Recording::run_state(*known);
      if (s != RunState::Stopped && s != RunState::Failed) continue;
    }
    fs::path folder = library_ / id;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
      fmt::print(stderr, "Could not add {}: {}\n", path.string(), ec.message());
      if (errors) errors->push_back(fmt::format("Could not add {}: {}", path.string(), ec.message()));
      continue;
    }
    std::string source = "file";
    if (strings::ascii_lower(path.extension().string()) == ".qta")
      source = "iphone";
    else if (lies_in(path, calls::folder()))
      source = "call";
    std::string stem = path.filename().string();
    if (auto dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem = stem.substr(0, dot);
    std::optional<std::time_t> recorded = stamp(stem);
    if (!recorded) {
      struct stat st{};
      if (::stat(path.c_str(), &st) == 0) recorded = st.st_mtime;
    }
    Json changes = Json::object();
    changes["id"] = id;
    changes["source"] = source;
    changes["source_path"] = meta::resolved(path);
    changes["status"] = "waiting";
    changes["queued_at"] = queue::iso(moment::now());
    changes["error"] = nullptr;
    if (recorded) changes["recorded_at"] = queue::iso(moment::local(*recorded));
    if (duration) {
      double d = std::round(*duration * 10) / 10;
      changes["duration"] = std::isfinite(d) ? Json(d) : Json(nullptr);
    }
    if (auto written = queue::update_meta(folder, changes); !written) {
      fmt::print(stderr, "Could not add {}: {:#}\n", path.string(), written.error());
      if (errors) errors->push_back(fmt::format("Could not add {}: {:#}", path.string(), written.error()));
    }
  }
  return out;
}

namespace {

bool live_processing(const Json& meta, std::string_view id) {
  const Json* status = json::member(meta, "status");
  const Json* pid = json::member(meta, "pid");
  return status && status->is_string() && *status == "processing" && pid && pid->is_number_integer() &&
         queue::runs_pipeline(pid->get<std::int32_t>(), id);
}

std::optional<std::int32_t> meta_pid(const Json& meta) {
  const Json* pid = json::member(meta, "pid");
  if (!pid || !pid->is_number_integer()) return std::nullopt;
  return pid->get<std::int32_t>();
}

std::string meta_status(const Json& meta) {
  const Json* status = json::member(meta, "status");
  return status && status->is_string() ? status->get<std::string>() : std::string();
}

const Recording* find(std::span<const Recording> recordings, std::string_view id) {
  for (const Recording& r : recordings)
    if (r.meta.id == id) return &r;
  return nullptr;
}

}  // namespace

Changed Queue::stop(const Recording& r) {
  if (!ours()) return {};
  const std::string& id = r.meta.id;
  stopped.insert(id);
  std::optional<std::int32_t> signalled;
  bool alive = r.meta.status && *r.meta.status == "processing" && r.meta.pid && *r.meta.pid > 0 &&
               queue::probe(*r.meta.pid);
  if (run && run->id == id) {
    if (alive && *r.meta.pid != run->child.pid() && queue::is_pipeline(*r.meta.pid, id)) {
      ::kill(*r.meta.pid, SIGTERM);
      signalled = *r.meta.pid;
    } else {
      run->child.kill(SIGTERM);
      signalled = run->child.pid();
    }
  } else if (alive && queue::is_pipeline(*r.meta.pid, id)) {
    ::kill(*r.meta.pid, SIGTERM);
    signalled = *r.meta.pid;
  }
  stopping.push_back({id, signalled, queue::Clock::now()});
  Changed out;
  out.ids.insert(id);
  return out;
}

Changed Queue::process_now(const Recording& r, std::span<const Recording> recordings) {
  queue::set_status(r.folder, "waiting", {{"queued_at", "0000"}, {"error", nullptr}});
  if (ours()) {
    process_next = r.meta.id;
    interrupt_runs(recordings);
  }
  Changed out;
  out.ids.insert(r.meta.id);
  return out;
}

void Queue::interrupt_runs(std::span<const Recording> recordings) {
  std::vector<std::string> ids;
  if (run) ids.push_back(run->id);
  for (const Recording& r : recordings)
    if (Recording::run_state(r) == RunState::Processing) {
      if (ids.empty() || ids.front() != r.meta.id) ids.push_back(r.meta.id);
      break;
    }
  for (const auto& id : ids)
    if (const Recording* r = find(recordings, id)) {
      paused.insert(id);
      stop(*r);
    }
}

Changed Queue::requeue_paused(std::span<const Recording> recordings) {
  Changed out;
  for (const std::string& id : std::set<std::string>(paused)) {
    const Recording* r = find(recordings, id);
    if (!r) continue;
    if (run && run->id == id) continue;
    // The loaded copy may be a heartbeat old: the run end writes on disk.
    Json meta = meta::read(r->folder);
    if (live_processing(meta, id)) continue;
    paused.erase(id);
    std::string status = meta_status(meta);
    if (status == "failed" || status == "stopped") {
      queue::set_status(r->folder, "waiting", {{"queued_at", "0000"}, {"error", nullptr}});
      out.ids.insert(id);
    }
  }
  return out;
}

Changed Queue::skip(const Recording& r, Prefs& prefs) {
  if (Recording::run_state(r) == RunState::Processing || (run && run->id == r.meta.id)) {
    fmt::print(stderr, "Could not leave {} out: it is processing.\n", r.meta.id);
    return {};
  }
  if (r.meta.source_path) {
    auto set = queue::skipped(prefs);
    set.insert(*r.meta.source_path);
    Json list = Json::array();
    for (const auto& s : set) list.push_back(s);
    prefs.set("skippedSources", list);
    prefs.save();
  }
  auto folder = folder_of(r.meta.id);
  Changed out;
  if (!folder) return out;
  std::error_code ec;
  bool only_ours = true;
  fs::directory_iterator it(*folder, ec), end;
  // A folder that cannot be read is never removed.
  bool readable = !ec;
  for (; readable && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name != "meta.json" && name != "run.log" && name != ".DS_Store") only_ours = false;
  }
  if (ec) readable = false;
  if (readable && only_ours) {
    fs::remove_all(*folder, ec);
    out.all = true;
    return out;
  }
  queue::set_status(*folder, "stopped");
  out.ids.insert(r.meta.id);
  return out;
}

// ---- the runner ----

namespace {

std::string utc_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// The folders of a search path that are absolute, each once, in order.
std::string clean_path(std::string_view path) {
  std::string out;
  std::set<std::string> had;
  std::size_t start = 0;
  while (start <= path.size()) {
    auto colon = path.find(':', start);
    if (colon == std::string_view::npos) colon = path.size();
    std::string entry(path.substr(start, colon - start));
    if (!entry.empty() && entry.front() == '/' && had.insert(entry).second) out += (out.empty() ? "" : ":") + entry;
    start = colon + 1;
  }
  return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> Queue::run_environment(const fs::path& home, const Prefs& prefs) const {
  std::vector<std::pair<std::string, std::string>> env;
  Prefs plain = prefs;
  // A relative uvPath names nothing we could find: the usual places count.
  if (!plain.uv_path.empty() && fs::path(plain.uv_path).is_relative()) plain.uv_path.clear();
  std::string uv_folder = fs::path(plain.uv()).parent_path().string();
  std::string path = uv_folder + ":/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin";
  if (auto login = shell_path->get()) path += ":" + *login;
  env.emplace_back("PATH", clean_path(path));
  env.emplace_back("PWD", home.string());
  env.emplace_back("KAVRO_HOME", home.string());
  env.emplace_back("KAVRO_MODELS", queue::models_folder().string());
  const char* claude = std::getenv("KAVRO_CLAUDE");
  if (!(claude && *claude)) {
    std::optional<std::string> key;
    if (prefs.claude_api) {
      if (const char* k = std::getenv("ANTHROPIC_API_KEY"); k && *k)
        key = k;
      else if (stored_key)
        key = stored_key();
    }
    if (key && !key->empty()) {
      env.emplace_back("KAVRO_CLAUDE", "api");
      env.emplace_back("ANTHROPIC_API_KEY", *key);
    } else {
      env.emplace_back("KAVRO_CLAUDE", "code");
    }
  }
  return env;
}

Result<queue::Run> Queue::start_run(const Recording& r, const Prefs& prefs) {
  Json fresh = meta::read(r.folder);
  const Json* connectors = json::member(fresh, "connectors");
  std::vector<std::string> args;
  std::error_code ec;
  if (r.meta.source_path && fs::exists(fs::path(*r.meta.source_path), ec)) {
    args.push_back(*r.meta.source_path);
  } else if (!fs::exists(r.folder / "audio.wav", ec)) {
    if (!r.meta.source_path) return Error("No original file is known for this recording.");
    return Error::msg("The original file is gone: {}", *r.meta.source_path);
  }
  for (const char* a : {"--id"}) args.push_back(a);
  args.push_back(r.meta.id);
  args.insert(args.end(), {"--model", prefs.model, "--note-language", prefs.note_language});
  if (r.meta.redo) args.insert(args.end(), {"--redo", *r.meta.redo});
  if (connectors && connectors->is_boolean() && connectors->get<bool>()) args.push_back("--connectors");

  fs::path home = library_.has_parent_path() ? library_.parent_path() : library_;
  fs::path exe = self;
  if (exe.empty()) {
    auto own = paths::self_executable();
    if (!own) return Error("cannot read /proc/self/exe").context("finding the app's own folder");
    exe = *own;
  }
  auto program = queue::tool("kavro", exe, home);
  if (!program) return Error("kavro was not found beside the app, nor built in a checkout (target/release)");

  fs::path log = r.folder / "run.log";
  int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return files::os_error(errno).context("opening {}", log.string());
  std::string header = "\n== " + utc_now() + " \u00b7 kavro";
  for (const auto& a : args) header += " " + a;
  header += "\n";
  auto written = files::write_all(fd, header);
  off_t end = ::lseek(fd, 0, SEEK_END);
  ::close(fd);
  if (!written) return std::unexpected(std::move(written.error()));

  process::Command cmd(program->string(), args);
  cmd.cwd = home.string();
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Append;
  cmd.out_file = log.string();
  cmd.err = process::Stdio::SameAsOutput;
  cmd.own_group = true;
  cmd.set = run_environment(home, prefs);
  auto child = process::Child::spawn(cmd);
  if (!child) return std::move(child.error()).context("running {}", program->string());

  queue::Run run{r.meta.id, std::move(*child), std::nullopt, end > 0 ? std::uintmax_t(end) : 0};
  if (!keep_awake.empty() && process::executable_file(keep_awake)) {
    process::Command awake(keep_awake, {"--what=idle:sleep", "--who=kavro", "--why=Processing a recording",
                                        "--mode=block", "/usr/bin/tail", fmt::format("--pid={}", run.child.pid()),
                                        "-f", "/dev/null"});
    awake.in = awake.out = awake.err = process::Stdio::Null;
    awake.own_group = true;
    if (auto a = process::Child::spawn(awake)) run.keep_awake = std::move(*a);
  }
  return run;
}

Changed Queue::launch(const Recording& r, const Prefs& prefs) {
  Changed out;
  out.ids.insert(r.meta.id);
  auto started = start_run(r, prefs);
  if (!started) {
    queue::set_status(r.folder, "failed", {{"error", fmt::format("{:#}", started.error())}});
    return out;
  }
  seen[r.meta.id] = queue::modified(r.folder);
  current = r.meta.id;
  run = std::move(*started);
  return out;
}

Changed Queue::reap(std::span<const Recording> recordings) {
  if (!run) return {};
  std::optional<process::ExitStatus> status = run->child.try_wait();
  if (!status) return {};
  queue::Run ended = std::move(*run);
  run.reset();
  current.reset();
  if (ended.keep_awake && !ended.keep_awake->reaped()) ended.keep_awake->kill_and_wait();
  bool user_stop = stopped.erase(ended.id) > 0;
  if (!user_stop) finished.push_back(ended.id);
  fs::path folder;
  if (const Recording* r = find(recordings, ended.id))
    folder = r->folder;
  else if (auto f = folder_of(ended.id))
    folder = *f;
  Changed out;
  out.ids.insert(ended.id);
  if (folder.empty()) return out;
  std::string now = meta_status(meta::read(folder));
  if (now == "waiting" || now == "processing") {
    if (user_stop) {
      queue::set_status(folder, "stopped", {{"pid", nullptr}, {"error", nullptr}});
    } else {
      std::optional<std::string> error;
      // Only this run's output counts, not its header or earlier runs.
      if (auto log = files::read_text(folder / "run.log"); log && log->size() > ended.log_start)
        error = queue::last_line(std::string_view(*log).substr(ended.log_start));
      if (!error) error = fmt::format("The run ended with code {}.", status->code);
      queue::set_status(folder, "failed", {{"pid", nullptr}, {"error", *error}});
    }
  }
  return out;
}

Changed Queue::kill_late(std::span<const Recording> recordings) {
  Changed out;
  auto now = queue::Clock::now();
  std::vector<queue::Stopping> young, due;
  for (auto& s : stopping) (now - s.at < stop_grace ? young : due).push_back(std::move(s));
  stopping = std::move(young);
  for (const auto& s : due) {
    const Recording* r = find(recordings, s.id);
    if (!r) continue;
    Json meta = meta::read(r->folder);
    auto pid = meta_pid(meta);
    std::string status = meta_status(meta);
    bool mark = false;
    if (!pid) {
      mark = true;
    } else if (s.pid && *s.pid == *pid) {
      mark = true;
      bool ours_child = run && run->id == s.id && run->child.pid() == *pid;
      if (!ours_child && status == "processing" && queue::is_pipeline(*pid, s.id)) ::kill(*pid, SIGKILL);
    }
    if (run && run->id == s.id && s.pid && run->child.pid() == *s.pid && !run->child.reaped())
      run->child.kill(SIGKILL);
    if (mark && status == "processing") queue::set_status(r->folder, "stopped", {{"pid", nullptr}});
    out.ids.insert(s.id);
  }
  return out;
}

Changed Queue::watch(std::span<const Recording> recordings) {
  Changed out;
  std::map<std::string, std::optional<fs::file_time_type>> next;
  for (const Recording& r : recordings) {
    const std::string& id = r.meta.id;
    bool line = false;
    if (r.meta.status && (*r.meta.status == "waiting" || *r.meta.status == "processing")) {
      RunState s = Recording::run_state(r);
      line = s == RunState::Waiting || s == RunState::Processing;
    }
    bool running = run && run->id == id;
    auto old = seen.find(id);
    if (!line && !running && old == seen.end()) continue;
    auto t = queue::modified(r.folder);
    bool differs = old != seen.end() && old->second != t;
    if (differs) out.ids.insert(id);
    if (line || running || differs) next[id] = t;
  }
  seen = std::move(next);
  return out;
}

bool Queue::folders_changed() {
  std::error_code ec;
  auto t = fs::last_write_time(library_, ec);
  std::optional<fs::file_time_type> now;
  if (!ec) now = t;
  if (now && library_time_ && *now == *library_time_) return false;
  library_time_ = now;
  std::size_t count = queue::folder_count(library_);
  if (count == folders_) return false;
  folders_ = count;
  return true;
}
