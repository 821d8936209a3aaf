#include "app/model/queue_started.h"

#include <charconv>
#include <system_error>

#include <unistd.h>

#include "app/model/queue_lock.h"
#include "app/model/queue_process.h"
#include "core/files.h"
#include "core/json.h"
#include "core/state_file.h"

namespace fs = std::filesystem;

namespace queue {

namespace {

fs::path file_of(const fs::path& library) { return library / ".queue.run"; }

// A /proc file; empty when it cannot be read (the process ended meanwhile).
std::string slurp(const fs::path& path) {
  std::string text;
  (void)files::read_whole(path, text, files::kMiB, false);
  return text;
}

std::optional<std::int32_t> as_pid(const Json* v) {
  if (!v || !v->is_number_integer()) return std::nullopt;
  auto n = v->get<std::int64_t>();
  if (n <= 0 || n > INT32_MAX) return std::nullopt;
  return std::int32_t(n);
}

// A process started on this library (its environment names it) whose
// command line runs the recording: the command of a run whose launcher died
// before it could note the pid.
std::optional<std::int32_t> find_command(const fs::path& library, std::string_view id) {
  std::string named = "KAVRO_LIBRARY=" + library.string();
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::int32_t pid = 0;
    auto [p, err] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (err != std::errc() || p != name.data() + name.size() || pid <= 0) continue;
    auto args = command_line(pid).value_or(std::vector<std::string>());
    bool runs = false;
    for (std::size_t i = 0; i + 1 < args.size() && !runs; ++i) runs = args[i] == "--id" && args[i + 1] == id;
    if (!runs) continue;
    for (const std::string& e : environment(pid).value_or(std::vector<std::string>()))
      if (e == named) return pid;
  }
  return std::nullopt;
}

// Another copy of this program, alive, that may be between the two writes.
bool launching(std::int32_t by) {
  if (by <= 0 || by == ::getpid() || !probe(by, true)) return false;
  auto line = command_line(by);
  if (!line || line->empty()) return true;
  return fs::path(line->front()).filename() == kLabel;
}

}  // namespace

std::optional<std::uint64_t> start_time(std::int32_t pid) {
  if (pid <= 0) return std::nullopt;
  std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
  // Past the command's name in parentheses, the 20th field is the start.
  auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return std::nullopt;
  // One that ended and waits for its parent counts as gone.
  if (stat[close + 2] == 'Z' || stat[close + 2] == 'X') return std::nullopt;
  std::size_t at = close + 1;
  for (int field = 0; field < 20; ++field) {
    at = stat.find_first_not_of(' ', at);
    if (at == std::string::npos) return std::nullopt;
    if (field == 19) break;
    at = stat.find(' ', at);
    if (at == std::string::npos) return std::nullopt;
  }
  std::uint64_t ticks = 0;
  auto [p, err] = std::from_chars(stat.data() + at, stat.data() + stat.size(), ticks);
  if (err != std::errc()) return std::nullopt;
  return ticks;
}

Result<> note_started(const fs::path& library, const Started& run) {
  Json j = Json::object();
  j["id"] = run.id;
  j["by"] = run.by;
  j["pid"] = run.pid ? Json(*run.pid) : Json(nullptr);
  j["since"] = run.since ? Json(*run.since) : Json(nullptr);
  return state_file::replace(file_of(library), state_file::render(j));
}

std::optional<Started> live_run(const fs::path& library) {
  auto read = files::read_optional<Json>(file_of(library));
  if (!read || !*read || !(*read)->is_object()) return std::nullopt;
  const Json& j = **read;
  const Json* id = json::member(j, "id");
  if (!id || !id->is_string()) return std::nullopt;
  Started s;
  s.id = id->get<std::string>();
  s.by = as_pid(json::member(j, "by")).value_or(0);
  s.pid = as_pid(json::member(j, "pid"));
  if (const Json* since = json::member(j, "since"); since && since->is_number_unsigned())
    s.since = since->get<std::uint64_t>();
  if (s.pid) {
    // A pid another process took since is no run.
    auto since = start_time(*s.pid);
    if (!since || (s.since && since != s.since)) return std::nullopt;
    return s;
  }
  if (launching(s.by)) return s;
  s.pid = find_command(library, s.id);
  if (!s.pid) return std::nullopt;
  // Found once: noted, so the next look reads it.
  s.since = start_time(*s.pid);
  (void)note_started(library, s);
  return s;
}

void forget_started(const fs::path& library, const std::string& id) {
  auto read = files::read_optional<Json>(file_of(library));
  if (!read || !*read || !(*read)->is_object()) return;
  if (const Json* named = json::member(**read, "id"); named && named->is_string() && *named == id) {
    std::error_code ec;
    fs::remove(file_of(library), ec);
  }
}

}  // namespace queue
