// kavro-connectors run as a program, with a stand-in `claude` on PATH.
#include <gtest/gtest.h>

#include "core/process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the built program against a temporary folder that serves as both its PATH and its home.
// Each test has its own fixture object and so its own folder; it puts a script named claude in
// bin, or leaves it out.
class ConnectorsTool : public ::testing::Test {
 protected:
  process::Output run() {
    process::Command c(KAVRO_BINARY_DIR "/bin/kavro-connectors", {"ignored", "--args"});
    c.set = {{"PATH", (dir / "bin").string()}, {"HOME", (dir / "home").string()}};
    c.in = process::Stdio::Null;
    c.out = process::Stdio::Pipe;
    c.err = process::Stdio::Pipe;
    auto out = process::run(c, {}, std::chrono::seconds(30));
    EXPECT_TRUE(out);
    return *out;
  }
  TempDir dir;
};

}  // namespace

TEST_F(ConnectorsTool, PrintsTheReadOnlyConnectorsAsOneLine) {
  fs::create_directories(dir / "home");
  // The plain first line must be passed over. Of the listed tools only getFile may remain:
  // deleteFile is not read-only, and the kavro server is left out altogether. The script then
  // sleeps as long as run() allows, through a full path because PATH has no system folders.
  write_script(dir / "bin/claude",
                        "echo 'starting'\n"
                        "echo '{\"type\":\"system\",\"subtype\":\"init\",\"tools\":[\"mcp__Drive__getFile\","
                        "\"mcp__Drive__deleteFile\",\"mcp__kavro__search_recordings\"],\"mcp_servers\":"
                        "[{\"name\":\"Drive\",\"status\":\"connected\"},{\"name\":\"kavro\",\"status\":\"connected\"}]}'\n"
                        "exec /bin/sleep 30\n");
  auto out = run();
  EXPECT_EQ(out.status.code, 0);
  EXPECT_EQ(out.out, "[{\"name\":\"Drive\",\"tools\":[\"mcp__Drive__getFile\"]}]\n");
  EXPECT_EQ(out.err, "");
}

TEST_F(ConnectorsTool, RunWithoutInitMessagePrintsAnEmptyArray) {
  // The script's own exit status of 1 does not become the tool's.
  write_script(dir / "bin/claude", "echo '{\"type\":\"result\"}'\nexit 1\n");
  auto out = run();
  EXPECT_EQ(out.status.code, 0);
  EXPECT_EQ(out.out, "[]\n");
}

TEST_F(ConnectorsTool, MissingClaudeFailsWithStatusOne) {
  // Skipped where either file exists, as the test needs claude to be absent.
  if (fs::exists("/usr/local/bin/claude") || fs::exists("/usr/bin/claude")) GTEST_SKIP();
  fs::create_directories(dir / "bin");
  auto out = run();
  EXPECT_EQ(out.status.code, 1);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.err,
            "Could not ask Claude Code for your connectors: the `claude` command was not found: "
            "No such file or directory\n");
}
