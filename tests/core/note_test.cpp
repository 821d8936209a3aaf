/*
 * Checks a note on its way from JSON to display text. Note::parse builds the record, note::read
 * loads a file and can correct words in its JSON before parsing, and note::fill puts names in
 * place of speaker labels. Corrections work on plain Json, so these tests can also pass in notes
 * that Note::parse would refuse. The helper corrections() and the constant kMissing build the
 * lists, incomplete ones included.
 */
#include "core/note.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/transcript.h"
#include "tests/support/temp_dir.h"

using library::Note;

TEST(NoteRecord, Reads) {
  // A summary item may be an object or an array. The array is read by position as text, at, terms
  // and speaker, so "S1" in fourth place becomes the speaker. Null is accepted for ideas, and
  // unknown members are skipped at both levels.
  auto n = Note::parse(R"({
  "title": "Weekly",
  "kind": "memo",
  "summary": [{"text": "x", "at": [12.5, 40]}, ["positional", [1], ["t"], "S1"]],
  "actions": [{"id": "a1", "text": "Send {S1} the deck", "owner": "S1", "due": "Friday",
               "at": [], "ticked": null, "extra": {"any": [1]}}],
  "open_questions": [],
  "ideas": null,
  "unknown": true
})");
  ASSERT_TRUE(n) << n.error().full();
  EXPECT_EQ(n->title, "Weekly");
  EXPECT_EQ(n->kind, "memo");
  EXPECT_FALSE(n->ideas);
  ASSERT_EQ(n->summary.size(), 2u);
  EXPECT_EQ(n->summary[0].at, (std::vector<double>{12.5, 40.0}));
  EXPECT_FALSE(n->summary[0].terms);
  EXPECT_FALSE(n->summary[0].speaker);
  EXPECT_EQ(n->summary[1].speaker, "S1");
  EXPECT_EQ(n->summary[1].terms, std::vector<std::string>{"t"});
  ASSERT_EQ(n->actions.size(), 1u);
  EXPECT_EQ(n->actions[0].owner, "S1");
  EXPECT_FALSE(n->actions[0].owner_text);
  EXPECT_EQ(n->summary[0].clone(), n->summary[0]);

  auto empty = Note::parse("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, Note{});
}

TEST(NoteRecord, LaterKeyCounts) {
  // The first title is a number and would fail alone, but a type counts only for the last value of
  // a member. The second summary replaces the first as a whole; the lists are not joined, hence
  // one item.
  auto n = Note::parse(R"({"summary": [{"text": "a", "text": "b"}], "title": 5, "title": "T",
                           "summary": [{"text": 1, "text": "c"}]})");
  ASSERT_TRUE(n) << n.error().full();
  EXPECT_EQ(n->title, "T");
  ASSERT_EQ(n->summary.size(), 1u);
  EXPECT_EQ(n->summary[0].text, "c");
}

TEST(NoteRecord, BadInputs) {
  // summary, decisions and actions may be left out but not null, unlike ideas. An item given as an
  // array holds at most four values, so "surplus" in fifth place fails.
  const char* cases[] = {
      R"({"summary": null})",
      R"({"decisions": null})",
      R"({"actions": null})",
      R"({"summary": [{"at": 12}]})",
      R"({"summary": ["bare text"]})",
      R"({"summary": [null]})",
      R"({"summary": [{"text": 3}]})",
      R"({"title": 3})",
      R"({"actions": [{"at": [null]}]})",
      R"({"summary": [["a", [], null, null, "surplus"]]})",
      R"("note")",
      R"({} {})",
  };
  for (const char* text : cases) EXPECT_FALSE(Note::parse(text)) << text;
}

TEST(NoteRecord, NanMomentStaysUnreadable) {
  TempDir dir;
  // One NaN in a list of moments fails the whole read. It is neither dropped from the list nor
  // turned into 0.
  auto p = dir.write("note.json", R"({"summary": [{"text": "x", "at": [NaN]}]})");
  EXPECT_FALSE(note::read(p, std::nullopt));
}

namespace {

Json corrections(std::initializer_list<std::pair<Json, Json>> pairs) {
  Json list = Json::array();
  for (auto& [from, to] : pairs) {
    Json c = Json::object();
    // A discarded value means that the member is left out altogether. A null would be stored as a
    // member, which is a different case for apply_corrections.
    if (!from.is_discarded()) c["from"] = from;
    if (!to.is_discarded()) c["to"] = to;
    list.push_back(c);
  }
  return list;
}

const Json kMissing = Json::value_t::discarded;

}  // namespace

TEST(ApplyCorrections, WholeWordsInTitleAndTexts) {
  Json note = Json::parse(R"({
  "title": "Jon and Jonas",
  "kind": "Jon",
  "summary": [{"text": "Jon said (Jon) Jonas Jon_2 jon", "speaker": "Jon", "terms": ["Jon"]}, "Jon", {"text": 5}],
  "ideas": [{"text": "Jon"}],
  "actions": [{"id": "Jon", "text": "Ask Jon", "owner_text": "Jon", "due": "Jon's day"}]
})");
  // A word ends where no letter, digit or underscore follows, so "(Jon)" changes while "Jonas" and
  // "Jon_2" do not, and case counts, so "jon" stays. Only the title and the text of items are
  // corrected. Names, terms, ids, kind and due keep their "Jon", and items of another shape pass
  // through unchanged.
  Json out = note::apply_corrections(note, corrections({{"Jon", "John"}}));
  EXPECT_EQ(out["title"], "John and Jonas");
  EXPECT_EQ(out["kind"], "Jon");
  EXPECT_EQ(out["summary"][0]["text"], "John said (John) Jonas Jon_2 jon");
  EXPECT_EQ(out["summary"][0]["speaker"], "Jon");
  EXPECT_EQ(out["summary"][0]["terms"][0], "Jon");
  EXPECT_EQ(out["summary"][1], "Jon");
  EXPECT_EQ(out["summary"][2]["text"], 5);
  EXPECT_EQ(out["ideas"][0]["text"], "John");
  EXPECT_EQ(out["actions"][0]["text"], "Ask John");
  EXPECT_EQ(out["actions"][0]["owner_text"], "Jon");
  EXPECT_EQ(out["actions"][0]["due"], "Jon's day");
  EXPECT_EQ(out["actions"][0]["id"], "Jon");
  // The input is not touched.
  EXPECT_EQ(note["title"], "Jon and Jonas");
}

TEST(ApplyCorrections, ShapesOfCorrections) {
  // "Jon, Jon" holds the word twice, so deleting it leaves ", " and shows that each occurrence
  // goes. The "A" in the title serves the chain below, where A becomes B and then C.
  Json note = Json::object({{"title", "Jon met A"}, {"summary", Json::array({Json::object({{"text", "Jon, Jon"}})})}});
  // A missing or non-text "to" deletes the word; the spaces stay.
  EXPECT_EQ(note::apply_corrections(note, corrections({{"Jon", kMissing}}))["summary"][0]["text"], ", ");
  EXPECT_EQ(note::apply_corrections(note, corrections({{"Jon", 5}}))["title"], " met A");
  // Empty, missing or non-text "from" changes nothing; so do lists of other things.
  for (const Json& c : {corrections({{"", "x"}}), corrections({{kMissing, "x"}}), corrections({{5, "x"}}),
                        Json::array({"Jon", 1}), Json::object({{"from", "Jon"}, {"to", "x"}}), Json(nullptr)})
    EXPECT_EQ(note::apply_corrections(note, c), note) << c.dump();
  EXPECT_EQ(note::apply_corrections(note, std::nullopt), note);
  // Each works on the result of the ones before.
  EXPECT_EQ(note::apply_corrections(note, corrections({{"A", "B"}, {"B", "C"}}))["title"], "Jon met C");
  // A note that is not an object comes back as it is.
  EXPECT_EQ(note::apply_corrections(Json::array({"Jon"}), corrections({{"Jon", "x"}})), Json::array({"Jon"}));
}

TEST(NoteRead, CorrectionsAppliedBeforeReading) {
  TempDir dir;
  auto p = dir.write("note.json", R"({"title": "Jon", "title": "Jon again", "summary": [{"text": "Jon"}]})");
  auto plain = note::read(p, std::nullopt);
  ASSERT_TRUE(plain) << plain.error().full();
  EXPECT_EQ(plain->title, "Jon again");
  // With corrections the file becomes plain Json first and a record afterwards. The repeated title
  // must still end as its last value, "Jon again", so that both routes agree.
  auto fixed = note::read(p, corrections({{"Jon", "John"}}));
  ASSERT_TRUE(fixed) << fixed.error().full();
  EXPECT_EQ(fixed->title, "John again");
  EXPECT_EQ(fixed->summary[0].text, "John");

  // A title that is a number is left alone by the corrections and fails.
  auto q = dir.write("n2.json", R"({"title": 7})");
  auto bad = note::read(q, corrections({{"Jon", "John"}}));
  ASSERT_FALSE(bad);
  // The correction step passes the number on, and the error then comes from parsing, with the path
  // of the file in its message.
  EXPECT_EQ(bad.error().message(), "parsing " + q.string());
  EXPECT_FALSE(note::read(dir / "missing.json", corrections({{"Jon", "John"}})));
}

TEST(Fill, Placeholders) {
  std::map<std::string, std::string> names{{"S1", "Lena"}, {"S2", ""}};
  // A placeholder is a capital S and digits in braces. One without a known name loses only its
  // braces, so {S3} becomes S3, and {S01} becomes S01 because labels compare as text, not as
  // numbers. A known but empty name leaves nothing. In "{{S1}}" just the inner pair is replaced.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Ask {S1} and {S3}", "Ask Lena and S3"},
      {"{S2} agreed", " agreed"},
      {"{s1} {S} {S1a} {S01}", "{s1} {S} {S1a} S01"},
      {"{{S1}}", "{Lena}"},
      {"no placeholder", "no placeholder"},
      {"{S1}{S1}", "LenaLena"},
      {"{S12", "{S12"},
  };
  for (const auto& c : cases) EXPECT_EQ(note::fill(c.in, names), c.out) << c.in;
}

TEST(Fill, NamesFromSpeakersFirstCounts) {
  std::vector<Speaker> speakers(3);
  speakers[0].label = "S1";
  speakers[0].display = "Lena";
  speakers[1].label = "S1";
  speakers[1].display = "Other";
  speakers[2].label = "S2";
  speakers[2].display = "Bob";
  // Two speakers carry S1. The map must keep the first display name; overwriting it would give
  // "Other, Bob".
  auto names = note::speaker_names(speakers);
  EXPECT_EQ(note::fill("{S1}, {S2}", names), "Lena, Bob");
}

TEST(Fill, ManyThreads) {
  std::map<std::string, std::string> names{{"S1", "Lena"}};
  std::vector<std::thread> threads;
  // Eight threads may raise this counter at once, so it is atomic. They share names and only read
  // it.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i)
        if (note::fill("x {S1} y {S2}", names) != "x Lena y S2") ++wrong;
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong, 0);
}

TEST(Occurrences, CountedTexts) {
  // The raw string needs its own delimiter j, because the text "(Jon)" contains a parenthesis
  // followed by a quote, which would end a plain one.
  auto n = Note::parse(R"j({"title": "Jon", "ideas": [{"text": "Jon Jon"}], "summary": [{"text": "Jonas"}],
    "doubts": [{"text": "(Jon)"}], "actions": [{"text": "Jon", "owner_text": "Jon", "due": "Jon"}]})j");
  ASSERT_TRUE(n);
  // One in the title, two in the idea, one in the doubt and one in the action's text make 5.
  // "Jonas", owner_text and due add nothing, in line with where corrections apply.
  EXPECT_EQ(note::occurrences(*n, "Jon"), 5u);
  // An empty word counts as 0 instead of matching at every position.
  EXPECT_EQ(note::occurrences(*n, ""), 0u);
}
