/*
 * Hands files and addresses to xdg-open as a detached child, builds file: URIs, and tells an
 * installed tree from a build by the folders around the executable.
 */
#include "platform/desktop_open.h"

#include <filesystem>

#include <fmt/format.h>

#include "core/paths.h"
#include "core/process.h"

namespace platform {

Result<> start_detached(const std::string& program, const std::vector<std::string>& args) {
  process::Command cmd(program, args);
  cmd.detached = true;
  auto started = process::Child::spawn(cmd);
  if (!started) return std::move(started.error()).context("running {}", program);
  return {};
}

Result<> open(const std::string& target) { return start_detached("/usr/bin/xdg-open", {target}); }

std::string file_uri(const std::filesystem::path& path) {
  std::string out = "file://";
  // Works on bytes, not characters; unsigned keeps those above 127 from formatting as negative. A
  // space becomes %20, an é in UTF-8 %C3%A9.
  for (unsigned char c : path.string()) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') out += char(c);
    else out += fmt::format("%{:02X}", c);
  }
  return out;
}

const char* version() { return KAVRO_VERSION; }

std::optional<std::filesystem::path> installed_prefix(const std::filesystem::path& program) {
  std::filesystem::path bin = program.parent_path();
  if (program.filename().empty() || bin.filename() != "bin") return std::nullopt;
  std::filesystem::path prefix = bin.parent_path();
  std::error_code ec;
  // For /usr/bin/kavro the prefix is /usr, provided /usr/share/kavro is a folder. With ec a failed
  // lookup counts as no instead of throwing.
  if (prefix.empty() || !std::filesystem::is_directory(prefix / "share" / "kavro", ec)) return std::nullopt;
  return prefix;
}

std::optional<std::filesystem::path> installed_prefix() {
  auto self = paths::self_executable();
  return self ? installed_prefix(*self) : std::nullopt;
}

}  // namespace platform
