// Finding and driving the Claude Code command `claude`.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/process.h"

// What the `claude` program reports about the account.
struct CodeStatus {
  enum class Kind { Missing, SignedOut, SignedIn };
  Kind kind = Kind::Missing;
  std::string path;                 // SignedOut and SignedIn
  std::optional<std::string> plan;  // SignedIn: the subscription type, when one is given

  bool operator==(const CodeStatus&) const = default;
};

// The module that knows the `claude` command. (Not named `access`: that is a
// POSIX function of the same scope.)
namespace claude_access {

// Variables removed for the runs that ask about or change the account, so a
// copy started from inside Claude Code is not taken for a nested run.
inline const std::vector<std::string> NESTING_VARIABLES = {"CLAUDECODE", "CLAUDE_CODE_ENTRYPOINT"};

// Anthropic's published Claude Code install script.
inline constexpr std::string_view INSTALLER_ADDRESS = "https://claude.ai/install.sh";

// The path of the `claude` program: the absolute folders of PATH in order
// (empty and relative entries skipped), then ~/.local/bin and ~/.claude/local
// (when HOME is set and not empty), /usr/local/bin and /usr/bin. The
// first entry `claude` that is an executable regular file (links followed)
// wins; the path keeps the link's name.
std::optional<std::string> find();

// How long one question to the program may take before it is killed.
inline constexpr std::chrono::milliseconds QUESTION_LIMIT = std::chrono::seconds(60);

// Asks the program whether an account is signed in (`auth status --json`);
// a program that does not answer within the limit counts as signed out.
CodeStatus access(std::chrono::milliseconds limit = QUESTION_LIMIT);

// Reads the status JSON: (loggedIn, plan), or none when the text does not
// have that form.
std::optional<std::pair<bool, std::optional<std::string>>> signed_in(std::string_view text);

// The installer, not started: the script is fetched whole over HTTPS into a
// private temporary file and then run by bash.
process::Command install();

// The interactive sign-in (`auth login`), not started.
process::Command sign_in(const std::string& program);

// The program's version: the first word of its first line, or "?" (also
// when it does not answer within the limit).
std::string version(const std::string& program, std::chrono::milliseconds limit = QUESTION_LIMIT);

// Runs the program with these arguments in the home folder (also as PWD),
// every stream on /dev/null, the environment otherwise this process's; its
// exit code, or none when it could not start, was ended by a signal or was
// killed at the limit.
std::optional<int> claude(const std::string& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds limit = QUESTION_LIMIT);

// The sign-in in a terminal window: `<terminal> -e <program> auth login`,
// started detached, without the nesting variables. No shell is involved.
process::Command terminal_sign_in(const std::string& program,
                                  const std::string& terminal = "/usr/bin/x-terminal-emulator");

// The variables the server is started with, NAME and value.
using Environment = std::vector<std::pair<std::string, std::string>>;

// The argument lists of the registration with Claude Code, user scope. The
// variables go after the server's name and before "--": the option takes
// several values and would take the name for one.
std::vector<std::string> mcp_remove();
std::vector<std::string> mcp_add(const std::vector<std::string>& command, const Environment& env = {});
std::vector<std::string> mcp_get();

// The Claude desktop app's configuration file:
// $XDG_CONFIG_HOME/Claude/claude_desktop_config.json; none without a home.
std::optional<std::filesystem::path> desktop_config_file();

// Whether the configuration's `mcpServers` holds `kavro` (of any value);
// false for any failure.
bool is_in_desktop_app(const std::optional<std::filesystem::path>& file = desktop_config_file());

// The configuration's new text with `kavro` set to the command, with an
// `env` member for the variables when there are any (on), or removed (off);
// every other member keeps its place. `text` none is a file that is not
// there. Fails when the text is not one JSON object.
Result<std::string> edit_desktop_config(const std::optional<std::string>& text,
                                        const std::vector<std::string>& command, bool on,
                                        const Environment& env = {});

}  // namespace claude_access

// A `claude` run with these arguments, ready to start: the program found by
// claude_access::find (else the bare name `claude`), this process's
// environment without the nesting variables, this process's working folder.
process::Command claude_code(std::vector<std::string> args);
