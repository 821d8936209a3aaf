// Time-left estimates and the redo steps' results, on recordings made in memory.
#include <stdlib.h>
#include <time.h>

#include <gtest/gtest.h>

#include "app/model/redo.h"
#include "app/model/time_left.h"

namespace {

// Runs while the file's globals are set up, before main starts the tests, so the zone holds for
// the times they write. The value itself only gives the lambda something to initialise.
const bool kZone = [] {
  ::setenv("TZ", "Europe/Paris", 1);
  ::tzset();
  return true;
}();

// An empty map leaves step_seconds as Meta made it, which stands for a recording without measured
// steps.
Recording rec(std::optional<double> duration, StepSeconds seconds = {}) {
  Recording r;
  r.meta.id = "r";
  r.meta.duration = duration;
  if (!seconds.empty()) r.meta.step_seconds = seconds;
  return r;
}

// Now, and a step start that many seconds before it.
moment::Local at(std::int64_t s) { return moment::local(1767200000 + s); }
// The offset counts from at(0), the "now" of the tests, so start_at(-48) is a step begun 48 s ago.
std::string start_at(std::int64_t s) { return moment::rfc3339(at(s)); }

// Steps count from 1 in pipeline order: 3 is transcribe and 5 is analyse.
Recording running(std::optional<double> duration, int step, std::optional<double> progress,
                  std::optional<std::int64_t> started) {
  Recording r = rec(duration);
  r.meta.status = "processing";
  r.meta.step = step;
  r.meta.progress = progress;
  if (started) r.meta.step_started_at = start_at(*started);
  return r;
}

Speaker speaker(const char* label, std::optional<std::string> name = {}, bool confirmed = false, bool owner = false,
                std::optional<bool> sure = {}, std::optional<std::string> source = {}) {
  Speaker s;
  s.label = label;
  s.name = std::move(name);
  s.confirmed = confirmed;
  s.is_owner = owner;
  s.sure = sure;
  s.source = std::move(source);
  return s;
}

}  // namespace

TEST(TimeLeft, DefaultsHoldWithoutLongEnoughRecordings) {
  // Neither recording may change the defaults: 299 s is too short to learn from and the other has
  // no length. The first four steps grow with the length, such as 0.09 s of diarize per second, or
  // 54 s for 600 s. The two Claude steps take a fixed 60 and 80 s.
  std::vector<Recording> recs{rec(299, {{"audio", 100}, {"analyse", 1}}), rec(std::nullopt, {{"audio", 5}})};
  TimeLeft t = TimeLeft::make(recs);
  std::vector<std::pair<const char*, double>> want = {{"audio", 2.4}, {"diarize", 54},  {"transcribe", 96},
                                                      {"turns", 0.6}, {"analyse", 60},  {"synthese", 80}};
  for (const auto& [key, seconds] : want) EXPECT_NEAR(*t.expected(key, 600), seconds, 1e-9) << key;
  // A step that grows with the length has no estimate without one. A Claude step has, and an
  // unknown key gives nothing.
  EXPECT_EQ(t.expected("audio", std::nullopt), std::nullopt);
  EXPECT_EQ(t.expected("analyse", std::nullopt), 60);
  EXPECT_EQ(t.expected("other", 600), std::nullopt);
}

TEST(TimeLeft, MeansOfEarlierRunsReplaceTheDefaults) {
  std::vector<Recording> recs{rec(600, {{"audio", 6}, {"analyse", 30}, {"odd", 9}}), rec(1200, {{"audio", 36}, {"analyse", 50}})};
  TimeLeft t = TimeLeft::make(recs);
  // The mean is taken over the rates of the recordings, 6 / 600 and 36 / 1200, which gives 0.02.
  // Dividing the summed seconds by the summed lengths would give 42 / 1800, about 0.023.
  EXPECT_NEAR(t.rates.at("audio"), (0.01 + 0.03) / 2, 1e-12);
  EXPECT_NEAR(t.claude_seconds.at("analyse"), 40, 1e-12);
  EXPECT_NEAR(t.rates.at("diarize"), 0.09, 1e-12);
  EXPECT_FALSE(t.rates.contains("odd"));
}

TEST(TimeLeft, StepFraction) {
  TimeLeft t = TimeLeft::make({});
  struct Case {
    const char* name;
    Recording r;
    std::optional<double> want;
  };
  // Transcribing 600 s is expected to take 96 s, so 48 s in is 0.5. Only the estimate from the
  // clock is held at 0.95: a given progress of 1.2 passes through, and a start 48 s ahead gives
  // -0.5.
  std::vector<Case> cases = {
      {"progress as given", running(600, 3, 1.2, 10), 1.2},
      {"elapsed over expected", running(600, 3, std::nullopt, -48), 0.5},
      {"held at 0.95", running(600, 3, std::nullopt, -500), 0.95},
      {"a start ahead of now", running(600, 3, std::nullopt, 48), -0.5},
      {"no start", running(600, 3, std::nullopt, std::nullopt), std::nullopt},
      {"unknown length", running(std::nullopt, 3, std::nullopt, -10), std::nullopt},
      {"Claude step without length", running(std::nullopt, 5, std::nullopt, -30), 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = t.step_fraction(c.r, at(0));
    // Stops here if just one side has a value, so that neither optional is read while empty.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.want, 1e-9);
    }
  }
}

TEST(TimeLeft, Remaining) {
  TimeLeft t = TimeLeft::make({});
  // 600 s: 2.4, 54, 96, 0.6, 60, 80 (sum 293).
  struct Case {
    const char* name;
    Recording r;
    std::optional<double> want;
  };
  Recording waiting = rec(600);
  waiting.meta.status = "waiting";
  // The measured seconds of the steps already done do not count towards what is left. Step 3 was
  // cut short and is counted from its beginning, with its full 96 s.
  Recording stopped = rec(600, {{"audio", 3}, {"diarize", 50}});
  stopped.meta.status = "stopped";
  stopped.meta.step = 3;
  // Progress is turned into time left by the time spent: 40 s for 0.5 leaves 40 s. At 0.04 that
  // would give 960 s, so the expected time is used and 96 - 40 leaves 56. A step past its time
  // keeps a tenth, 9.6 s. Without a start the time spent is 0, so progress 0.5 leaves 0.
  std::vector<Case> cases = {
      {"waiting: every step", waiting, 293},
      {"stopped part way: the rest in full", stopped, 96 + 0.6 + 60 + 80},
      {"progress counts", running(600, 3, 0.5, -40), 40 + 0.6 + 60 + 80},
      {"progress too small", running(600, 3, 0.04, -40), 56 + 0.6 + 60 + 80},
      {"over its time", running(600, 3, std::nullopt, -200), 9.6 + 0.6 + 60 + 80},
      {"no start", running(600, 3, std::nullopt, std::nullopt), 96 + 0.6 + 60 + 80},
      {"no start, progress", running(600, 3, 0.5, std::nullopt), 0 + 0.6 + 60 + 80},
      {"unknown length", running(std::nullopt, 2, std::nullopt, -1), std::nullopt},
      {"unknown length, Claude steps left", running(std::nullopt, 5, std::nullopt, -10), 50 + 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = t.remaining(c.r, at(0));
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.want, 1e-9);
    }
  }
}

TEST(Redo, StepsInTheMemoOrConversationWording) {
  auto memo = reprocess::steps(true), talk = reprocess::steps(false);
  ASSERT_EQ(memo.size(), 5u);
  EXPECT_EQ(memo[3].title, "Fixes");
  EXPECT_EQ(talk[3].title, "Names and fixes");
  EXPECT_EQ(memo[1].explanation, "Checks it is only you");
  EXPECT_EQ(talk[1].explanation, "Who speaks when");
  EXPECT_EQ(memo[3].replaces, "the word fixes");
  EXPECT_EQ(talk[3].replaces, "the speaker names");
  // Five redo steps cover six pipeline steps, because transcribe and turns are redone together.
  EXPECT_EQ(talk[2].pipeline_steps, (std::vector<std::string>{"transcribe", "turns"}));
  // Redoing from index 2 writes that step's result and those of the steps after it. With no step
  // chosen nothing is written.
  EXPECT_EQ(reprocess::written(talk, 2), (std::vector<std::string>{"the transcript", "the speaker names", "the note"}));
  EXPECT_TRUE(reprocess::written(talk, std::nullopt).empty());
}

TEST(Redo, WhatEachStepProducedLastTime) {
  auto steps = reprocess::steps(false);
  auto turns = [](int n) {
    library::Transcript t;
    // Turn i ends at i + 1, so three turns make a recording of 3 s when the meta has no duration.
    for (int i = 0; i < n; ++i) t.turns.push_back({i, "S1", double(i), double(i + 1), "x"});
    return t;
  };
  struct Case {
    const char* name;
    std::size_t step;
    std::function<void(Recording&)> make;
    std::optional<std::string> want;
  };
  // The number is the index into steps. Lengths are rounded: 0.4 s shows as 1 s, 59.6 s stays in
  // seconds as 60 s, and 90 s becomes 2 min.
  std::vector<Case> cases = {
      {"0.4 s", 0, [](Recording& r) { r.meta.duration = 0.4; }, "1 s"},
      {"59.6 s", 0, [](Recording& r) { r.meta.duration = 59.6; }, "60 s"},
      {"90 s", 0, [](Recording& r) { r.meta.duration = 90; }, "2 min"},
      {"length from turns", 0, [&](Recording& r) { r.transcript = turns(3); }, "3 s"},
      {"no length", 0, [](Recording&) {}, std::nullopt},
      {"one turn", 2, [&](Recording& r) { r.transcript = turns(1); }, "1 turn"},
      {"no transcript", 2, [](Recording&) {}, std::nullopt},
      {"voices", 1, [&](Recording& r) { r.transcript = turns(0); r.transcript->speakers = {speaker("S1")}; }, "1 voice"},
      {"only the user", 3,
       [&](Recording& r) {
         // The user's own voice does not count as a name, although it is confirmed.
         r.transcript = turns(0);
         r.transcript->speakers = {speaker("S1", "Me", true, true)};
       },
       "0 names, 0 fixes"},
      {"sure false is no name", 3,
       [&](Recording& r) {
         r.transcript = turns(0);
         // Ann is confirmed but marked as not sure, so she is left out. Bo is unconfirmed but was
         // named by voice, so he makes the one name.
         r.transcript->speakers = {speaker("S1", "Ann", true, false, false),
                                   speaker("S2", "Bo", false, false, std::nullopt, "voice")};
         r.fixes = 3;
       },
       "1 name, 3 fixes"},
      {"memo fixes", 3, [](Recording& r) { r.meta.kind = "memo"; r.fixes = 1; }, "1 fix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recording r = rec(std::nullopt);
    c.make(r);
    EXPECT_EQ(reprocess::result(r, steps[c.step]), c.want);
  }
}

TEST(Redo, SentenceAndEstimate) {
  EXPECT_EQ(reprocess::sentence("the audio"), "The audio.");
  EXPECT_EQ(reprocess::sentence("\u00e9lan"), "\u00c9lan.");
  // The capital of this letter is two letters long, so the first character can't be replaced in
  // place.
  EXPECT_EQ(reprocess::sentence("\u00dfa"), "SSa.");
  EXPECT_EQ(reprocess::sentence(""), ".");
  auto steps = reprocess::steps(false);
  Recording none = rec(std::nullopt);
  // A recording without length or measured steps still gets an estimate.
  auto e = reprocess::estimate(none, steps, 2);
  EXPECT_NEAR(e.seconds, 122, 1e-9);
  EXPECT_EQ(e.text, "about 2 min");
  // A measured 0 s is shown as 5 s, and 57.5 s is rounded up to 60 s without turning into minutes.
  Recording zero = rec(600, {{"synthese", 0}});
  EXPECT_EQ(reprocess::estimate(zero, steps, 4).text, "about 5 s");
  Recording some = rec(600, {{"synthese", 57.5}});
  EXPECT_EQ(reprocess::estimate(some, steps, 4).text, "about 60 s");
  // Only Ann is kept: S2 is the user, S3 has no name and S4 is not confirmed.
  EXPECT_EQ(reprocess::kept({speaker("S1", "Ann", true), speaker("S2", "Me", true, true), speaker("S3", std::nullopt, true),
                             speaker("S4", "Bo")}),
            std::vector<std::string>{"Ann"});
}
