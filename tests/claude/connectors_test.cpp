/*
 * Checks how the connectors of a `claude` run are worked out: a server's name becomes a tool
 * prefix, a tool's own name is split into words that decide whether it just reads, and the init
 * message brings servers and tools together. The first tests feed these steps directly. The
 * Discover fixture then runs a script named claude that prints message lines, and discover has to
 * pick the init message out of them or give up at its time limit.
 */
#include "claude/connectors.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/process.h"
#include "tests/support/temp_dir.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(Connectors, PrefixReplacesEachOddCharacterOnce) {
  EXPECT_EQ(connectors::prefix("My Drive.v2"), "mcp__My_Drive_v2__");
  EXPECT_EQ(connectors::prefix("ok_name-1"), "mcp__ok_name-1__");
  // Counts characters, not bytes: é is two bytes in UTF-8 but gives one underscore, which with the
  // closing two makes three. The two characters below give two, so six underscores follow mcp.
  EXPECT_EQ(connectors::prefix("café"), "mcp__caf___");
  EXPECT_EQ(connectors::prefix("日本"), "mcp______");
}

TEST(Connectors, WordsAndVerdicts) {
  struct Case {
    const char* own;
    std::vector<std::string> words;
    bool reads;
  };
  // In a run of capitals the last one starts the next word if a small letter follows: HTMLPages
  // gives html and pages, and listURLs therefore gives ur and ls. A letter outside ASCII only
  // separates, so É is lost. A tool reads if one of its words is a reading word and none is a
  // writing one: getitems is a single unknown word and fails, and readAndDelete fails through
  // delete.
  const Case cases[] = {
      {"getFile", {"get", "file"}, true},
      {"readAndDelete", {"read", "and", "delete"}, false},
      {"searchHTMLPages", {"search", "html", "pages"}, true},
      {"getitems", {"getitems"}, false},
      {"v2_get", {"v", "2", "get"}, true},
      {"send_message", {"send", "message"}, false},
      {"URL", {"url"}, false},
      {"listURLs", {"list", "ur", "ls"}, true},
      {"fetch-ÉtatDoc", {"fetch", "tat", "doc"}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(connectors::words(c.own), c.words) << c.own;
    EXPECT_EQ(connectors::reads_only(std::string("mcp__srv__") + c.own), c.reads) << c.own;
  }
  // The own name is the last of at most three pieces: the server's name,
  // whatever words it holds, does not count.
  const std::pair<const char*, bool> tools[] = {
      {"mcp__a__b__get_x", true},    // own name "b__get_x"
      {"mcp__a__b__send", false},    // "b__send"
      {"mcp__search__sync", false},  // "sync"
      {"mcp__send__get_x", true},    // "get_x"
      {"mcp__list__set_x", false},   // "set_x"
  };
  for (const auto& [tool, reads] : tools) EXPECT_EQ(connectors::reads_only(tool), reads) << tool;
}

TEST(Connectors, InitMessageSelection) {
  // Most entries are there to be left out: the number 7, the server that is no object, the one
  // with an empty name, the failed one, kavro itself, and writers, which has no reading tool.
  // mcp__mail_extra__getX must not be given to mail, whose prefix mcp__mail__ ends in two
  // underscores.
  auto init = nlohmann::ordered_json::parse(R"({
    "type":"system","subtype":"init",
    "tools":["Bash","mcp__Team_Drive__getFile","mcp__Team_Drive__deleteFile",7,
             "mcp__mail__send_message","mcp__mail__searchThreads","mcp__kavro__list_recordings",
             "mcp__off__getThing","mcp__mail_extra__getX"],
    "mcp_servers":[
      {"name":"Team Drive","status":"connected"},
      {"name":"mail","status":"connected"},
      {"name":"kavro","status":"connected"},
      {"name":"off","status":"failed"},
      {"name":"","status":"connected"},
      {"name":"writers","status":"connected"},
      "not an object"
    ]})");
  auto got = connectors::from_init(init);
  std::vector<connectors::Connector> want = {
      {"Team Drive", {"mcp__Team_Drive__getFile"}},
      {"mail", {"mcp__mail__searchThreads"}},
  };
  EXPECT_EQ(got, want);
  EXPECT_EQ(connectors::to_json(got),
            R"([{"name":"Team Drive","tools":["mcp__Team_Drive__getFile"]},)"
            R"({"name":"mail","tools":["mcp__mail__searchThreads"]}])");
  EXPECT_EQ(connectors::to_json({}), "[]");
  EXPECT_TRUE(connectors::from_init(nlohmann::ordered_json::parse(R"({"tools":"x"})")).empty());
}

namespace {

class Discover : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PATH", (dir / "bin").c_str(), 1);
    ::setenv("HOME", (dir / "home").c_str(), 1);
    ::setenv("CLAUDECODE", "1", 1);
  }
  void claude(const std::string& body) {
    write_script(dir / "bin/claude",
                          "printf '%s\\n' \"$@\" > \"" + (dir / "argv").string() + "\"\n" +
                              "/usr/bin/env > \"" + (dir / "env").string() + "\"\n" + body);
  }
  TempDir dir;
};

}  // namespace

TEST_F(Discover, ReadsTheFirstInitMessageAndStopsTheRun) {
  // Lines that are not JSON or have another subtype come first and must be skipped, and the init
  // line ends in a carriage return as well. The sleep keeps the script running after the message.
  claude(
      "read -r input || true; printf '%s' \"$input\" > \"" + (dir / "input").string() + "\"\n"
      "echo 'not json'\n"
      "echo '{\"type\":\"system\",\"subtype\":\"other\"}'\n"
      "printf '%s\\r\\n' '{\"type\":\"system\",\"subtype\":\"init\",\"tools\":[\"mcp__d__getA\"],"
      "\"mcp_servers\":[{\"name\":\"d\",\"status\":\"connected\"}]}'\n"
      "/bin/sleep 30\n");
  auto start = process::Clock::now();
  auto got = connectors::discover();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (std::vector<connectors::Connector>{{"d", {"mcp__d__getA"}}}));
  EXPECT_LT(process::Clock::now() - start, 10s);  // killed, not waited out
  // The blank line after --tools is an argument of its own, an empty text.
  EXPECT_EQ(slurp(dir / "argv"),
            "-p\n--output-format\nstream-json\n--verbose\n--tools\n\n--max-turns\n1\n");
  EXPECT_EQ(slurp(dir / "input"), "ok");
  EXPECT_EQ(slurp(dir / "env").find("CLAUDECODE="), std::string::npos);
}

TEST_F(Discover, NoInitMessageGivesTheEmptyList) {
  claude("echo '{\"type\":\"assistant\"}'\nexit 0\n");
  auto got = connectors::discover();
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->empty());
}

TEST_F(Discover, SilentRunIsKilledAtTheTimeLimit) {
  // exec puts the sleep in the script's own process, so ending that one process ends the run.
  claude("exec /bin/sleep 30\n");
  auto start = process::Clock::now();
  auto got = connectors::discover(300ms);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->empty());
  EXPECT_LT(process::Clock::now() - start, 5s);
}

TEST_F(Discover, MissingCommandIsTheOnlyError) {
  // The fixture's PATH folder has no script in this test, so just a copy in one of the system
  // folders could still be found.
  if (fs::exists("/usr/local/bin/claude") || fs::exists("/usr/bin/claude")) GTEST_SKIP();
  auto got = connectors::discover();
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().full(), "the `claude` command was not found: No such file or directory");
}
