#include <gtest/gtest.h>

#include "app/model/flagged.h"
#include "tests/support/temp_dir.h"
#include "tests/model/fixture.h"

using namespace dictionary;

namespace {

// A small library: two recordings with analysis.json, one without, one with
// a broken file, and a dictionary that knows some words.
struct Fixture {
  TempDir dir;
  std::vector<FlaggedSource> recordings;
  Dictionary dict;

  Fixture() {
    dir.write("new/analysis.json", R"({
      "summary": "x",
      "unknown_terms": [
        {"turn": 2, "heard": "Kubernetis", "guess": "Kubernetes", "extra": true},
        {"turn": 2, "heard": "kubernetis"},
        {"turn": 9, "heard": "Acme"},
        {"heard": "ALEKS"},
        {"heard": "okay are"},
        {"heard": ""},
        {"turn": 1},
        {"heard": "Ignored"},
        {"heard": "Shouty"},
        {"heard": "late", "turn": 1}
      ]})");
    dir.write("old/analysis.json", R"({"unknown_terms": [{"heard": "Kubernetis", "turn": 1}]})");
    dir.write("broken/analysis.json", R"({"unknown_terms": [{"heard": "a", "heard": "b"}]})");
    dir.write("nan/analysis.json", R"({"score": NaN, "unknown_terms": [{"heard": "Nanword"}]})");
    dir.write("dictionary-ignored.json", "[\"ignored\", \"Shouty\"]");
    FlaggedSource a{"new", "Monday call", dir / "new",
                    std::vector<FlaggedSource::Turn>{{1, 75.9, 80, "first turn"}, {2, 3725, 3730, "about Kubernetis"}}};
    FlaggedSource b{"old", "Old memo", dir / "old", std::nullopt};
    FlaggedSource c{"broken", "Broken", dir / "broken", std::nullopt};
    FlaggedSource d{"none", "Nothing", dir / "none", std::nullopt};
    FlaggedSource e{"nan", "NaN", dir / "nan", std::nullopt};
    recordings = {a, b, c, d, e};
    Entry alex;
    alex.name = "Alex";
    alex.heard_as = {"Aleks"};
    Entry okr;
    okr.name = "OKR";
    okr.is_term = true;
    okr.heard_as_in_context = {"Okay Are"};
    dict.people = {alex};
    dict.terms = {okr};
  }
};

}  // namespace

TEST(FlaggedWords, GatheredAcrossTheLibrary) {
  Fixture fx;
  auto flagged = gather_flagged(fx.recordings, fx.dict, fx.dir.path());
  std::vector<std::string> got;
  for (const auto& f : flagged) got.push_back(f.recording + ":" + f.heard);
  // "Shouty" is stored with capitals among the ignored words, so it never
  // matches a lower-cased flagged word.
  EXPECT_EQ(got, (std::vector<std::string>{"new:Kubernetis", "new:Acme", "new:Shouty", "new:late",
                                           "old:Kubernetis", "nan:Nanword"}));
  ASSERT_EQ(flagged.size(), 6u);

  FlaggedWord first = flagged_word(flagged[0]);
  EXPECT_EQ(first, (FlaggedWord{"Claude’s guess: Kubernetes", "Kubernetis", "new", "about Kubernetis", "1:02:05",
                                "Monday call", 3725.f, 3730.f}));
  FlaggedWord no_turn = flagged_word(flagged[1]);  // turn 9 is not in the transcript
  EXPECT_EQ(no_turn, (FlaggedWord{"", "Acme", "new", "", "", "Monday call", -1.f, -1.f}));
  EXPECT_EQ(flagged_word(flagged[3]).time_text, "1:15");
  FlaggedWord no_transcript = flagged_word(flagged[4]);
  EXPECT_EQ(no_transcript.context, "");
  EXPECT_EQ(no_transcript.start, -1.f);
  EXPECT_EQ(no_transcript.title, "Old memo");
}

TEST(FlaggedWords, SavedSpellingLeavesTheList) {
  Fixture fx;
  Entry k;
  k.name = "Kubernetes";
  k.is_term = true;
  k.heard_as = {"KUBERNETIS"};
  fx.dict.terms.push_back(k);
  for (const auto& f : gather_flagged(fx.recordings, fx.dict, fx.dir.path())) EXPECT_NE(f.heard, "Kubernetis");
}

TEST(FlaggedWords, TimeText) {
  EXPECT_EQ(time_text(75.9), "1:15");
  EXPECT_EQ(time_text(3725), "1:02:05");
  EXPECT_EQ(time_text(3599.99), "59:59");
  EXPECT_EQ(time_text(3600), "1:00:00");
  EXPECT_EQ(time_text(-4), "0:00");
  EXPECT_EQ(time_text(std::nan("")), "0:00");
  EXPECT_EQ(time_text(5), "0:05");
}

TEST(IgnoredWords, IgnoreAndRead) {
  TempDir dir;
  EXPECT_TRUE(ignored_terms(dir.path()).empty());
  ASSERT_TRUE(ignore_term(dir.path(), "Zeta").has_value());
  ASSERT_TRUE(ignore_term(dir.path(), "ÄLPHA ").has_value());
  ASSERT_TRUE(ignore_term(dir.path(), "zeta").has_value());
  std::string text = slurp(dir / "dictionary-ignored.json");
  EXPECT_EQ(text, "[\n  \"zeta\",\n  \"älpha \"\n]");
  ASSERT_TRUE(ignore_term(dir.path(), "ZETA").has_value());
  EXPECT_EQ(slurp(dir / "dictionary-ignored.json"), text);
  auto set = ignored_terms(dir.path());
  EXPECT_TRUE(set.contains("zeta"));
  EXPECT_TRUE(set.contains("älpha "));
}

TEST(IgnoredWords, BrokenFileIsKept) {
  for (const char* content : {"[\"a\", ", "{\"a\": 1}", "[\"a\", 2]"}) {
    TempDir dir;
    auto path = dir.write("dictionary-ignored.json", content);
    EXPECT_TRUE(ignored_terms(dir.path()).empty()) << content;
    auto r = ignore_term(dir.path(), "new");
    EXPECT_FALSE(r.has_value()) << content;
    EXPECT_NE(r.error().full().find("dictionary-ignored.json"), std::string::npos) << r.error().full();
    EXPECT_EQ(slurp(path), content);
  }
}

TEST(FlaggedWords, FromLoadedRecordings) {
  Library lib;
  lib.meta("r", R"({"id": "r", "status": "done", "title": "Planning"})");
  lib.put("r", "transcript.json", R"({"turns": [{"i": 4, "speaker": "S1", "start": 61, "end": 64, "text": "the Kwanza plan"}]})");
  lib.put("r", "analysis.json", R"({"unknown_terms": [{"turn": 4, "heard": "Kwanza", "guess": "Kanza"}]})");
  std::vector<FlaggedSource> sources = {flagged_source(lib.load("r"))};
  auto flagged = gather_flagged(sources, Dictionary{}, lib.path());
  ASSERT_EQ(flagged.size(), 1u);
  FlaggedWord w = flagged_word(flagged[0]);
  EXPECT_EQ(w.context, "the Kwanza plan");
  EXPECT_EQ(w.time_text, "1:01");
  EXPECT_EQ(w.recording, "r");
  EXPECT_EQ(w.title, lib.load("r").title());
  ASSERT_TRUE(ignore_term(lib.path(), "KWANZA").has_value());
  EXPECT_TRUE(gather_flagged(sources, Dictionary{}, lib.path()).empty());
}
