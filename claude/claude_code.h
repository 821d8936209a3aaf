// Finding and driving the Claude Code command `claude`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// (when HOME is set and not empty), /opt/homebrew/bin and /usr/local/bin. The
// first entry `claude` that is an executable regular file (links followed)
// wins; the path keeps the link's name.
std::optional<std::string> find();

// Asks the program whether an account is signed in (`auth status --json`).
CodeStatus access();

// Reads the status JSON: (loggedIn, plan), or none when the text does not
// have that form.
std::optional<std::pair<bool, std::optional<std::string>>> signed_in(std::string_view text);

// The installer, not started: the script is fetched whole over HTTPS into a
// private temporary file and then run by bash.
process::Command install();

// The interactive sign-in (`auth login`), not started.
process::Command sign_in(const std::string& program);

// The program's version, or "?".
std::string version(const std::string& program);

}  // namespace claude_access

// A `claude` run with these arguments, ready to start: the program found by
// claude_access::find (else the bare name `claude`), this process's
// environment without the nesting variables, this process's working folder.
process::Command claude_code(std::vector<std::string> args);
