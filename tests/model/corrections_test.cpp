/*
 * Checks how replacing a word in one recording is stored, counted, undone and offered to the
 * dictionary. The replacements are pairs in the recording's corrections.json: apply() adds a pair
 * and returns a step, a later load puts the pairs into the note, and undo() takes one pair off the
 * list again. The fixture tests share one recording, laid down before each test. The later tests
 * need no files: they cut quoted words out of text and decide, against a small dictionary in
 * memory, whether a replacement can be remembered and as which kind of entry.
 */
#include "app/model/word_fixes.h"
#include "core/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/model/doubts.h"
#include "app/model/remember.h"
#include "tests/model/fixture.h"

namespace {

using List = std::vector<Correction>;

class CorrectionsTest : public ::testing::Test {
 protected:
  // Jon stands here five times as a whole word outside the owner and due fields, beside near
  // misses such as Jonas, jon and Jon_2, so a matcher that is too loose changes the counts below.
  void SetUp() override {
    lib.meta("r", R"({"status": "done"})");
    lib.put("r", "note.json", R"({"title": "Jon and Marco", "summary": [{"text": "Jon said yes, (Jon) too"}],
        "ideas": [{"text": "Jonas"}], "actions": [{"id": "a", "text": "Ask Jon", "owner_text": "Jon", "due": "Jon"}]})");
    lib.put("r", "transcript.json", R"({"turns": [{"text": "Jon_2 and jon and Jon"}]})");
  }
  Library lib;
};

TEST_F(CorrectionsTest, WithAndWithout) {
  // A new pair replaces the one with the same from and goes to the end, so Jon → Jean ends up
  // behind Marc → Marco.
  List l = corrections::with({}, "Jon", "John");
  l = corrections::with(l, "Marc", "Marco");
  l = corrections::with(l, "Jon", "Jean");
  EXPECT_EQ(l, (List{{"Marc", "Marco"}, {"Jon", "Jean"}}));
  l = corrections::with(l, "jon", "John");
  EXPECT_EQ(l.size(), 3u);  // from compared with its case
  // Both members must match for a pair to go, and duplicates go together.
  List dup{{"Jon", "John"}, {"Jon", "Jean"}, {"Jon", "John"}};
  EXPECT_EQ(corrections::without(dup, {"Jon", "John"}), (List{{"Jon", "Jean"}}));
}

// read() gives just a list, load() a Result that tells a missing file from an unreadable one.
// Writing the empty list deletes the file, so no corrections and no file are the same state.
TEST_F(CorrectionsTest, ReadWriteAndRemove) {
  auto folder = lib.path() / "r";
  EXPECT_TRUE(corrections::read(folder).empty());
  ASSERT_TRUE(corrections::load(folder));
  EXPECT_TRUE(corrections::load(folder)->empty());  // a missing file is the empty list
  ASSERT_TRUE(corrections::write(folder, {{"Jon", "John"}}));
  EXPECT_EQ(*corrections::load(folder), (List{{"Jon", "John"}}));
  EXPECT_EQ(lib.read("r", "corrections.json"),
            "[\n  {\n    \"from\" : \"Jon\",\n    \"to\" : \"John\"\n  }\n]");
  EXPECT_EQ(corrections::read(folder), (List{{"Jon", "John"}}));
  // Extra members are read and dropped on the next write.
  lib.put("r", "corrections.json", R"([{"from": "a", "to": "b", "at": 3}])");
  EXPECT_EQ(corrections::read(folder), (List{{"a", "b"}}));
  ASSERT_TRUE(corrections::write(folder, {}));
  EXPECT_FALSE(lib.has("r", "corrections.json"));
  EXPECT_TRUE(corrections::write(folder, {}));  // already gone
}

TEST_F(CorrectionsTest, UnreadableListIsNeverWrittenOver) {
  auto folder = lib.path() / "r";
  // A pair without its to, an object where an array belongs, a cut-off text and an empty file. The
  // first also holds a good pair, which must not be taken alone: writing it back would lose the
  // rest.
  for (const char* broken : {R"([{"from": "a", "to": "b"}, {"from": "c"}])", R"({"from": "a", "to": "b"})", "[", ""}) {
    SCOPED_TRACE(broken);
    lib.put("r", "corrections.json", broken);
    EXPECT_TRUE(corrections::read(folder).empty());
    Result<List> loaded = corrections::load(folder);  // never taken as empty
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().full().find("corrections.json"), std::string::npos) << loaded.error().full();
    Result<corrections::UndoStep> step = corrections::apply(lib.load("r"), "Jon", "John");
    ASSERT_FALSE(step);
    EXPECT_NE(step.error().full().find("corrections.json"), std::string::npos) << step.error().full();
    // Writing an empty list normally deletes the file; while the file cannot be read, even that is
    // refused.
    EXPECT_FALSE(corrections::write(folder, {}));
    EXPECT_EQ(lib.read("r", "corrections.json"), broken);
  }
}

TEST_F(CorrectionsTest, ApplyAndUndo) {
  Recording r = lib.load("r");
  Result<corrections::UndoStep> step = corrections::apply(r, "Jon", "  John ");
  ASSERT_TRUE(step);
  // Title 1, summary 2, action text 1, transcript 1 (not Jon_2, jon, Jonas, owner_text, due).
  EXPECT_EQ(step->count, 5u);
  EXPECT_EQ(step->correction, (Correction{"Jon", "John"}));
  EXPECT_EQ(corrections::undo_text(step->correction, step->count), "« Jon » → « John » · 5 places");
  Recording again = lib.load("r");
  EXPECT_EQ(*again.note->title, "John and Marco");
  EXPECT_EQ(again.word_fixes, 1u);
  EXPECT_EQ(corrections::occurrences(again, "Jon"), 1u);  // the transcript is not corrected on load

  ASSERT_TRUE(corrections::apply(again, "Marco", "Marc"));
  // Undo takes off its own pair and leaves the later one in place; taking off the last pair
  // deletes the file, and taking off a pair that is gone still succeeds.
  ASSERT_TRUE(corrections::undo(lib.path() / "r", *step));
  EXPECT_EQ(corrections::read(lib.path() / "r"), (List{{"Marco", "Marc"}}));
  ASSERT_TRUE(corrections::undo(lib.path() / "r", {{"Marco", "Marc"}, 1}));
  EXPECT_FALSE(lib.has("r", "corrections.json"));
  EXPECT_TRUE(corrections::undo(lib.path() / "r", {{"Marco", "Marc"}, 1}));
}

TEST_F(CorrectionsTest, FailedUndoIsReported) {
  Recording r = lib.load("r");
  Result<corrections::UndoStep> step = corrections::apply(r, "Jon", "John");
  ASSERT_TRUE(step);
  // r was loaded before the first correction, yet both pairs end up in the list: apply() builds on
  // the file, not on the recording passed in.
  ASSERT_TRUE(corrections::apply(r, "Marco", "Marc"));
  files::testing::refuse_writes(lib.path() / "r/corrections.json");
  std::optional<corrections::UndoStep> kept = *step;
  // undo_kept() empties the optional it is given, but only after the shorter list has been
  // written.
  Result<> undone = corrections::undo_kept(lib.path() / "r", kept);
  ASSERT_FALSE(undone);
  EXPECT_NE(undone.error().full().find("corrections.json"), std::string::npos);
  EXPECT_EQ(corrections::read(lib.path() / "r").size(), 2u);
  ASSERT_TRUE(kept);  // still there to try again
  files::testing::refuse_writes(lib.path() / "r/corrections.json", false);
  ASSERT_TRUE(corrections::undo_kept(lib.path() / "r", kept));
  EXPECT_FALSE(kept);
  EXPECT_EQ(corrections::read(lib.path() / "r"), (List{{"Marco", "Marc"}}));
}

TEST_F(CorrectionsTest, Occurrences) {
  Recording r = lib.load("r");
  EXPECT_EQ(corrections::occurrences(r, "Jon"), 5u);
  EXPECT_EQ(corrections::occurrences(r, "jon"), 1u);
  EXPECT_EQ(corrections::occurrences(r, ""), 0u);
  EXPECT_EQ(corrections::occurrences(r, "Jonas"), 1u);
}

TEST_F(CorrectionsTest, WordsInText) {
  // Words come once each, in order of first appearance, and need two characters: a and 2 are left
  // out. Hyphens and apostrophes inside a word hold it together.
  EXPECT_EQ(corrections::words_in("Point with Jon and jon, a Jon-Paul l’avis, Jon 2 24"),
            (std::vector<std::string>{"Point", "with", "Jon", "and", "jon", "Jon-Paul", "l’avis", "24"}));
  // Length counts characters, not bytes: é takes two bytes in UTF-8 and is still too short.
  EXPECT_EQ(corrections::words_in("é éa -x it's"), (std::vector<std::string>{"éa", "it's"}));
  EXPECT_TRUE(corrections::words_in("").empty());
}

TEST_F(CorrectionsTest, UndoTextCounts) {
  EXPECT_EQ(corrections::undo_text({"a", "b"}, 1), "« a » → « b » · 1 place");
  EXPECT_EQ(corrections::undo_text({"a", "b"}, 0), "« a » → « b » · 0 places");
  EXPECT_EQ(corrections::undo_text({"a", "b"}, 12), "« a » → « b » · 12 places");
}

TEST_F(CorrectionsTest, Suggestion) {
  Recording r = lib.load("r");
  // Of the quoted words, the one that occurs in the recording is suggested: Marco is in the title,
  // while Marc is there only as part of it and does not count.
  EXPECT_EQ(corrections::suggestion("Is it « Marc » or «Marco»?", r), "Marco");
  EXPECT_EQ(corrections::suggestion("« Bo » or « Cy »", r), "");
  EXPECT_EQ(corrections::suggestion("no quotes", r), "");
}

TEST(Doubts, Quotes) {
  EXPECT_EQ(doubts::quotes("« a »x«b»«»« c d  »"), (std::vector<std::string>{"a", "b", "c d"}));
  EXPECT_EQ(doubts::quotes("«   »"), (std::vector<std::string>{" "}));
  EXPECT_EQ(doubts::quotes("« open"), std::vector<std::string>{});
  // A quote runs from the first opening mark to the next closing one, so a second opening mark
  // becomes part of the text.
  EXPECT_EQ(doubts::quotes("«« x »"), (std::vector<std::string>{"« x"}));
}

}  // namespace

namespace {

using corrections::Kind;

dictionary::Dictionary sample() {
  dictionary::Dictionary d;
  dictionary::Entry pipeline;
  pipeline.name = "Pipeline";
  pipeline.is_term = true;
  pipeline.heard_as = {"pipe-line"};
  pipeline.id = d.take_id();
  d.terms.push_back(pipeline);
  dictionary::Entry jean;
  jean.name = "Jean";
  jean.full_name = "Jean Dupont";
  jean.id = d.take_id();
  d.people.push_back(jean);
  return d;
}

TEST(Remember, Rememberable) {
  dictionary::Dictionary d = sample();
  struct Case {
    const char* wrong;
    const char* right;
    std::optional<Kind> chosen;
    std::optional<Kind> want;
  };
  // An empty want means no offer. For words the dictionary does not have, a chosen kind wins;
  // without one, a capital makes a person and pipeline2 becomes a term. An entry that already
  // exists decides the kind itself, so Jean Dupont stays a person though a term was chosen.
  const Case cases[] = {
      {"acme", "ACME", std::nullopt, std::nullopt},                      // case only
      {"  ", "Jean", std::nullopt, std::nullopt},                        // no wrong words
      {"Jon", "", std::nullopt, std::nullopt},                           // no right words
      {"Jon", "Jean-Paul de la Rue", std::nullopt, std::nullopt},        // four pieces
      {"Jon", "Jean de  Rue", std::nullopt, Kind::Person},              // three
      {"Jon", "Jean de Rue", Kind::Term, Kind::Term},
      {"pipe line", "pipe line", std::nullopt, std::nullopt},
      {"pipe lin", "pipe line", std::nullopt, std::nullopt},            // lower-case with a blank
      {"pipline", "pipeline2", std::nullopt, Kind::Term},
      {"pipline", "pipeline2", Kind::Person, Kind::Person},
      {"Pipe-Line", "pipeline", Kind::Person, std::nullopt},            // the entry knows it
      {"pipeline tool", "pipeline", Kind::Person, Kind::Term},          // the entry's kind
      {"Jon", "jean dupont", Kind::Term, Kind::Person},                 // by full name
      {"Élan", "Émile", std::nullopt, Kind::Person},                    // any script's capitals
  };
  for (const Case& c : cases) EXPECT_EQ(corrections::rememberable(d, c.wrong, c.right, c.chosen), c.want) << c.wrong << " → " << c.right;
}

TEST(Remember, Remembered) {
  dictionary::Dictionary d = sample();
  std::uint64_t counter = d.next_id;
  // The entry is only a proposal: its id is drawn from the counter, which moves on, but the lists
  // stay as they are.
  auto e = corrections::remembered(d, "Marko", "Marco", Kind::Person);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "Marco");
  EXPECT_FALSE(e->is_term);
  EXPECT_EQ(e->heard_as_in_context, std::vector<std::string>{"Marko"});
  EXPECT_EQ(e->id, counter + 1);
  EXPECT_EQ(d.next_id, counter + 1);
  EXPECT_TRUE(d.people.size() == 1);  // nothing saved

  // The existing term is extended under its own id, so the counter does not move. The wrong words
  // go in as given, blank included; pipe line with a blank is not the known pipe-line, whereas
  // PIPE-LINE below is.
  e = corrections::remembered(d, "pipe line ", "pipeline", Kind::Person);
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->is_term);
  EXPECT_EQ(e->id, d.terms[0].id);
  EXPECT_EQ(e->heard_as_in_context, std::vector<std::string>{"pipe line "});
  EXPECT_EQ(d.next_id, counter + 1);
  EXPECT_FALSE(corrections::remembered(d, "PIPE-LINE", "Pipeline", Kind::Term));
}

}  // namespace
