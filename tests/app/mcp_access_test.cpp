// Registering kavro-mcp: with Claude Code through a stand-in `claude` (and a
// real one when KAVRO_REAL_CLAUDE names it), with the desktop app through
// its configuration file, and the settings form's Claude values.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/claude_setup.h"
#include "app/mcp_access.h"
#include "core/files.h"
#include "core/json.h"
#include "tests/claude/stand_in.h"
#include "tests/support/temp_dir.h"
#include "tests/support/planted_links.h"

namespace fs = std::filesystem;
using Pending = Access::Pending;

namespace {

// A private home whose `claude` answers as the program does; only the
// `mcpServers` of ~/.claude.json are compared.
class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "home");
    ::setenv("HOME", (dir / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "home/.config").c_str(), 1);
    // It would send the CLI's configuration away from this home.
    ::unsetenv("CLAUDE_CONFIG_DIR");
    ::setenv("DISABLE_TELEMETRY", "1", 1);
    ::setenv("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1", 1);
    ::unsetenv("KAVRO_T_CLAUDE_MODE");
    claude = claude_test::stand_in(dir / "bin").string();
    // A server that answers and ends at the end of its input, as kavro-mcp does.
    write_script(dir / "bin/kavro-mcp", "cat > /dev/null\n");
    command = {(dir / "bin/kavro-mcp").string()};
  }
  // Waits for the worker, then takes its result as the settings tick does.
  void settle(Access& a) {
    for (int i = 0; i < 3000 && !mcp_access::take(a); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Json servers() {
    auto text = files::read_text(dir / "home/.claude.json");
    if (!text) return nullptr;
    auto value = json::parse(*text);
    if (!value) return nullptr;
    const Json* s = json::member(*value, "mcpServers");
    return s ? *s : Json(nullptr);
  }
  TempDir dir;
  std::string claude;
  mcp_access::CommandLine command;
};

std::string real_claude() {
  const char* p = std::getenv("KAVRO_REAL_CLAUDE");
  return p ? p : "";
}

// Connect, connect again, remove, remove again: what the row shows and what
// the CLI keeps after each.
void walk(Access& a, const std::string& claude, const mcp_access::CommandLine& command,
          const std::function<void(Access&)>& settle, const std::function<Json()>& servers) {
  mcp_access::window_created(a, claude, std::nullopt);
  EXPECT_FALSE(a.in_claude_code.has_value());
  settle(a);
  EXPECT_EQ(a.in_claude_code, false);

  ASSERT_TRUE(mcp_access::claude_code_connected(a, claude, command, true));
  EXPECT_EQ(a.pending, Pending::Add);
  EXPECT_FALSE(a.in_claude_code.has_value());
  settle(a);
  EXPECT_EQ(a.in_claude_code, true);
  EXPECT_EQ(a.pending, Pending::None);
  EXPECT_FALSE(a.message);
  Json s = servers();
  ASSERT_TRUE(s.is_object()) << s.dump();
  ASSERT_TRUE(s.contains("kavro")) << s.dump();
  EXPECT_EQ(s["kavro"]["command"], command[0]);
  EXPECT_EQ(s["kavro"]["args"], Json::array());

  // A second connect removes first, so the add does not fail as "already exists".
  ASSERT_TRUE(mcp_access::claude_code_connected(a, claude, command, true));
  settle(a);
  EXPECT_EQ(a.in_claude_code, true);
  EXPECT_FALSE(a.message);
  EXPECT_EQ(servers()["kavro"]["command"], command[0]);

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(mcp_access::claude_code_connected(a, claude, command, false));
    EXPECT_EQ(a.pending, Pending::Remove);
    settle(a);
    EXPECT_EQ(a.in_claude_code, false) << round;
    EXPECT_FALSE(a.message) << round;
    EXPECT_FALSE(servers().contains("kavro")) << servers().dump();
  }
}

}  // namespace

TEST_F(Registration, ConnectAgainAndRemoveWithTheStandIn) {
  Access a;
  walk(a, claude, command, [this](Access& x) { settle(x); }, [this] { return servers(); });
  struct stat st;
  ASSERT_EQ(::stat((dir / "home/.claude.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Registration, ConnectAgainAndRemoveWithARealClaude) {
  std::string real = real_claude();
  if (real.empty()) GTEST_SKIP() << "KAVRO_REAL_CLAUDE names no claude program";
  fs::path mcp = fs::path(KAVRO_BINARY_DIR) / "bin/kavro-mcp";
  if (!fs::exists(mcp)) GTEST_SKIP() << "kavro-mcp is not built at " << mcp;
  Access a;
  walk(a, real, {mcp.string()}, [this](Access& x) { settle(x); }, [this] { return servers(); });
}

TEST_F(Registration, OnlyTheConfirmationCounts) {
  Access a;
  // Refused adds: not connected, and the message says what to try.
  ::setenv("KAVRO_T_CLAUDE_MODE", "refuse", 1);
  ASSERT_TRUE(mcp_access::claude_code_connected(a, claude, command, true));
  settle(a);
  EXPECT_EQ(a.in_claude_code, false);
  EXPECT_EQ(a.message, "Claude Code refused to add it. Try `claude mcp list` in a terminal.");
  // A program that dies makes every step fail, silently for a remove.
  ::setenv("KAVRO_T_CLAUDE_MODE", "kill", 1);
  ASSERT_TRUE(mcp_access::claude_code_connected(a, claude, command, false));
  EXPECT_FALSE(a.message);  // cleared at the start of a change
  settle(a);
  EXPECT_EQ(a.in_claude_code, false);
  EXPECT_FALSE(a.message);
  ::unsetenv("KAVRO_T_CLAUDE_MODE");
}

TEST_F(Registration, RequestsThatChangeNothing) {
  Access a;
  // No claude program: nothing at all, not even a refresh.
  EXPECT_FALSE(mcp_access::claude_code_connected(a, std::nullopt, command, true));
  EXPECT_FALSE(a.worker);
  mcp_access::window_created(a, std::nullopt, std::nullopt);
  EXPECT_EQ(a.in_claude_code, false);
  // No kavro-mcp to start: the message, no worker.
  EXPECT_TRUE(mcp_access::claude_code_connected(a, claude, std::nullopt, true));
  EXPECT_EQ(a.message, "This copy of kavro has no kavro-mcp to start.");
  EXPECT_FALSE(a.worker);
  // While a worker is held a request is dropped and the row stays busy.
  ::setenv("KAVRO_T_CLAUDE_MODE", "hang", 1);
  a.message.reset();
  a.in_claude_code = false;
  a.worker = Job<bool>::start([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return false;
  });
  EXPECT_TRUE(mcp_access::claude_code_connected(a, claude, command, true));
  EXPECT_EQ(a.pending, Pending::None);
  EXPECT_EQ(a.in_claude_code, false);
  mcp_access::window_created(a, claude, std::nullopt);  // no second look either
  settle(a);
  ::unsetenv("KAVRO_T_CLAUDE_MODE");
}

TEST_F(Registration, TheDesktopFileIsNeverWrittenThroughAPlantedLink) {
  const fs::path folder = dir / "home/.config/Claude";
  const fs::path file = folder / "claude_desktop_config.json";
  Access clean;
  spit(dir / "clean/claude_desktop_config.json", "{}");
  mcp_access::desktop_app_connected(clean, command, true, dir / "clean/claude_desktop_config.json");
  ASSERT_FALSE(clean.message) << *clean.message;
  test_support::expect_no_write_through(
      folder, "claude_desktop_config.json", "claude_desktop_config.json.tmp",
      [&] {
        Access a;
        mcp_access::desktop_app_connected(a, command, true, file);
        return !a.message;
      },
      slurp(dir / "clean/claude_desktop_config.json"), "{}");
}

TEST_F(Registration, TheDesktopFileIsReplacedWholeKeepingItsMode) {
  fs::path file = dir / "home/.config/Claude/claude_desktop_config.json";
  Access a;
  // No folder: the write fails and says so; the folder is not made.
  mcp_access::desktop_app_connected(a, command, true, file);
  ASSERT_TRUE(a.message);
  EXPECT_EQ(a.message->rfind("The Claude desktop app's settings could not be changed: replacing " + file.string(), 0),
            0u)
      << *a.message;
  EXPECT_FALSE(fs::exists(file.parent_path()));
  EXPECT_FALSE(a.in_desktop_app);

  // A new file is 0600.
  fs::create_directories(file.parent_path());
  mcp_access::desktop_app_connected(a, command, true, file);
  EXPECT_FALSE(a.message);
  EXPECT_TRUE(a.in_desktop_app);
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A replaced one keeps its bits.
  ::chmod(file.c_str(), 0640);
  mcp_access::desktop_app_connected(a, command, false, file);
  EXPECT_FALSE(a.message);
  EXPECT_FALSE(a.in_desktop_app);
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

  // Not JSON: nothing written.
  spit(file, "{\"a\":1} stray");
  mcp_access::desktop_app_connected(a, command, true, file);
  ASSERT_TRUE(a.message);
  EXPECT_EQ(a.message->rfind("The Claude desktop app's settings could not be changed: the Claude desktop app's "
                             "settings are not JSON: ",
                             0),
            0u)
      << *a.message;
  EXPECT_EQ(slurp(file), "{\"a\":1} stray");

  // A file that cannot be read is never taken for an empty one.
  fs::remove(file);
  fs::create_directory(file);
  mcp_access::desktop_app_connected(a, command, true, file);
  ASSERT_TRUE(a.message);
  EXPECT_EQ(a.message->rfind("The Claude desktop app's settings could not be changed: reading " + file.string(), 0), 0u)
      << *a.message;
  EXPECT_TRUE(fs::is_directory(file));

  // Connecting without a kavro-mcp: the message, nothing read or written.
  fs::remove(file);
  mcp_access::desktop_app_connected(a, std::nullopt, true, file);
  EXPECT_EQ(a.message, "This copy of kavro has no kavro-mcp to start.");
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(Registration, TheCompanionIsFoundBesideTheProgram) {
  fs::path library = dir / "lib/data";
  fs::create_directories(library);
  EXPECT_EQ(mcp_access::mcp_command(library, dir / "bin/kavro-app"),
            (mcp_access::CommandLine{(dir / "bin/kavro-mcp").string()}));
  EXPECT_FALSE(mcp_access::mcp_command(library, dir / "elsewhere/kavro-app"));
  EXPECT_FALSE(mcp_access::mcp_command(library, std::nullopt));
}

TEST(ClaudeSettings, TheClaudeCodeLineFollowsTheStage) {
  using Kind = Stage::Kind;
  TempDir dir;
  fs::create_directories(dir / "config/Claude");
  struct Case {
    Kind kind;
    const char* plan;  // null: none
    const char* path;  // null: none
    const char* version;
    const char* line;
    const char* button;
  };
  const std::string home = "/home/you";
  const Case cases[] = {
      {Kind::Looking, nullptr, {}, {}, "", ""},
      {Kind::Looking, nullptr, "/home/you/.local/bin/claude", "2.1.3", "~/.local/bin/claude \u00b7 2.1.3", ""},
      {Kind::NotInstalled, nullptr, {}, {}, "Not installed. kavro installs it with Anthropic's installer.", "Install"},
      {Kind::Installing, nullptr, {}, {}, "Installing with Anthropic's installer\u2026", ""},
      {Kind::NotSignedIn, nullptr, "/usr/bin/claude", {}, "Installed, not signed in. Sign in once, in your browser.", "Sign In"},
      {Kind::SigningIn, nullptr, "/usr/bin/claude", {}, "Waiting for your browser\u2026", ""},
      {Kind::SignedIn, "max", "/home/you/.local/bin/claude", "2.1.3",
       "Signed in, Max plan \u00b7 ~/.local/bin/claude \u00b7 2.1.3", ""},
      {Kind::SignedIn, nullptr, "/opt/claude", {}, "Signed in \u00b7 /opt/claude \u00b7 ?", ""},
      {Kind::SignedIn, nullptr, {}, {}, "Signed in", ""},
      {Kind::ApiKey, nullptr, {}, {}, "", "Install"},
      {Kind::ApiKey, nullptr, "/opt/claude", "1.0", "/opt/claude \u00b7 1.0", ""},
  };
  for (const auto& c : cases) {
    ClaudeSetup s;
    s.stage = {c.kind, c.plan ? std::optional<std::string>(c.plan) : std::nullopt};
    if (c.path) s.claude_path = c.path;
    if (c.version) s.version = c.version;
    Access a;
    auto part = mcp_access::settings_part(s, a, home, dir / "config/Claude/claude_desktop_config.json");
    EXPECT_EQ(part.claude_code, c.line) << c.line;
    EXPECT_EQ(part.claude_code_action, c.button) << c.line;
    EXPECT_EQ(part.claude_code_found, c.path != nullptr) << c.line;
  }
  ClaudeSetup s;
  Access a;
  auto part = mcp_access::settings_part(s, a, home, dir / "config/Claude/claude_desktop_config.json");
  EXPECT_TRUE(part.desktop_app_found);
  EXPECT_TRUE(part.mcp_code_busy);
  EXPECT_FALSE(part.mcp_code_connected);
  a.in_claude_code = true;
  a.in_desktop_app = true;
  a.message = "It went wrong.";
  part = mcp_access::settings_part(s, a, home, dir / "none/claude_desktop_config.json");
  EXPECT_FALSE(part.desktop_app_found);
  EXPECT_FALSE(part.mcp_code_busy);
  EXPECT_TRUE(part.mcp_code_connected);
  EXPECT_TRUE(part.mcp_desktop_connected);
  EXPECT_EQ(part.mcp_problem, "It went wrong.");
  EXPECT_FALSE(mcp_access::settings_part(s, a, home, std::nullopt).desktop_app_found);
}
