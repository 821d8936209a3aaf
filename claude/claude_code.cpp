/*
 * Finds the Claude Code program, asks it about its sign-in and version, and registers or removes
 * kavro as an MCP server for it and for the Claude desktop app. Some functions run the program
 * themselves under a time limit and reduce what comes back to a small answer; others only build a
 * command or argument list, which does nothing until a caller runs it. The desktop app is handled
 * through its JSON settings instead, and the edit there goes from text to text, leaving the
 * reading and writing of the file to the caller.
 */
#include "claude/claude_code.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/files.h"
#include "core/json.h"
#include "core/paths.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace claude_access {
namespace {

// A program may print any bytes, and the JSON parser rejects invalid UTF-8, so output is repaired
// before it is read.
std::string lossy_utf8(std::string_view s) { return unicode::to_valid_utf8(s); }

}  // namespace

// PATH wins. The fixed folders cover a PATH that lacks them, those under the home folder before
// the system's, and the first executable file named claude is taken. With no home folder known,
// only the system ones are tried.
std::optional<std::string> find() {
  if (auto on_path = process::find_on_path("claude")) return on_path;
  std::vector<std::string> folders;
  if (std::string h = paths::home().string(); !h.empty()) {
    if (h.back() != '/') h += '/';
    folders.push_back(h + ".local/bin");
    folders.push_back(h + ".claude/local");
  }
  folders.emplace_back("/usr/local/bin");
  folders.emplace_back("/usr/bin");
  for (auto& dir : folders) {
    std::string candidate = dir + "/claude";
    if (process::executable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

// Nothing means the text was no usable answer, which differs from a clear "not signed in" (false).
// So {"loggedIn": true, "subscriptionType": "pro"} gives true with "pro", while {"loggedIn":
// "yes"} gives nothing, as only a boolean counts.
std::optional<std::pair<bool, std::optional<std::string>>> signed_in(std::string_view text) {
  std::string body(strings::trim_unicode(text));
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(body);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!value.is_object()) return std::nullopt;
  std::optional<std::string> plan;
  auto sub = value.find("subscriptionType");
  // The plan is optional: a missing, empty or non-string one leaves it unset without spoiling the
  // answer.
  if (sub != value.end() && sub->is_string() && !sub->get_ref<const std::string&>().empty())
    plan = sub->get<std::string>();
  auto logged = value.find("loggedIn");
  if (logged == value.end() || !logged->is_boolean()) return std::nullopt;
  return std::pair{logged->get<bool>(), plan};
}

CodeStatus access(std::chrono::milliseconds limit) {
  auto path = find();
  if (!path) return {};
  process::Command cmd(*path, {"auth", "status", "--json"});
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Pipe;
  cmd.err = process::Stdio::Pipe;
  cmd.unset = NESTING_VARIABLES;
  cmd.own_group = true;
  // Signed out is the starting point once the program is found. A failed start, a timeout or an
  // unreadable answer all return it, with the path still filled in; only a clear true changes it.
  CodeStatus status{CodeStatus::Kind::SignedOut, *path, std::nullopt};
  auto ran = process::run(cmd, {}, limit);
  if (!ran || ran->timed_out) return status;
  auto answer = signed_in(lossy_utf8(ran->out));
  if (answer && answer->first) {
    status.kind = CodeStatus::Kind::SignedIn;
    status.plan = answer->second;
  }
  return status;
}

process::Command install() {
  // Fetched whole (HTTPS only) before any of it runs, from a private folder.
  std::string script = fmt::format(
      "set -eu; dir=$(mktemp -d); trap 'rm -rf \"$dir\"' EXIT; "
      "curl -fsSL --proto '=https' --tlsv1.2 -o \"$dir/install.sh\" '{}'; bash \"$dir/install.sh\"",
      INSTALLER_ADDRESS);
  // With set -eu and curl's -f, a failed download ends the script before the installer is started,
  // and the EXIT trap removes the folder either way. The exit status is then the installer's own,
  // and its error output is piped for the caller to show.
  process::Command cmd("/bin/bash", {"-c", script});
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Null;
  cmd.err = process::Stdio::Pipe;
  return cmd;
}

process::Command sign_in(const std::string& program) {
  process::Command cmd(program, {"auth", "login"});
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Pipe;
  cmd.err = process::Stdio::Pipe;
  cmd.unset = NESTING_VARIABLES;
  return cmd;
}

// Gives the first word of the first line, so "1.2.3 (Some Tool)" becomes "1.2.3". Any failure,
// timeout or blank output gives "?", so callers always have something to show.
std::string version(const std::string& program, std::chrono::milliseconds limit) {
  process::Command cmd(program, {"--version"});
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Pipe;
  cmd.err = process::Stdio::Pipe;
  cmd.own_group = true;
  auto ran = process::run(cmd, {}, limit);
  if (!ran || ran->timed_out) return "?";
  std::string text = lossy_utf8(ran->out);
  std::string_view first(text);
  // Trimmed before the cut at the line end, or a leading blank line would leave an empty version.
  first = strings::trim_unicode(first);
  first = first.substr(0, first.find('\n'));
  first = first.substr(0, first.find(' '));
  std::string v(strings::trim_unicode(first));
  return v.empty() ? "?" : v;
}

// Returns the exit code, which may be non-zero, so a caller must still compare it with 0. Nothing
// means there is no code: the program did not start, ran out of time or was ended by a signal.
std::optional<int> claude(const std::string& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds limit) {
  process::Command cmd(program, args);
  std::string home = paths::home().string();
  cmd.cwd = home;
  // Changing a process's folder does not update PWD by itself, so both are set to agree.
  cmd.set = {{"PWD", home}};
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Null;
  cmd.err = process::Stdio::Null;
  cmd.own_group = true;
  auto ran = process::run(cmd, {}, limit);
  if (!ran || ran->timed_out || ran->status.signal != 0) return std::nullopt;
  return ran->status.code;
}

// The terminal must accept -e followed by the program and its arguments as separate words.
process::Command terminal_sign_in(const std::string& program, const std::string& terminal) {
  process::Command cmd(terminal, {"-e", program, "auth", "login"});
  cmd.unset = NESTING_VARIABLES;
  cmd.detached = true;
  return cmd;
}

// The scope and name must match those in mcp_add, or the removal would look for another entry.
std::vector<std::string> mcp_remove() { return {"mcp", "remove", "--scope", "user", "kavro"}; }

std::vector<std::string> mcp_add(const std::vector<std::string>& command, const Environment& env) {
  std::vector<std::string> args{"mcp", "add", "--scope", "user", "kavro"};
  for (const auto& [name, value] : env) {
    args.push_back("-e");
    args.push_back(name + "=" + value);
  }
  // Ends claude's own options, so that dashes in the server's command are not taken as its flags.
  // With A=1 and the command "kavro serve", the tail reads: -e A=1 -- kavro serve.
  args.push_back("--");
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

std::vector<std::string> mcp_get() { return {"mcp", "get", "kavro"}; }

std::optional<std::filesystem::path> desktop_config_file() {
  auto config = paths::xdg_home(paths::Xdg::Config);
  if (!config) return std::nullopt;
  return *config / "Claude" / "claude_desktop_config.json";
}

// Only the presence of the kavro key counts, not what its entry says. A missing, unreadable or
// malformed file also gives false.
bool is_in_desktop_app(const std::optional<std::filesystem::path>& file) {
  if (!file) return false;
  auto text = files::read_text(*file);
  if (!text) return false;
  auto value = json::parse(*text);
  if (!value) return false;
  const Json* servers = json::member(*value, "mcpServers");
  return servers && servers->is_object() && servers->contains("kavro");
}

// No text means no settings yet and starts from an empty object. Text that is not a JSON object is
// an error, so the user's file is not replaced by a fresh one. Other settings are carried over,
// and an mcpServers that is not an object gives way to an empty one.
Result<std::string> edit_desktop_config(const std::optional<std::string>& text,
                                        const std::vector<std::string>& command, bool on, const Environment& env) {
  Json config = Json::object();
  if (text) {
    auto parsed = json::parse(*text);
    if (!parsed) return std::move(parsed).error().context("the Claude desktop app's settings are not JSON");
    if (!parsed->is_object())
      return Error::msg("the value is {}, not an object", json::kind_name(*parsed))
          .context("the Claude desktop app's settings are not JSON");
    config = std::move(*parsed);
  }
  Json servers = Json::object();
  if (const Json* old = json::member(config, "mcpServers"); old && old->is_object()) servers = *old;
  if (on && !command.empty()) {
    Json args = Json::array();
    // The settings split the command: its first word goes under "command", the others under
    // "args".
    for (std::size_t i = 1; i < command.size(); ++i) args.push_back(command[i]);
    Json entry{{"command", command.front()}, {"args", std::move(args)}};
    if (!env.empty()) {
      Json vars = Json::object();
      for (const auto& [name, value] : env) vars[name] = value;
      entry["env"] = std::move(vars);
    }
    // Replaces an earlier kavro entry whole, so no old argument or variable survives.
    servers["kavro"] = std::move(entry);
  } else if (!on && servers.contains("kavro")) {
    // The last server takes the removed one's place.
    Json kept = Json::object();
    // The contains test above ensures there is a last entry. From a, kavro, x, y the loop writes
    // a, y, x; when kavro is itself last, the others simply keep their places.
    auto last = std::prev(servers.end());
    for (auto it = servers.begin(); it != servers.end(); ++it) {
      if (it.key() == "kavro") {
        if (it != last) kept[last.key()] = last.value();
      } else if (it != last) {
        kept[it.key()] = it.value();
      }
    }
    servers = std::move(kept);
  }
  config["mcpServers"] = std::move(servers);
  // Indented by two spaces, with non-ASCII text left readable. Invalid UTF-8 is replaced, where
  // the default handler would throw.
  return config.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace claude_access

// Falls back to the bare name when nothing is found, so a missing program shows when the command
// is run, not here.
process::Command claude_code(std::vector<std::string> args) {
  auto path = claude_access::find();
  process::Command cmd(path ? *path : std::string("claude"), std::move(args));
  cmd.unset = claude_access::NESTING_VARIABLES;
  return cmd;
}
