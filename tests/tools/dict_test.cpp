// kavro-dict run as a program.
#include <gtest/gtest.h>

#include "core/process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs the built program with its home inside a temporary folder, feeding it the given text as
// standard input and collecting both output streams. Each test starts with an empty home and no
// data folder.
class DictTool : public ::testing::Test {
 protected:
  process::Output run(std::vector<std::string> args, const std::string& input = {}, bool with_home = true) {
    process::Command c(KAVRO_BINARY_DIR "/bin/kavro-dict", std::move(args));
    if (with_home) {
      c.set = {{"KAVRO_HOME", home.string()}};
    } else {
      // An inherited KAVRO_HOME would hide the fallback under test, so it is removed, and the home
      // becomes the working folder instead.
      c.unset = {"KAVRO_HOME"};
      c.cwd = home.string();
    }
    c.in = process::Stdio::Pipe;
    c.out = process::Stdio::Pipe;
    c.err = process::Stdio::Pipe;
    auto out = process::run(c, input, 30s);
    EXPECT_TRUE(out);
    return *out;
  }
  void SetUp() override { fs::create_directories(home); }
  // Members are initialised in this order: home is built from dir and file from home, so dir must
  // stay first.
  TempDir dir;
  fs::path home = dir / "home";
  fs::path file = home / "data/dictionary.yml";
};

}  // namespace

TEST_F(DictTool, ShowWithoutADictionary) {
  // No argument means the same as show, and words after show are ignored.
  for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"show"}, std::vector<std::string>{"show", "x"}}) {
    auto out = run(args);
    EXPECT_EQ(out.status.code, 0);
    EXPECT_EQ(out.out, "{\"people\":[],\"terms\":[]}\n");
    EXPECT_EQ(out.err, "");
  }
}

TEST_F(DictTool, SaveCleansWritesAndShows) {
  // Names are trimmed, the unknown nick is dropped, and in heard_as " An " trims to a repeat of
  // "An" and the empty entry goes, leaving one. The extra argument is ignored.
  auto out = run({"save", "extra"}, R"( {"people":[{"name":"  Ann ","nick":"x","heard_as":["An"," An ",""]}],
                                        "terms":[{"term":"kavro"}]} )");
  EXPECT_EQ(out.status.code, 0) << out.out;
  EXPECT_EQ(out.out, "{\"people\":[{\"name\":\"Ann\",\"heard_as\":[\"An\"]}],\"terms\":[{\"term\":\"kavro\"}]}\n");
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(run({"show"}).out, out.out);
  // A second save keeps the first file as the backup.
  auto again = run({"save"}, R"({"people":[],"terms":[]})");
  EXPECT_EQ(again.status.code, 0);
  EXPECT_TRUE(fs::exists(home / "data/dictionary.yml.bak"));
}

TEST_F(DictTool, RefusalsAreJsonLinesOnTheOutput) {
  struct Case {
    const char* input;
    const char* line;
  };
  // The index counts from 0, so the bad 5 in second place is reported as 1; a fault in the whole
  // list has a null index.
  const Case cases[] = {
      {"[]", "{\"error\":\"`people` must be a list\",\"kind\":\"people\",\"index\":null}\n"},
      {R"({"people":[{"name":"A"},5],"terms":[]})",
       "{\"error\":\"each entry must be an object\",\"kind\":\"people\",\"index\":1}\n"},
  };
  for (const auto& c : cases) {
    auto out = run({"save"}, c.input);
    EXPECT_EQ(out.status.code, 1) << c.input;
    EXPECT_EQ(out.out, c.line);
    EXPECT_EQ(out.err, "");
  }
  // Empty input and text after the closing brace are both refused as not JSON. The parser's own
  // wording in the middle of the line is not compared.
  for (const char* bad : {"", "{\"people\":[],\"terms\":[]} trailing"}) {
    auto out = run({"save"}, bad);
    EXPECT_EQ(out.status.code, 1);
    EXPECT_TRUE(out.out.starts_with("{\"error\":\"not JSON: ")) << out.out;
    EXPECT_TRUE(out.out.ends_with("\",\"kind\":null,\"index\":null}\n")) << out.out;
  }
  // None of the refused saves may have created the dictionary.
  EXPECT_FALSE(fs::exists(file));
}

// Even a refused command first moves the dictionary and its backup from the home folder into data.
// Command names are case-sensitive, so SHOW is refused.
TEST_F(DictTool, UsageErrorStillSettlesTheDictionary) {
  spit(home / "dictionary.yml", "people:\n  - name: Bo\n");
  spit(home / "dictionary.yml.bak", "people: []\n");
  auto out = run({"SHOW"});
  EXPECT_EQ(out.status.code, 1);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.err, "usage: kavro-dict show | save < dictionary.json\n");
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(fs::exists(home / "data/dictionary.yml.bak"));
  EXPECT_FALSE(fs::exists(home / "dictionary.yml"));
  // An empty argument is an error, unlike no argument at all.
  EXPECT_EQ(run({""}).status.code, 1);
  EXPECT_EQ(run({"show"}).out, "{\"people\":[{\"name\":\"Bo\"}],\"terms\":[]}\n");
}

TEST_F(DictTool, WorkingFolderIsTheHomeWithoutKavroHome) {
  spit(file, "terms:\n  - term: Pocket\n");
  auto out = run({}, {}, false);
  EXPECT_EQ(out.out, "{\"people\":[],\"terms\":[{\"term\":\"Pocket\"}]}\n");
}
