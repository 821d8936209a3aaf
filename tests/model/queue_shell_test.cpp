// The login shell's search path, read from a stand-in shell.
#include <chrono>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/model/queue_shell.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

TEST(ShellPath, TheLastLineOfTheLoginShellsAnswer) {
  struct Case {
    const char* name;
    const char* script;
    std::optional<std::string> want;
  };
  // Output that starts with a newline puts the path on a line of its own, below a greeting. The
  // last line counts even when it is empty, so "/a:/b" above an empty line gives nothing. The exit
  // status does not matter: exit 3 still gives "/a".
  std::vector<Case> cases = {
      {"plain", "printf '\\n/usr/bin:/login/bin'", "/usr/bin:/login/bin"},
      {"greeting first", "echo 'Welcome!'; echo 'motd line'; printf '\\n  /a:/b  \\r\\n'", "/a:/b"},
      {"ends with an empty line", "printf '\\n/a:/b\\n\\n'", std::nullopt},
      {"silent", "exit 0", std::nullopt},
      {"failing", "printf '\\n/a'; exit 3", "/a"},
      {"slow", "sleep 10; printf '\\n/a'", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A stand-in shell: ignores -ilc and its script, answers as told.
    fs::path shell = dir.write("sh", fmt::format("#!/bin/sh\n{}\n", c.script));
    // The script is run as a program, which needs its execute bit.
    fs::permissions(shell, fs::perms::owner_all);
    auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(queue::read_shell_path(shell.string(), std::chrono::milliseconds(500)), c.want);
    // The slow shell sleeps 10 s against a limit of 500 ms; staying under 3 s shows that the read
    // gives up instead of waiting for the shell to end.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
  }
  EXPECT_EQ(queue::read_shell_path("/nowhere/sh"), std::nullopt);
}

TEST(ShellPath, TheRealScriptReachesTheShell) {
  TempDir dir;
  // Refuses a first argument other than -ilc, then evaluates the second in this same shell, so the
  // script it is handed sees the PATH set here.
  fs::path shell = dir.write("sh", "#!/bin/sh\n[ \"$1\" = -ilc ] || exit 1\nPATH=/given:/path\neval \"$2\"\n");
  fs::permissions(shell, fs::perms::owner_all);
  EXPECT_EQ(queue::read_shell_path(shell.string()), "/given:/path");
}
