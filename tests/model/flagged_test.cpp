/*
 * Checks the list of words an analysis flagged as unknown, gathered over loaded recordings.
 * Gathering leaves out words the dictionary knows, words on the ignored list and repeats within
 * one recording; each remaining word is then turned into display text with its turn, time and
 * title. The ignored words live in a JSON file beside the recordings, and adding one affects the
 * next gathering that reads the file. Other tests cover files that are broken or have values of
 * the wrong type.
 */
#include <gtest/gtest.h>

#include "app/model/flagged.h"
#include "tests/model/fixture.h"
#include "tests/support/temp_dir.h"

using namespace dictionary;

namespace {

// A small library: two recordings with analysis.json, one without, one with
// a broken file, and a dictionary that knows some words. The recordings are
// loaded from their folders as the program loads them.
struct Fixture {
  Library lib;
  std::vector<Recording> recordings;
  Dictionary dict;

  // All files are written before the recordings are loaded at the end of the file setup, and the
  // order of that loading is the order of the results.
  Fixture() {
    lib.meta("new", R"({"id": "new", "status": "done", "title": "Monday call"})");
    lib.put("new", "transcript.json", R"({"turns": [
      {"i": 1, "speaker": "S1", "start": 75.9, "end": 80, "text": "first turn"},
      {"i": 2, "speaker": "S1", "start": 3725, "end": 3730, "text": "about Kubernetis"}]})");
    // Each item tests one rule. The second repeats the first in lower case, turn 9 doesn't exist,
    // "ALEKS" and "okay are" are spellings in the dictionary, one heard is empty and one is
    // missing, and "Ignored" is on the ignored list. What remains is Kubernetis, Acme, Shouty and
    // late.
    lib.put("new", "analysis.json", R"({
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
    lib.meta("old", R"({"id": "old", "status": "done", "title": "Old memo"})");
    // The same word as in "new": repeats are dropped only within a recording, so this one is
    // listed too.
    lib.put("old", "analysis.json", R"({"unknown_terms": [{"heard": "Kubernetis", "turn": 1}]})");
    lib.meta("broken", R"({"id": "broken", "status": "done", "title": "Broken"})");
    // The key "heard" appears twice in one item, which makes the whole list unreadable, so this
    // recording adds nothing.
    lib.put("broken", "analysis.json", R"({"unknown_terms": [{"heard": "a", "heard": "b"}]})");
    lib.meta("none", R"({"id": "none", "status": "done", "title": "Nothing"})");
    lib.meta("nan", R"({"id": "nan", "status": "done", "title": "NaN"})");
    // NaN isn't valid JSON, yet the word beside it must still be found.
    lib.put("nan", "analysis.json", R"({"score": NaN, "unknown_terms": [{"heard": "Nanword"}]})");
    spit(lib.path() / "dictionary-ignored.json", "[\"ignored\", \"Shouty\"]");
    for (const char* id : {"new", "old", "broken", "none", "nan"}) recordings.push_back(lib.load(id));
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
  // Reads the ignored words again and uses the current dict, so a test can change either and
  // gather once more.
  std::vector<Flagged> gather() const { return gather_flagged(recordings, dict, ignored_terms(lib.path())); }
};

}  // namespace

TEST(FlaggedWords, GatheredAcrossTheLibrary) {
  Fixture fx;
  auto flagged = fx.gather();
  std::vector<std::string> got;
  for (const auto& f : flagged) got.push_back(f.recording + ":" + f.heard);
  // "Shouty" is stored with capitals among the ignored words, so it never
  // matches a lower-cased flagged word.
  EXPECT_EQ(got, (std::vector<std::string>{"new:Kubernetis", "new:Acme", "new:Shouty", "new:late",
                                           "old:Kubernetis", "nan:Nanword"}));
  ASSERT_EQ(flagged.size(), 6u);

  FlaggedWord first = flagged_word(flagged[0]);
  // The second turn starts at 3725 seconds, which is 1 hour, 2 minutes and 5 seconds. Context,
  // start and end come from that turn.
  EXPECT_EQ(first, (FlaggedWord{"Claude’s guess: Kubernetes", "Kubernetis", "new", "about Kubernetis", "1:02:05",
                                "Monday call", 3725.f, 3730.f}));
  FlaggedWord no_turn = flagged_word(flagged[1]);  // turn 9 is not in the transcript
  // The word is still listed when its turn can't be found, with empty texts and -1 for both times.
  EXPECT_EQ(no_turn, (FlaggedWord{"", "Acme", "new", "", "", "Monday call", -1.f, -1.f}));
  EXPECT_EQ(flagged_word(flagged[3]).time_text, "1:15");
  // This word names turn 1, but its recording has no transcript, so it's shown like one with an
  // unknown turn.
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
  // Spellings are compared without regard to case, so this one entry removes the word from both
  // recordings.
  k.heard_as = {"KUBERNETIS"};
  fx.dict.terms.push_back(k);
  for (const auto& f : fx.gather()) EXPECT_NE(f.heard, "Kubernetis");
}

// Fractions are cut, not rounded: 3599.99 stays at 59:59. Hours appear only from 3600 seconds, and
// minutes then get two digits. Negative times and NaN give 0:00.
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
  // Words are stored in lower case, letters beyond ASCII included, but spaces are not trimmed, so
  // the one at the end stays part of the word.
  ASSERT_TRUE(ignore_term(dir.path(), "ÄLPHA ").has_value());
  ASSERT_TRUE(ignore_term(dir.path(), "zeta").has_value());
  std::string text = slurp(dir / "dictionary-ignored.json");
  EXPECT_EQ(text, "[\n  \"zeta\",\n  \"älpha \"\n]");
  ASSERT_TRUE(ignore_term(dir.path(), "ZETA").has_value());
  // Ignoring a word that is already there, in any case, leaves the file's text unchanged.
  EXPECT_EQ(slurp(dir / "dictionary-ignored.json"), text);
  auto set = ignored_terms(dir.path());
  EXPECT_TRUE(set.contains("zeta"));
  EXPECT_TRUE(set.contains("älpha "));
}

TEST(IgnoredWords, BrokenFileIsKept) {
  // A list cut short, an object, and a list with a number in it. One wrong item spoils the whole
  // list: even "a" isn't read from the last one.
  for (const char* content : {"[\"a\", ", "{\"a\": 1}", "[\"a\", 2]"}) {
    TempDir dir;
    auto path = dir.write("dictionary-ignored.json", content);
    EXPECT_TRUE(ignored_terms(dir.path()).empty()) << content;
    auto r = ignore_term(dir.path(), "new");
    // Reading treats such a file as empty, but adding must fail, since writing would replace the
    // content with a list of one word.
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
  std::vector<Recording> loaded = {lib.load("r")};
  auto flagged = gather_flagged(loaded, Dictionary{}, ignored_terms(lib.path()));
  ASSERT_EQ(flagged.size(), 1u);
  FlaggedWord w = flagged_word(flagged[0]);
  EXPECT_EQ(w.context, "the Kwanza plan");
  EXPECT_EQ(w.time_text, "1:01");
  EXPECT_EQ(w.recording, "r");
  EXPECT_EQ(w.title, lib.load("r").title());
  // The recordings are not loaded again; the word disappears only because the ignored list is read
  // anew, and its capitals don't matter.
  ASSERT_TRUE(ignore_term(lib.path(), "KWANZA").has_value());
  EXPECT_TRUE(gather_flagged(loaded, Dictionary{}, ignored_terms(lib.path())).empty());
}

// The words are read as the dictionary screen reads them: a key of the wrong
// type elsewhere in the file, or an item's spelling, kind or speaker of the
// wrong type, does not hide them; a wrong heard, guess or turn does.
TEST(FlaggedWords, MistypedKeysBesideTheWordsLeaveThem) {
  // One wrong heard, guess or turn costs the record all its words, and so does a repeated key. In
  // the positional form two or three values are accepted, and a fourth makes it unreadable.
  struct Case {
    const char* analysis;
    std::vector<std::string> heard;
  } cases[] = {
      {R"({"folder": 7, "unknown_terms": [{"heard": "Kwanza", "turn": 4}]})", {"Kwanza"}},
      {R"({"corrections": {"a": 1}, "unknown_terms": [{"heard": "Kwanza"}]})", {"Kwanza"}},
      {R"({"unknown_terms": [{"heard": "Kwanza", "spelling": 3, "kind": ["x"], "speaker": {}}]})", {"Kwanza"}},
      {R"({"unknown_terms": [{"heard": "Kwanza", "guess": 3}]})", {}},
      {R"({"unknown_terms": [{"heard": "Kwanza", "turn": "4"}]})", {}},
      {R"({"unknown_terms": [{"heard": 5}]})", {}},
      {R"({"unknown_terms": [{"heard": "Kwanza", "guess": "a", "guess": "b"}]})", {}},
      // The positional form: the terms first, the other fields skipped
      // (fuzzing found it refused where the whole record reads).
      {R"([[{"heard": "Kwanza"}], [1]])", {"Kwanza"}},
      {R"([[{"heard": "Kwanza"}], 7, null])", {"Kwanza"}},
      {R"([[{"heard": "Kwanza"}], 7, null, 8])", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.analysis);
    // A new library for each case, so no file from the case before is read.
    Library lib;
    lib.meta("r", R"({"id": "r", "status": "done"})");
    lib.put("r", "transcript.json", R"({"turns": [{"i": 4, "speaker": "S1", "start": 61, "end": 64, "text": "the Kwanza plan"}]})");
    lib.put("r", "analysis.json", c.analysis);
    std::vector<Recording> loaded = {lib.load("r")};
    std::vector<std::string> got;
    // Dictionary and ignored words are empty, so a missing word can only come from how the
    // analysis was read.
    for (const auto& f : gather_flagged(loaded, Dictionary{}, {})) got.push_back(f.heard);
    EXPECT_EQ(got, c.heard);
  }
  // The note sees the words with their spelling when it is a text.
  Library lib;
  lib.meta("r", R"({"id": "r", "status": "done"})");
  // The numbers given as folder and kind are each treated as missing, while the spelling beside
  // them is kept.
  lib.put("r", "analysis.json", R"({"folder": 7, "unknown_terms": [{"heard": "Jon", "spelling": "John", "kind": 1}]})");
  Recording r = lib.load("r");
  // Stops the test before the first item is used, since indexing an empty list is undefined.
  ASSERT_EQ(r.unknown_terms->size(), 1u);
  EXPECT_EQ((*r.unknown_terms)[0].spelling, "John");
  EXPECT_FALSE((*r.unknown_terms)[0].kind);
  EXPECT_FALSE(r.suggested_folder);
}
