#include "claude/claude_code.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/paths.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace claude_access {
namespace {

std::string lossy_utf8(std::string_view s) { return unicode::to_valid_utf8(s); }

}  // namespace

std::optional<std::string> find() {
  if (auto on_path = process::find_on_path("claude")) return on_path;
  std::vector<std::string> folders;
  if (std::string h = paths::home().string(); !h.empty()) {
    if (h.back() != '/') h += '/';
    folders.push_back(h + ".local/bin");
    folders.push_back(h + ".claude/local");
  }
  folders.emplace_back("/opt/homebrew/bin");
  folders.emplace_back("/usr/local/bin");
  for (auto& dir : folders) {
    std::string candidate = dir + "/claude";
    if (process::executable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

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
  if (sub != value.end() && sub->is_string() && !sub->get_ref<const std::string&>().empty())
    plan = sub->get<std::string>();
  auto logged = value.find("loggedIn");
  if (logged == value.end() || !logged->is_boolean()) return std::nullopt;
  return std::pair{logged->get<bool>(), plan};
}

CodeStatus access() {
  auto path = find();
  if (!path) return {};
  process::Command cmd(*path, {"auth", "status", "--json"});
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Pipe;
  cmd.err = process::Stdio::Pipe;
  cmd.unset = NESTING_VARIABLES;
  CodeStatus status{CodeStatus::Kind::SignedOut, *path, std::nullopt};
  auto ran = process::run(cmd);
  if (!ran) return status;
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

std::string version(const std::string& program) {
  process::Command cmd(program, {"--version"});
  cmd.in = process::Stdio::Null;
  cmd.out = process::Stdio::Pipe;
  cmd.err = process::Stdio::Pipe;
  auto ran = process::run(cmd);
  if (!ran) return "?";
  std::string text = lossy_utf8(ran->out);
  auto space = text.find(' ');
  std::string v(strings::trim_unicode(std::string_view(text).substr(0, space)));
  return v.empty() ? "?" : v;
}

}  // namespace claude_access

process::Command claude_code(std::vector<std::string> args) {
  auto path = claude_access::find();
  process::Command cmd(path ? *path : std::string("claude"), std::move(args));
  cmd.unset = claude_access::NESTING_VARIABLES;
  return cmd;
}
