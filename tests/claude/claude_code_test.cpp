/*
 * Checks how the `claude` program is found, asked for its sign-in status and version, and started.
 * The fixture points HOME and PATH into a temporary folder; a test writes a shell script named
 * claude there, calls claude_access, then reads the arguments and environment the script recorded.
 * Two scripts are in use: the fixture's own prints a fixed answer, and the one from claude_test
 * logs numbered runs and can be told to hang or die. The environment belongs to the whole process,
 * so variables are set before the call that should see them.
 */
#include "claude/claude_code.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "tests/claude/stand_in.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A home and a PATH with nothing but the folders the test makes.
class ClaudeCode : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("HOME", (dir / "home").c_str(), 1);
    ::setenv("PATH", (dir / "empty").c_str(), 1);
    // Only the empty PATH folder is made; a test that needs the home to exist creates it itself.
    fs::create_directories(dir / "empty");
    ::unsetenv("CLAUDECODE");
    ::unsetenv("CLAUDE_CODE_ENTRYPOINT");
  }
  // These two places lie outside the temporary folder, so expectations that no program exists at
  // all hold only when this is false.
  bool system_claude() const {
    return fs::exists("/usr/local/bin/claude") || fs::exists("/usr/bin/claude");
  }
  // A stand-in `claude` that records its arguments and environment.
  fs::path stand_in(const fs::path& folder, const std::string& answer, int status = 0) {
    auto p = folder / "claude";
    // The answer is pasted between single quotes and so must not hold one itself. env is called by
    // its full path because the tests replace PATH.
    write_script(
        p, "printf '%s\\n' \"$@\" > \"" + (dir / "argv").string() + "\"\n" +
               "/usr/bin/env > \"" + (dir / "env").string() + "\"\n" + "printf '%s' '" + answer + "'\n" +
               "exit " + std::to_string(status) + "\n");
    return p;
  }
  TempDir dir;
};

}  // namespace

TEST_F(ClaudeCode, FindSkipsFoldersNamedClaudeAndNonExecutables) {
  fs::create_directories(dir / "a/claude");                // a folder, not a program
  spit(dir / "b/claude", "#!/bin/sh\n");          // not executable
  auto real = stand_in(dir / "c", "");
  // The leading colon makes an empty entry and `relative` is not an absolute path. Both, and then
  // the folders a and b, have to be passed over before the real program in c is reached.
  std::string path = ":relative:" + (dir / "a").string() + ":" + (dir / "b").string() + ":" +
                     (dir / "c").string();
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(claude_access::find(), real.string());
}

TEST_F(ClaudeCode, FindKeepsTheLinkPathAndLooksInTheHome) {
  auto target = stand_in(dir / "real", "");
  fs::create_directories(dir / "home/.claude/local");
  fs::create_symlink(target, dir / "home/.claude/local/claude");
  // The answer is the link itself, not the file in dir/real that it points to.
  EXPECT_EQ(claude_access::find(), (dir / "home/.claude/local/claude").string());

  // ~/.local/bin comes before ~/.claude/local.
  auto first = stand_in(dir / "home/.local/bin", "");
  EXPECT_EQ(claude_access::find(), first.string());

  if (!system_claude()) {
    ::setenv("HOME", "", 1);
    EXPECT_EQ(claude_access::find(), std::nullopt);
    ::unsetenv("HOME");
    EXPECT_EQ(claude_access::find(), std::nullopt);
  }
}

TEST_F(ClaudeCode, SignedInReadsOnlyOneJsonObject) {
  using Answer = std::optional<std::pair<bool, std::optional<std::string>>>;
  // An empty outer optional means the text was refused. Within an accepted answer, the inner
  // optional is empty when no usable plan name was given, as with an empty text or the number 7.
  struct Case {
    const char* text;
    Answer want;
  };
  const Case cases[] = {
      {R"({"loggedIn":true,"subscriptionType":"max"})", Answer{{true, "max"}}},
      {"\n\n  {\"loggedIn\":true}\n\n", Answer{{true, std::nullopt}}},
      {R"({"loggedIn":true,"subscriptionType":""})", Answer{{true, std::nullopt}}},
      {R"({"loggedIn":false,"subscriptionType":7})", Answer{{false, std::nullopt}}},
      {R"({"loggedIn":"true"})", std::nullopt},
      {R"({"loggedIn":1})", std::nullopt},
      {"{\"loggedIn\":true}\nmore text", std::nullopt},
      {"[true]", std::nullopt},
      {"signed in", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(claude_access::signed_in(c.text), c.want) << c.text;
}

TEST_F(ClaudeCode, AccessAsksTheStatusWithoutTheNestingVariables) {
  // The script prints a valid answer yet exits with 1, so this passes only if the printed JSON
  // decides and the status does not.
  auto prog = stand_in(dir / "bin", R"({"loggedIn":true,"subscriptionType":"max"})", 1);
  ::setenv("PATH", (dir / "bin").c_str(), 1);
  ::setenv("CLAUDECODE", "1", 1);
  ::setenv("CLAUDE_CODE_ENTRYPOINT", "cli", 1);
  ::setenv("KAVRO_T_OTHER", "kept", 1);
  CodeStatus st = claude_access::access();
  EXPECT_EQ(st, (CodeStatus{CodeStatus::Kind::SignedIn, prog.string(), "max"}));  // exit status ignored
  EXPECT_EQ(slurp(dir / "argv"), "auth\nstatus\n--json\n");
  std::string env = slurp(dir / "env");
  EXPECT_EQ(env.find("CLAUDECODE="), std::string::npos);
  EXPECT_EQ(env.find("CLAUDE_CODE_ENTRYPOINT="), std::string::npos);
  EXPECT_NE(env.find("KAVRO_T_OTHER=kept"), std::string::npos);
}

TEST_F(ClaudeCode, AccessFoldsEveryOddAnswerIntoSignedOut) {
  for (const char* answer : {R"({"loggedIn":false})", R"({"loggedIn":"true"})", "plain text", ""}) {
    // Each round overwrites the same script, so the path stays the same while the answer changes.
    // That path is still reported with SignedOut, which tells a program that gave no usable answer
    // from a Missing one.
    auto prog = stand_in(dir / "bin", answer);
    ::setenv("PATH", (dir / "bin").c_str(), 1);
    EXPECT_EQ(claude_access::access(), (CodeStatus{CodeStatus::Kind::SignedOut, prog.string(), {}}))
        << answer;
  }
  ::setenv("PATH", (dir / "empty").c_str(), 1);
  if (!system_claude()) {
    EXPECT_EQ(claude_access::access().kind, CodeStatus::Kind::Missing);
  }
}

TEST_F(ClaudeCode, VersionIsTheFirstWordOrAQuestionMark) {
  // The doubled backslash reaches the script as a backslash and an n, and printf's %s prints both
  // as they stand. The output thus has no real line end, and the space after 2.0.14 ends the word.
  auto prog = stand_in(dir / "bin", "2.0.14 (Claude Code)\\n");
  EXPECT_EQ(claude_access::version(prog.string()), "2.0.14");
  EXPECT_EQ(slurp(dir / "argv"), "--version\n");
  prog = stand_in(dir / "bin", "");
  EXPECT_EQ(claude_access::version(prog.string()), "?");
  EXPECT_EQ(claude_access::version((dir / "missing").string()), "?");
}

// Nothing is started here: the commands are built and their fields compared, so the paths under /x
// need not exist.
TEST_F(ClaudeCode, PreparedCommands) {
  auto login = claude_access::sign_in("/x/claude");
  EXPECT_EQ(login.program, "/x/claude");
  EXPECT_EQ(login.args, (std::vector<std::string>{"auth", "login"}));
  EXPECT_EQ(login.in, process::Stdio::Null);
  EXPECT_EQ(login.out, process::Stdio::Pipe);
  EXPECT_EQ(login.unset, claude_access::NESTING_VARIABLES);

  auto inst = claude_access::install();
  EXPECT_EQ(inst.program, "/bin/bash");
  ASSERT_EQ(inst.args.size(), 2u);
  EXPECT_EQ(inst.args[0], "-c");
  EXPECT_NE(inst.args[1].find("--proto '=https'"), std::string::npos);
  EXPECT_NE(inst.args[1].find(claude_access::INSTALLER_ADDRESS), std::string::npos);
  EXPECT_EQ(inst.out, process::Stdio::Null);
  EXPECT_EQ(inst.err, process::Stdio::Pipe);
  EXPECT_TRUE(inst.unset.empty());

  auto prog = stand_in(dir / "bin", "");
  ::setenv("PATH", (dir / "bin").c_str(), 1);
  auto cmd = claude_code({"-p"});
  EXPECT_EQ(cmd.program, prog.string());
  EXPECT_EQ(cmd.unset, claude_access::NESTING_VARIABLES);
  if (!system_claude()) {
    ::setenv("PATH", (dir / "empty").c_str(), 1);
    // With no program to be found, the command falls back to the bare name, leaving the failure to
    // whoever starts it.
    EXPECT_EQ(claude_code({}).program, "claude");
  }
}

namespace {

// The stand-in's runs, in order, under dir/log.
struct Runs {
  fs::path log;
  std::string file(int run, const char* name) const { return slurp(log / std::to_string(run) / name); }
  // Runs are numbered from 0 without gaps, so the first number with no folder is the count: with
  // folders 0 and 1 present, the loop stops at 2.
  int count() const {
    int n = 0;
    while (fs::exists(log / std::to_string(n))) ++n;
    return n;
  }
};

// Signal 0 delivers nothing and just asks whether the process exists. The test for pid > 0 matters
// because atoi gives 0 for an empty text, and kill with 0 would ask about the test's own process
// group. A child that ended but was not waited for still counts as alive, so a false result also
// means it was reaped.
bool alive(const std::string& pid_text) {
  pid_t pid = std::atoi(pid_text.c_str());
  return pid > 0 && ::kill(pid, 0) == 0;
}

}  // namespace

TEST_F(ClaudeCode, AQuestionRunsInTheHomeWithNothingOnItsStreams) {
  auto prog = claude_test::stand_in(dir / "bin");
  fs::create_directories(dir / "home");
  Runs runs{dir / "log"};
  ::setenv("KAVRO_T_CLAUDE_LOG", runs.log.c_str(), 1);
  ::setenv("CLAUDECODE", "1", 1);
  ::chdir(dir.path().c_str());
  // The working folder was just moved to the temporary folder, so a child that merely inherited it
  // would record the wrong one. The answer is 1 because the home holds no registration, which is
  // how the script answers `mcp get` then.
  EXPECT_EQ(claude_access::claude(prog.string(), {"mcp", "get", "kavro"}), 1);
  ASSERT_EQ(runs.count(), 1);
  EXPECT_EQ(runs.file(0, "argv"), "mcp\nget\nkavro\n");
  EXPECT_EQ(runs.file(0, "cwd"), (dir / "home").string() + "\n");
  EXPECT_EQ(runs.file(0, "pwd"), (dir / "home").string() + "\n");
  EXPECT_EQ(runs.file(0, "stdin"), "");
  // The registration commands keep the nesting variables.
  EXPECT_NE(runs.file(0, "env").find("CLAUDECODE=1"), std::string::npos);
  ::unsetenv("KAVRO_T_CLAUDE_LOG");
}

TEST_F(ClaudeCode, EveryQuestionEndsAtItsLimitAndTheChildIsGone) {
  auto prog = claude_test::stand_in(dir / "bin");
  ::setenv("PATH", (dir / "bin").c_str(), 1);
  fs::create_directories(dir / "home");
  Runs runs{dir / "log"};
  ::setenv("KAVRO_T_CLAUDE_LOG", runs.log.c_str(), 1);
  using namespace std::chrono_literals;
  struct Case {
    const char* mode;
    std::function<bool()> answered_as_nothing;
  };
  // In "hang" the script replaces itself with a sleep of 600 seconds, so the recorded pid is the
  // process that has to be killed. In "kill" it ends by a signal at once and leaves no exit status
  // to report. The last two rows show the same silence turned into SignedOut and into "?".
  const Case cases[] = {
      {"hang", [&] { return !claude_access::claude(prog.string(), claude_access::mcp_get(), 300ms); }},
      {"kill", [&] { return !claude_access::claude(prog.string(), claude_access::mcp_get(), 300ms); }},
      {"hang", [&] { return claude_access::access(300ms).kind == CodeStatus::Kind::SignedOut; }},
      {"hang", [&] { return claude_access::version(prog.string(), 300ms) == "?"; }},
  };
  for (const auto& c : cases) {
    // Clearing the log makes this round's run number 0 again, which the count and the pid lookup
    // below depend on.
    fs::remove_all(runs.log);
    ::setenv("KAVRO_T_CLAUDE_MODE", c.mode, 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(c.answered_as_nothing()) << c.mode;
    // Five seconds leaves room for a slow machine above the 300 ms limit, yet stays far below the
    // 600 seconds the script would sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << c.mode;
    ASSERT_EQ(runs.count(), 1) << c.mode;
    EXPECT_FALSE(alive(runs.file(0, "pid"))) << c.mode << ": the child was left running";
  }
  ::unsetenv("KAVRO_T_CLAUDE_MODE");
  ::unsetenv("KAVRO_T_CLAUDE_LOG");
}

TEST_F(ClaudeCode, TheVersionIsCutAtTheFirstLineAndWord) {
  struct Case {
    const char* printed;
    const char* version;
  };
  // The line ends are real ones here. In "\n  2.0.1\n" the first line is empty, so the leading
  // blanks have to go before the text is cut; output of nothing but blanks gives "?".
  const Case cases[] = {
      {"2.1.3\n(note)\n", "2.1.3"}, {"2.1.3 (Claude Code)\nmore", "2.1.3"}, {"\n  2.0.1\n", "2.0.1"},
      {"   \n", "?"},
  };
  for (const auto& c : cases) {
    auto prog = stand_in(dir / "bin", c.printed);
    EXPECT_EQ(claude_access::version(prog.string()), c.version) << c.printed;
  }
}

TEST_F(ClaudeCode, TheTerminalSignInIsDetachedWithoutNesting) {
  auto cmd = claude_access::terminal_sign_in("/x/it's claude", "/t/term");
  EXPECT_EQ(cmd.program, "/t/term");
  // The path holds an apostrophe and a space and must arrive as one unchanged argument, since the
  // list goes to the terminal without a shell to quote for.
  EXPECT_EQ(cmd.args, (std::vector<std::string>{"-e", "/x/it's claude", "auth", "login"}));
  EXPECT_TRUE(cmd.detached);
  EXPECT_EQ(cmd.unset, claude_access::NESTING_VARIABLES);
  // The `--` ends the options of `mcp add`, so the -v after the server's path belongs to the
  // server and is not read as an option of claude.
  EXPECT_EQ(claude_access::mcp_add({"/k/kavro-mcp", "-v"}),
            (std::vector<std::string>{"mcp", "add", "--scope", "user", "kavro", "--", "/k/kavro-mcp", "-v"}));
}
