// Registering kavro-mcp with Claude Code (its `mcp` subcommands, on a worker
// thread) and with the Claude desktop app (its configuration file, edited
// on the main thread), and the registration state the settings form shows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "claude/claude_code.h"
#include "core/error.h"
#include "core/job.h"
#include "core/paths.h"

struct ClaudeSetup;

// The registration state, main thread only.
struct Access {
  enum class Pending { None, Add, Remove };
  bool in_desktop_app = false;
  std::optional<bool> in_claude_code;  // none: a look or a change runs
  Pending pending = Pending::None;
  // What went wrong last; one message serves both connections.
  std::optional<std::string> message;
  // The running look or change; its result: registered with Claude Code.
  std::optional<Job<bool>> worker;

  // Starts a worker that asks `mcp get kavro`.
  void look(const std::string& claude);
  // Starts a worker that removes, adds (with a command and its variables)
  // and asks again.
  void change_claude_code(const std::string& claude, std::optional<std::vector<std::string>> command,
                          claude_access::Environment env = {});
};

namespace mcp_access {

// The server's command line: kavro-mcp as the companion finder finds it
// from this program's file and the library's parent folder; none when
// either is missing.
using CommandLine = std::vector<std::string>;
std::optional<CommandLine> mcp_command(const std::filesystem::path& library,
                                       const std::optional<std::filesystem::path>& self = paths::self_executable());
// The variables kavro-mcp is started with, so that it reads this library:
// KAVRO_LIBRARY, unless kavro-mcp finds it in the usual settings file (the
// saved libraryPath, else the default library; then none).
claude_access::Environment mcp_environment(const std::filesystem::path& library);

// The Claude Code row's "Connect" (on) or "Remove". Nothing at all, and
// false, when no claude program is known; otherwise true: the form is to be
// refreshed.
bool claude_code_connected(Access& a, const std::optional<std::string>& claude,
                           const std::optional<CommandLine>& command, bool on,
                           const claude_access::Environment& env = {});

// The desktop app row's "Connect" (on) or "Remove"; the form is refreshed
// after it.
void desktop_app_connected(Access& a, const std::optional<CommandLine>& command, bool on,
                           const std::optional<std::filesystem::path>& file = claude_access::desktop_config_file(),
                           const claude_access::Environment& env = {});

// The first opening of the settings window in a run: looks at both places.
void window_created(Access& a, const std::optional<std::string>& claude,
                    const std::optional<std::filesystem::path>& file = claude_access::desktop_config_file());

// The settings tick: takes a finished worker's result; true when it did
// (the form is to be refreshed).
bool take(Access& a);

// Writes the configuration with `kavro` set or removed. Only a missing file
// starts empty; the replaced file keeps its permission bits, a new one is
// 0600.
Result<> change_desktop_app(const std::optional<std::filesystem::path>& file, const CommandLine& command, bool on,
                            const claude_access::Environment& env = {});

// The Claude part of the settings form, as plain values.
struct SettingsPart {
  std::string claude_code;         // the Claude Code state line
  std::string claude_code_action;  // its button's label; empty: none
  bool claude_code_found = false;
  bool desktop_app_found = false;
  bool mcp_code_busy = false;
  bool mcp_code_connected = false;
  bool mcp_desktop_connected = false;
  std::string mcp_problem;
  bool operator==(const SettingsPart&) const = default;
};
SettingsPart settings_part(const ClaudeSetup& s, const Access& a, const std::filesystem::path& home = paths::home(),
                           const std::optional<std::filesystem::path>& file = claude_access::desktop_config_file());

}  // namespace mcp_access
