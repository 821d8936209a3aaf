// The speakers sheet's rows and the re-render through the stand-in command.
#include <gtest/gtest.h>

#include "app/speakers.h"
#include "tests/queue/fixture.h"

namespace fs = std::filesystem;

namespace {

// The optional fields tell "not set" from a value: an empty sure leaves the verdict to the other
// fields, while false settles it.
Speaker speaker(const char* label, std::optional<std::string> name, bool confirmed, std::optional<bool> sure,
                std::optional<std::string> source, std::optional<std::string> confidence, bool owner = false) {
  Speaker s;
  s.label = label;
  s.name = std::move(name);
  s.confirmed = confirmed;
  s.sure = sure;
  s.source = std::move(source);
  s.confidence = std::move(confidence);
  s.is_owner = owner;
  return s;
}

}  // namespace

TEST(SpeakerRows, StatusGroupAndCertaintyAsSettled) {
  struct Case {
    const char* name;
    Speaker s;
    const char* status;
    int group;
    bool certain;
  };
  // The owner is placed first, in group 0 whatever the certainty. For the others a set sure
  // decides alone: with sure false, "Ann" is unsure though confirmed and of high confidence.
  // Without it, a confirmation, a match by voice or high confidence each make the row certain. A
  // missing name still puts the row in group 2 as "unknown", even when it is confirmed and
  // certain.
  std::vector<Case> cases = {
      {"the user", speaker("S1", "Me", false, {}, {}, {}, true), "you", 0, false},
      {"the user by voice", speaker("S1", {}, false, {}, "voice", {}, true), "you, by voice", 0, true},
      {"confirmed", speaker("S2", "Ann", true, {}, {}, {}), "confirmed", 1, true},
      {"by voice", speaker("S2", "Ann", false, {}, "voice", {}), "sure", 1, true},
      {"high confidence", speaker("S2", "Ann", false, {}, {}, "high"), "sure", 1, true},
      {"sure wins", speaker("S2", "Ann", false, true, {}, {}), "sure", 1, true},
      {"sure false wins", speaker("S2", "Ann", true, false, {}, "high"), "unsure", 2, false},
      {"confirmed without a name", speaker("S2", {}, true, {}, {}, {}), "unknown", 2, true},
      {"named, unsure", speaker("S2", "Ann", false, {}, {}, "low"), "unsure", 2, false},
      {"nothing", speaker("S2", {}, false, {}, {}, {}), "unknown", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No turns are passed, so the status, group and certainty must come from the speaker alone.
    auto rows = speakers::rows({c.s}, nullptr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, c.status);
    EXPECT_EQ(rows[0].group, c.group);
    EXPECT_EQ(rows[0].certain, c.certain);
  }
}

TEST(SpeakerRows, TalkingTimeTurnsAndTheLongestTurn) {
  // S1 speaks for 50 + 50 = 100 seconds, which reads as 2 minutes. S3 has no turn at all and still
  // reads 1 minute, the least that is shown, but has no longest turn. S2 has a turn but is not
  // among the speakers passed in.
  std::vector<library::Turn> turns = {{0, "S1", 0, 50, "a"}, {1, "S2", 50, 60, "b"}, {2, "S1", 60, 110, "c"}};
  auto rows = speakers::rows({speaker("S1", "Ann", true, {}, {}, {}), speaker("S3", {}, false, {}, {}, {})}, &turns);
  EXPECT_EQ(rows[0].detail, "2 min talking · 2 turns");
  EXPECT_EQ(rows[0].longest, std::pair(0.0, 50.0));  // the first among equals
  EXPECT_EQ(rows[1].detail, "1 min talking · 0 turns");
  EXPECT_EQ(rows[1].longest, std::nullopt);
  EXPECT_EQ(rows[0].name, "Ann");
  EXPECT_EQ(rows[1].name, "");
}

TEST(Render, RunsOneCommandForAllIdsAndReportsItsFailure) {
  struct Case {
    const char* mode;
    std::optional<std::string> error;
  };
  // A failure is told by the last line on standard error that is not blank: "warming up" is passed
  // over, and so are the blank lines that end fail_blank_end. With nothing printed, a fixed text
  // stands in.
  std::vector<Case> cases = {
      {"ok", std::nullopt},
      {"fail_empty", "Rendering failed."},
      {"fail_line", "the names file is broken"},
      {"fail_blank_end", "the render went wrong"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Home h;
    h.meta("a", R"({"id":"a","status":"done"})");
    h.meta("b", R"({"id":"b","status":"done"})");
    ::setenv("KAVRO_STAND_IN_RENDER", c.mode, 1);
    auto done = speakers::render(h.data(), {"a", "b"}, kStandIn.parent_path() / "kavro-app");
    ::unsetenv("KAVRO_STAND_IN_RENDER");
    if (c.error) {
      ASSERT_FALSE(done);
      EXPECT_EQ(fmt::format("{:#}", done.error()), *c.error);
    } else {
      ASSERT_TRUE(done) << fmt::format("{:#}", done.error());
      EXPECT_EQ(h.text("a", "rendered.txt"), "rendered\n");
      EXPECT_EQ(h.text("b", "rendered.txt"), "rendered\n");
    }
  }
}

TEST(Render, ACommandThatOutlastsTheLimitIsKilled) {
  Home h;
  h.meta("a", R"({"id":"a","status":"done"})");
  ::setenv("KAVRO_STAND_IN_RENDER", "slow", 1);
  auto began = std::chrono::steady_clock::now();
  auto done = speakers::render(h.data(), {"a"}, kStandIn.parent_path() / "kavro-app", std::chrono::milliseconds(300));
  ::unsetenv("KAVRO_STAND_IN_RENDER");
  ASSERT_FALSE(done);
  // The killed command had printed nothing, so the fixed text is used here too.
  EXPECT_EQ(done.error().message(), "Rendering failed.");
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
  // The folder given holds no command, so success shows that an empty list returns before one is
  // needed.
  EXPECT_TRUE(speakers::render(h.data(), {}, "/nowhere/kavro-app"));  // nothing to render: nothing run
}

// A library not named "data": the re-render is given it as KAVRO_LIBRARY.
TEST(Render, ReachesALibraryOfAnyName) {
  TempDir dir;
  fs::path library = dir / "Meetings 2027";
  spit(library / "a/meta.json", R"({"id":"a","status":"done"})");
  ::setenv("KAVRO_STAND_IN_RENDER", "ok", 1);
  auto done = speakers::render(library, {"a"}, kStandIn.parent_path() / "kavro-app");
  ::unsetenv("KAVRO_STAND_IN_RENDER");
  ASSERT_TRUE(done) << fmt::format("{:#}", done.error());
  EXPECT_EQ(files::read_text(library / "a/rendered.txt").value_or(""), "rendered\n");
  // The render must not have created a default library beside the real one.
  EXPECT_FALSE(fs::exists(dir / "data"));
}
