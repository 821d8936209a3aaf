#include "app/model/queue_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "app/model/claude_route.h"
#include "app/model/prefs.h"
#include "app/model/recording.h"
#include "core/files.h"
#include "core/json.h"
#include "core/meta.h"
#include "core/path_key.h"
#include "core/paths.h"
#include "core/strings.h"

namespace fs = std::filesystem;

namespace queue {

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

std::vector<std::pair<std::string, std::string>> run_environment(const Launcher& how, const fs::path& home,
                                                                 const Prefs& prefs) {
  std::vector<std::pair<std::string, std::string>> env;
  Prefs plain = prefs;
  // A relative uvPath names nothing we could find: the usual places count.
  if (!plain.uv_path.empty() && fs::path(plain.uv_path).is_relative()) plain.uv_path.clear();
  std::string uv_folder = fs::path(plain.uv()).parent_path().string();
  std::string path = uv_folder + ":/usr/local/bin:/usr/bin:/bin";
  if (how.login_path) path += ":" + *how.login_path;
  env.emplace_back("PATH", clean_path(path));
  env.emplace_back("PWD", home.string());
  env.emplace_back("KAVRO_HOME", home.string());
  // The library whatever its name; the command may know only KAVRO_HOME/data.
  env.emplace_back("KAVRO_LIBRARY", how.library.string());
  env.emplace_back("KAVRO_MODELS", models_folder().string());
  auto route = claude_route::choose(prefs.claude_api, how.stored_key);
  if (!route.from_environment) {
    env.emplace_back("KAVRO_CLAUDE", route.api ? "api" : "code");
    if (route.key) env.emplace_back("ANTHROPIC_API_KEY", *route.key);
  }
  return env;
}

Result<Run> start_run(const Launcher& how, const Recording& r, const Prefs& prefs) {
  Json fresh = meta::read(r.folder);
  const Json* connectors = json::member(fresh, "connectors");
  std::vector<std::string> args;
  std::error_code ec;
  // A name that is not UTF-8 is stored escaped: the pipeline gets its bytes.
  if (fs::path source = r.meta.source_path ? path_key::file(*r.meta.source_path) : fs::path();
      !source.empty() && fs::exists(source, ec)) {
    args.emplace_back(source.native());
  } else if (!fs::exists(r.folder / "audio.wav", ec)) {
    if (!r.meta.source_path) return Error("No original file is known for this recording.");
    return Error::msg("The original file is gone: {}", *r.meta.source_path);
  }
  for (const char* a : {"--id"}) args.push_back(a);
  args.push_back(r.meta.id);
  args.insert(args.end(), {"--model", prefs.model, "--note-language", prefs.note_language});
  if (r.meta.redo) args.insert(args.end(), {"--redo", *r.meta.redo});
  if (connectors && connectors->is_boolean() && connectors->get<bool>()) args.push_back("--connectors");

  fs::path home = library::home_of(how.library);
  fs::path exe = how.self;
  if (exe.empty()) {
    auto own = paths::self_executable();
    if (!own) return Error("cannot read /proc/self/exe").context("finding the app's own folder");
    exe = *own;
  }
  auto program = tool("kavro", exe, home);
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
  cmd.set = run_environment(how, home, prefs);
  auto child = process::Child::spawn(cmd);
  if (!child) return std::move(child.error()).context("running {}", program->string());

  Run run{r.meta.id, std::move(*child), std::nullopt, end > 0 ? std::uintmax_t(end) : 0};
  if (!how.keep_awake.empty() && process::executable_file(how.keep_awake)) {
    process::Command awake(how.keep_awake, {"--what=idle:sleep", "--who=kavro", "--why=Processing a recording",
                                            "--mode=block", "/usr/bin/tail", fmt::format("--pid={}", run.child.pid()),
                                            "-f", "/dev/null"});
    awake.in = awake.out = awake.err = process::Stdio::Null;
    awake.own_group = true;
    if (auto a = process::Child::spawn(awake)) run.keep_awake = std::move(*a);
  }
  return run;
}

}  // namespace queue
