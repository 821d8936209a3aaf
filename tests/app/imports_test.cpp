// Import runs against a stand-in kavro-import: its answers, exit codes and
// signals become outcomes; its command line and environment; one run per
// source; the automatic pass every 900 s.
#include "app/imports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "app/model/prefs.h"
#include "app/keychain.h"
#include "platform/secrets.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using importers::Source;

namespace {

struct Imports : ::testing::Test {
  TempDir dir;
  fs::path library = dir / "home/data", program = dir / "kavro-import", calls = dir / "calls";
  platform::FakeSecrets secrets;
  keychain::Place keys{&secrets};
  Importers imp;

  Imports() {
    fs::create_directories(library);
    imp.keys = &keys;
    imp.find_program = [this](const fs::path&) { return std::optional<fs::path>(program); };
  }
  // The stand-in notes its arguments, folder and environment, then runs `body`.
  void stand_in(const std::string& body) {
    write_script(program, "printf '%s|%s|%s|%s|%s\\n' \"$*\" \"$PWD\" \"$KAVRO_HOME\" \"${KAVRO_POCKET_KEY-unset}\" \"$(cat)\" >> '" +
                              calls.string() + "'\n" + body);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::string text = slurp(calls);
    for (size_t at = 0; at < text.size();) {
      auto nl = text.find('\n', at);
      out.push_back(text.substr(at, nl - at));
      at = nl + 1;
    }
    return out;
  }
  // Ticks until the source's run is collected.
  Importers::Ticked collect(Source s, Importers::Clock::time_point now = Importers::Clock::now()) {
    Prefs prefs;
    Importers::Ticked all;
    for (int i = 0; i < 500 && imp.is_running(s); ++i) {
      auto t = imp.tick(library, prefs, now);
      all.ended |= t.ended;
      all.ids.insert(all.ids.end(), t.ids.begin(), t.ids.end());
      if (imp.is_running(s)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return all;
  }
};

}  // namespace

TEST_F(Imports, AnswersExitsAndSignalsBecomeOutcomes) {
  struct Case {
    const char* what;
    Source source;
    std::string body;
    std::vector<std::string> imported, report;
    std::optional<std::string> error;
  } cases[] = {
      {"an answer", Source::Wispr, R"(echo '  {"imported":["20250312-101500"],"report":["imported M as x"],"more":1}  ')",
       {"20250312-101500"}, {"imported M as x"}, std::nullopt},
      {"nothing, no error line", Source::Wispr, "exit 0", {}, {}, "The import from Wispr Notetaker ended with code 0."},
      {"nothing, error lines", Source::Wispr, "printf 'first\\nthe last one  \\n\\n  \\n' >&2", {}, {}, "the last one"},
      {"an answer, but code 1", Source::Pocket,
       R"(echo '{"imported":["a"],"report":[]}'; echo one >&2; echo two >&2; exit 1)", {}, {}, "two"},
      {"a signal", Source::Pocket, "kill -9 $$", {}, {}, "The import from Pocket ended with no code."},
      {"text after the answer", Source::Wispr, R"(echo '{"imported":[],"report":[]} x')", {}, {},
       "The import from Wispr Notetaker ended with code 0."},
      {"a key missing", Source::Wispr, R"(echo '{"imported":[]}')", {}, {}, "The import from Wispr Notetaker ended with code 0."},
      {"a number among the ids", Source::Wispr, R"(echo '{"imported":[1],"report":[]}')", {}, {},
       "The import from Wispr Notetaker ended with code 0."},
      {"left out rows without their cause", Source::Wispr,
       R"(echo '{"imported":[],"report":[],"left_out":[{"id":null,"name":"x"}]}')", {}, {},
       "The import from Wispr Notetaker ended with code 0."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stand_in(c.body);
    imp.run(c.source, library);
    auto t = collect(c.source);
    EXPECT_TRUE(t.ended);
    EXPECT_EQ(t.ids, c.imported);
    const auto& o = imp.outcomes.at(c.source);
    EXPECT_EQ(o.imported, c.imported);
    EXPECT_EQ(o.report, c.report);
    EXPECT_EQ(o.error, c.error);
    EXPECT_GT(o.at.seconds, 0);
  }
}

// A run that left a bad row out still succeeds: its ids are queued, and
// the rows left out come with the outcome.
TEST_F(Imports, RowsLeftOutComeWithTheOutcome) {
  stand_in(R"x(echo '{"imported":["20250312-101500"],"report":["No id: not imported (Invalid column type Null at )x"
           R"x(index: 0, name: id)","imported Good as 20250312-101500"],"left_out":[{"id":null,"name":"No id",)x"
           R"x("cause":"Invalid column type Null at index: 0, name: id"},{"id":"zero","name":"Zero",)x"
           R"x("cause":"not a regular file"}]}')x");
  imp.run(Source::Wispr, library);
  auto t = collect(Source::Wispr);
  EXPECT_EQ(t.ids, std::vector<std::string>{"20250312-101500"});
  const auto& o = imp.outcomes.at(Source::Wispr);
  EXPECT_EQ(o.error, std::nullopt);
  EXPECT_EQ(o.report.size(), 2u);
  ASSERT_EQ(o.left_out.size(), 2u);
  EXPECT_EQ(o.left_out[0].id, std::nullopt);
  EXPECT_EQ(o.left_out[0].name, "No id");
  EXPECT_EQ(o.left_out[0].cause, "Invalid column type Null at index: 0, name: id");
  EXPECT_EQ(o.left_out[1].id, "zero");
  EXPECT_EQ(o.left_out[1].cause, "not a regular file");
}

TEST_F(Imports, WithoutAProgramOrOneThatCannotStart) {
  imp.find_program = [](const fs::path&) { return std::optional<fs::path>(); };
  imp.run(Source::Wispr, library);
  collect(Source::Wispr);
  EXPECT_EQ(imp.outcomes.at(Source::Wispr).error, "This copy of kavro has no kavro-import to run.");
  fs::path missing = dir / "nowhere/kavro-import";
  imp.find_program = [&](const fs::path&) { return std::optional<fs::path>(missing); };
  imp.run(Source::Wispr, library);
  collect(Source::Wispr);
  EXPECT_THAT(imp.outcomes.at(Source::Wispr).error.value_or(""),
              ::testing::StartsWith("Could not run " + missing.string() + ": "));
}

TEST_F(Imports, RunsInTheHomeWithItsEnvironmentAndTheKeyOnlyForPocket) {
  ::setenv("KAVRO_POCKET_KEY", "from-the-app", 1);
  stand_in(R"(echo '{"imported":[],"report":[]}')");
  fs::path home = fs::canonical(dir / "home");
  imp.run(Source::Pocket, library);
  collect(Source::Pocket);
  ASSERT_TRUE(secrets.store(platform::SECRETS_SERVICE, importers::kPocketAccount, "Pocket", "sekrit"));
  imp.run(Source::Pocket, library);
  collect(Source::Pocket);
  ::unsetenv("KAVRO_POCKET_KEY");
  imp.run(Source::Wispr, library);
  collect(Source::Wispr);
  std::string h = home.string();
  EXPECT_THAT(lines(), ::testing::ElementsAre("pocket --json|" + h + "|" + h + "||", "pocket --json|" + h + "|" + h + "|sekrit|",
                                              "wispr --json|" + h + "|" + h + "|unset|"));
  EXPECT_EQ(imp.outcomes.at(Source::Pocket).error, std::nullopt);
}

TEST_F(Imports, OneRunPerSourceUntilItIsCollected) {
  stand_in("sleep 0.3; echo '{\"imported\":[\"a\"],\"report\":[]}'");
  imp.run(Source::Wispr, library);
  imp.run(Source::Wispr, library);
  imp.run(Source::Pocket, library);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  imp.run(Source::Wispr, library);  // ended but not collected: still ignored
  EXPECT_TRUE(imp.is_running(Source::Wispr));
  auto t = collect(Source::Wispr);
  collect(Source::Pocket);
  EXPECT_EQ(lines().size(), 2u);
  EXPECT_FALSE(imp.is_running(Source::Wispr));
  EXPECT_THAT(t.ids, ::testing::Contains("a"));
}

TEST_F(Imports, TheAutomaticPassRunsEveryNineHundredSeconds) {
  const char* old_home = std::getenv("HOME");
  std::string saved = old_home ? old_home : "";
  ::setenv("HOME", (dir / "user").c_str(), 1);
  stand_in(R"(echo '{"imported":[],"report":[]}')");
  Prefs prefs;
  prefs.auto_import_wispr = true;
  prefs.auto_import_pocket = true;
  auto t0 = Importers::Clock::now();
  auto passes = [&](std::initializer_list<int> seconds) {
    for (int s : seconds) {
      auto now = t0 + std::chrono::seconds(s);
      imp.tick(library, prefs, now);
      for (Source src : importers::kSources) collect(src, now);
    }
    return lines().size();
  };
  // No Wispr Flow database and no key: nothing runs, the schedule holds.
  EXPECT_EQ(passes({0, 1, 899}), 0u);
  EXPECT_EQ(imp.next_auto, t0 + std::chrono::seconds(900));
  spit(dir / "user/Library/Application Support/Wispr Flow/flow.sqlite", "");
  EXPECT_TRUE(importers::is_available());
  EXPECT_EQ(passes({899, 900, 1000, 1799}), 1u);
  ASSERT_TRUE(secrets.store(platform::SECRETS_SERVICE, importers::kPocketAccount, "Pocket", "k"));
  EXPECT_EQ(passes({1800}), 3u);
  // Both at once, in either order.
  EXPECT_THAT((std::vector<std::string>{lines()[1].substr(0, 6), lines()[2].substr(0, 6)}),
              ::testing::UnorderedElementsAre("wispr ", "pocket"));
  prefs.auto_import_wispr = prefs.auto_import_pocket = false;
  EXPECT_EQ(passes({2700, 3600}), 3u);
  ::setenv("HOME", saved.c_str(), 1);
}
