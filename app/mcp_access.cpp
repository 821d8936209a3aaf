/*
 * Connects kavro-mcp to Claude Code and to the Claude desktop app, and words the result for the
 * settings window. Claude Code is changed through its command line in a Job: window_created or
 * claude_code_connected starts it, and take, called repeatedly, lands the answer in Access. The
 * desktop app is changed at once by rewriting its settings file. While a Claude Code question is
 * open, in_claude_code is unset, which settings_part shows as busy.
 */
#include "app/mcp_access.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include "app/claude_setup.h"
#include "app/model/queue_run.h"
#include "core/files.h"
#include "core/unicode.h"

namespace fs = std::filesystem;

void Access::look(const std::string& claude) {
  worker = Job<bool>::start([claude] { return claude_access::claude(claude, claude_access::mcp_get()) == 0; });
}

void Access::change_claude_code(const std::string& claude, std::optional<std::vector<std::string>> command,
                                claude_access::Environment env) {
  worker = Job<bool>::start([claude, command = std::move(command), env = std::move(env)] {
    // Only the last question counts: a failed remove or add says nothing.
    claude_access::claude(claude, claude_access::mcp_remove());
    // The old registration is already removed here, so a new command or environment takes its
    // place; with no command the removal is the whole change.
    if (command) claude_access::claude(claude, claude_access::mcp_add(*command, env));
    return claude_access::claude(claude, claude_access::mcp_get()) == 0;
  });
}

namespace mcp_access {
namespace {

const char* const kNoServer = "This copy of kavro has no kavro-mcp to start.";

}  // namespace

std::optional<CommandLine> mcp_command(const fs::path& library, const std::optional<fs::path>& self) {
  if (!self) return std::nullopt;
  fs::path home = library::home_of(library);
  auto found = queue::tool("kavro-mcp", *self, home);
  if (!found) return std::nullopt;
  return CommandLine{unicode::to_valid_utf8(found->string())};
}

claude_access::Environment mcp_environment(const fs::path& library) {
  // Compared as real paths, without a trailing separator.
  auto plain = [](const fs::path& p) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(fs::absolute(p), ec);
    // When the path can't be resolved, its absolute form is compared instead of giving up.
    real = (ec ? fs::absolute(p) : real).lexically_normal();
    // A trailing separator leaves the last component empty, so "/a/b/" becomes its parent "/a/b"
    // and equals the same path written without one.
    return real.has_filename() ? real : real.parent_path();
  };
  auto same = [&](const fs::path& a, const fs::path& b) { return plain(a) == plain(b); };
  // kavro-mcp, started with Claude's environment, reads the usual settings
  // file itself on every call: a library found there needs no variable, and
  // Claude follows when another is chosen in the settings window.
  const char* prefs = std::getenv("KAVRO_PREFS");
  // With KAVRO_PREFS set to something, the library is passed even when it is the saved one, since
  // this program's settings may then come from a file that Claude's environment does not name.
  if ((!prefs || !*prefs) && same(library, library::saved_library().value_or(library::default_data_folder())))
    return {};
  return {{"KAVRO_LIBRARY", unicode::to_valid_utf8(fs::absolute(library).lexically_normal().string())}};
}

// Returns false only when there is no claude to run. While a worker runs the call changes nothing,
// so one job's pending state is never overwritten by another's.
bool claude_code_connected(Access& a, const std::optional<std::string>& claude,
                           const std::optional<CommandLine>& command, bool on,
                           const claude_access::Environment& env) {
  if (!claude) return false;
  if (a.worker) return true;
  if (on && !command) {
    a.message = kNoServer;
    return true;
  }
  a.in_claude_code.reset();
  a.change_claude_code(*claude, on ? command : std::nullopt, env);
  a.message.reset();
  // Tells take what was asked, so that it can tell a refused add from a plain look.
  a.pending = on ? Access::Pending::Add : Access::Pending::Remove;
  return true;
}

void desktop_app_connected(Access& a, const std::optional<CommandLine>& command, bool on,
                           const std::optional<fs::path>& file, const claude_access::Environment& env) {
  if (on && !command) {
    a.message = kNoServer;
    return;
  }
  // Switching off needs no server, so a missing command becomes an empty one here; switching on
  // without one has already returned.
  if (auto changed = change_desktop_app(file, command.value_or(CommandLine{}), on, env); !changed)
    a.message = fmt::format("The Claude desktop app's settings could not be changed: {:#}", changed.error());
  else
    a.message.reset();
  // Read back from the file, so after a failed change the switch shows what the file holds and not
  // what was asked.
  a.in_desktop_app = claude_access::is_in_desktop_app(file);
}

void window_created(Access& a, const std::optional<std::string>& claude, const std::optional<fs::path>& file) {
  if (!claude) {
    a.in_claude_code = false;
    return;
  }
  if (a.worker) return;
  a.in_claude_code.reset();
  a.in_desktop_app = claude_access::is_in_desktop_app(file);
  a.look(*claude);
}

// Returns true only when a job landed and the state changed. A job that itself failed counts as
// not registered.
bool take(Access& a) {
  if (!a.worker || !a.worker->finished()) return false;
  Result<bool> result = a.worker->take();
  a.worker.reset();
  bool registered = result && *result;
  Access::Pending pending = a.pending;
  a.pending = Access::Pending::None;
  // Only a refused add gets a message. A removal that did not work shows through the flag alone:
  // the last question still finds the server, so in_claude_code becomes true again.
  if (pending == Access::Pending::Add && !registered) {
    a.message = "Claude Code refused to add it. Try `claude mcp list` in a terminal.";
    a.in_claude_code = false;
  } else {
    a.in_claude_code = registered;
  }
  return true;
}

Result<> change_desktop_app(const std::optional<fs::path>& file, const CommandLine& command, bool on,
                            const claude_access::Environment& env) {
  if (!file) return Error("there is no settings folder");
  std::string text;
  std::size_t cap = files::size_cap(*file);
  files::ReadOutcome read = files::read_whole(*file, text, cap);
  std::optional<std::string> old;
  if (read) {
    // An existing file is edited from its present text; a missing one leaves this unset and starts
    // a new configuration.
    old = std::move(text);
  } else if (read.status != files::ReadStatus::Missing) {
    // Any other read failure stops here, so a file that could not be read is never replaced.
    return files::read_error(*file, read, cap);
  }
  std::string bytes = TRY(claude_access::edit_desktop_config(old, command, on, env));
  // A new file is readable by its owner only; an existing one keeps its permission bits, so 0644
  // stays 0644.
  mode_t mode = 0600;
  if (struct stat st; old && ::stat(file->c_str(), &st) == 0) mode = st.st_mode & 07777;
  return files::replace(*file, bytes, "replacing {}", mode);
}

SettingsPart settings_part(const ClaudeSetup& s, const Access& a, const fs::path& home,
                           const std::optional<fs::path>& file) {
  using Kind = Stage::Kind;
  SettingsPart p;
  std::string path_text;
  if (s.claude_path) {
    std::string path = unicode::to_valid_utf8(*s.claude_path);
    std::string h = home.string();
    // An empty home would match at every position, hence the test. With home "/home/u",
    // "/home/u/bin/claude" is shown as "~/bin/claude".
    if (!h.empty())
      for (std::size_t at = path.find(h); at != std::string::npos; at = path.find(h, at + 1)) path.replace(at, h.size(), "~");
    path_text = path + " \u00b7 " + s.version.value_or("?");
  }
  auto with_path = [&](std::string line) { return path_text.empty() ? line : line + " \u00b7 " + path_text; };
  switch (s.stage.kind) {
    case Kind::Looking:
      p.claude_code = path_text;
      break;
    case Kind::NotInstalled:
      p.claude_code = "Not installed. kavro installs it with Anthropic's installer.";
      p.claude_code_action = "Install";
      break;
    case Kind::Installing:
      p.claude_code = "Installing with Anthropic's installer\u2026";
      break;
    case Kind::NotSignedIn:
      p.claude_code = "Installed, not signed in. Sign in once, in your browser.";
      p.claude_code_action = "Sign In";
      break;
    case Kind::SigningIn:
      p.claude_code = "Waiting for your browser\u2026";
      break;
    case Kind::SignedIn:
      p.claude_code = with_path(s.stage.plan ? "Signed in, " + claude_setup::capitalised(*s.stage.plan) + " plan"
                                             : std::string("Signed in"));
      break;
    case Kind::ApiKey:
      p.claude_code = path_text;
      if (!s.claude_path) p.claude_code_action = "Install";
      break;
  }
  p.claude_code_found = s.claude_path.has_value();
  std::error_code ec;
  // The settings file's folder is enough to count as found: the file itself may not exist until
  // the first change.
  p.desktop_app_found = file && file->has_parent_path() && fs::is_directory(file->parent_path(), ec);
  p.mcp_code_busy = !a.in_claude_code.has_value();
  // An unset optional does not equal true, so a busy state reads as not connected.
  p.mcp_code_connected = a.in_claude_code == true;
  p.mcp_desktop_connected = a.in_desktop_app;
  p.mcp_problem = a.message.value_or("");
  return p;
}

}  // namespace mcp_access
