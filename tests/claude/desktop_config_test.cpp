// The Claude desktop app's configuration: the edit of its text, and whether
// it holds kavro.
#include <gtest/gtest.h>

#include <cstdlib>

#include "claude/claude_code.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// The whole new text is compared, so the order of the members and the two-space indent are part of
// what is checked, not only the entry for kavro.
TEST(DesktopConfig, TheEditKeepsEverythingElseInItsPlace) {
  const std::vector<std::string> cmd{"/opt/kavro/bin/kavro-mcp"};
  struct Case {
    const char* name;
    std::optional<std::string> text;
    bool on;
    const char* want;  // the new text, or the error
  };
  // Removing moves the last server into the gap: a, kavro, b, c becomes a, c, b. Connecting over
  // an old entry keeps its position. An mcpServers that is not an object is replaced by one, even
  // when removing, whereas a top level that is not an object is an error.
  const Case cases[] = {
      {"no file, connect", std::nullopt, true,
       "{\n  \"mcpServers\": {\n    \"kavro\": {\n      \"command\": \"/opt/kavro/bin/kavro-mcp\",\n"
       "      \"args\": []\n    }\n  }\n}"},
      {"no file, remove", std::nullopt, false, "{\n  \"mcpServers\": {}\n}"},
      {"another member first and another server", R"({"theme":"dark","mcpServers":{"files":{"command":"fs"}}})", true,
       "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {\n    \"files\": {\n      \"command\": \"fs\"\n    },\n"
       "    \"kavro\": {\n      \"command\": \"/opt/kavro/bin/kavro-mcp\",\n      \"args\": []\n    }\n  }\n}"},
      {"an old kavro is replaced in its place", R"({"mcpServers":{"kavro":{"command":"old"},"b":1},"z":true})", true,
       "{\n  \"mcpServers\": {\n    \"kavro\": {\n      \"command\": \"/opt/kavro/bin/kavro-mcp\",\n"
       "      \"args\": []\n    },\n    \"b\": 1\n  },\n  \"z\": true\n}"},
      {"remove: the last server takes its place", R"({"mcpServers":{"a":1,"kavro":2,"b":3,"c":4}})", false,
       "{\n  \"mcpServers\": {\n    \"a\": 1,\n    \"c\": 4,\n    \"b\": 3\n  }\n}"},
      {"remove what is not there", R"({"mcpServers":{"a":1}})", false, "{\n  \"mcpServers\": {\n    \"a\": 1\n  }\n}"},
      {"mcpServers a string", R"({"mcpServers":"none","x":1})", true,
       "{\n  \"mcpServers\": {\n    \"kavro\": {\n      \"command\": \"/opt/kavro/bin/kavro-mcp\",\n"
       "      \"args\": []\n    }\n  },\n  \"x\": 1\n}"},
      {"mcpServers an array", R"({"mcpServers":[1,2]})", false, "{\n  \"mcpServers\": {}\n}"},
      {"an array", "[1]", true, "the Claude desktop app's settings are not JSON: the value is a list, not an object"},
      {"trailing text", "{\"a\":1} x", true, "the Claude desktop app's settings are not JSON"},
      {"empty", "", true, "the Claude desktop app's settings are not JSON"},
  };
  for (const auto& c : cases) {
    auto got = claude_access::edit_desktop_config(c.text, cmd, c.on);
    if (got)
      EXPECT_EQ(*got, c.want) << c.name;
    else
      EXPECT_EQ(got.error().full().substr(0, std::string(c.want).size()), c.want) << c.name << ": " << got.error().full();
  }
  // Arguments after the program go to args.
  auto two = claude_access::edit_desktop_config(std::nullopt, {"/k", "--x"}, true);
  ASSERT_TRUE(two);
  EXPECT_NE(two->find("\"args\": [\n        \"--x\"\n      ]"), std::string::npos) << *two;
}

TEST(DesktopConfig, TheFileLivesInTheConfigFolderAndHoldsKavroByName) {
  TempDir dir;
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  // The path is derived from XDG_CONFIG_HOME, so the variable has to be set before this call.
  auto file = claude_access::desktop_config_file();
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, dir / "config/Claude/claude_desktop_config.json");
  struct Case {
    const char* text;  // null: no file
    bool in;
  };
  // The key alone decides, so a null entry counts as present. The word kavro as the value of
  // mcpServers does not, nor does an entry inside a list or in front of trailing text.
  const Case cases[] = {
      {nullptr, false},
      {R"({"mcpServers":{"kavro":null}})", true},
      {R"(  {"mcpServers":{"a":{},"kavro":{"command":"x"}}}  )", true},
      {R"({"mcpServers":{"a":{}}})", false},
      {R"({"mcpServers":"kavro"})", false},
      {R"({"mcpServers":{"kavro":1}} more)", false},
      {R"([{"mcpServers":{"kavro":1}}])", false},
  };
  for (const auto& c : cases) {
    // Starting without the folder gives the first case its missing file, and the other cases
    // cannot pass on a file left by the one before.
    fs::remove_all(dir / "config");
    if (c.text) spit(*file, c.text);
    EXPECT_EQ(claude_access::is_in_desktop_app(file), c.in) << (c.text ? c.text : "no file");
  }
  // Having no path at all is answered like having no file.
  EXPECT_FALSE(claude_access::is_in_desktop_app(std::nullopt));
  ::unsetenv("XDG_CONFIG_HOME");
}
